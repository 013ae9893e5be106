// Removing a folder with everything in it, for the installer's unpack folders.
#pragma once

#include <afx.h>

// Removes the folder (path ending with a backslash), its files and sub-folders. A link (a
// reparse point) is removed itself and never followed: what it points to stays. The result
// is that of the last removal.
BOOL RemoveFolderTree(const CString& folder);
