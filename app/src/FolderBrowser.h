// The shell's folder browser for a download folder.
#pragma once

#include <afxwin.h>

// TRUE with the chosen file-system folder; FALSE when the user chose none.
BOOL BrowseForFolder(HWND owner, const char* title, CString& folder);
