// Checks on catalogue texts that become file and folder names on this computer.
#pragma once
#include <afx.h>

// A single file or folder name that Windows takes as written: not empty, not "." or "..",
// no drive, separator, control or forbidden character, no trailing dot or space, and not a
// reserved device name (CON, NUL, COM1, ... also with an extension). Texts are in the ANSI
// code page; the trail bytes of double-byte characters are not mistaken for "\" or "|".
BOOL IsPlainFileName(const char* name);

// A relative path of plain names joined by "\" or "/", so that it stays inside the folder
// it is appended to.
BOOL IsPlainRelativePath(const char* path);
