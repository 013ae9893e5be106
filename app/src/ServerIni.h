// Reading "Server.ini" beside the program (or any INI file given by path), with the defaults
// the callers name. Texts are read whole, however long they are.
#pragma once

#include <afxwin.h>

CString ServerIniPath(const CString& programFolder);
CString ReadIniText(const CString& ini, const char* section, const char* key, const char* fallback);
int ReadIniInt(const CString& ini, const char* section, const char* key, int fallback);

// The folder whose "Server.ini" the program reads and writes its settings in: the program
// folder, unless a test has chosen a folder of its own.
CString SettingsFolder();
void SetSettingsFolder(const CString& folder);
