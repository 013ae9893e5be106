// Resource identifiers of Tessaro.exe.
#pragma once

#define IDR_MAINFRAME 128
