// Resource ids of the library's own bitmaps.
#pragma once

#define IDB_COMBO_ARROWS 150
#define IDB_DEFAULT_CHECK 5000
#define IDB_READONLY_CHECK 5001
#define IDR_DEFAULT_RADIO 5003
