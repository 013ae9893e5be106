// Folders of the running program and of the user, as this library uses them.
#pragma once
#include <afx.h>

// The folder of the running program, ending with a backslash.
CString ProgramFolder();

// The folder of a loaded module (NULL: the running program), ending with a backslash.
CString FolderOfModule(HMODULE module);

// The per-user application-data folder (CSIDL_APPDATA), ending with a backslash.
CString AppDataFolder();

// A folder text with a backslash appended when it lacks one.
CString WithBackslash(const CString& folder);

// Creates one folder; an existing folder is the usual case and not an error.
void EnsureFolder(const CString& folder);
