// Checks on texts from outside (a downloaded list, a package) that become file and folder
// names on this computer. Texts are in the ANSI code page; the trail bytes of double-byte
// characters are never mistaken for "\" or "|".
#pragma once
#include <windows.h>

#define PLAIN_NAME_MAX_CHARS 255  // the longest single name Windows takes

// A single file or folder name that Windows takes as written: not empty, not "." or "..",
// no drive, separator, control or forbidden character, no trailing dot or space, not a
// reserved device name (CON, NUL, COM1, ... also with an extension), and not longer than
// PLAIN_NAME_MAX_CHARS characters.
BOOL IsPlainFileName(const char* name);

// A relative path of plain names joined by "\" or "/", so that it stays inside the folder
// it is appended to.
BOOL IsPlainRelativePath(const char* path);

// Whether folder followed by name is a path Windows opens: shorter than MAX_PATH characters.
BOOL FitsPathLimit(const char* folder, const char* name);
