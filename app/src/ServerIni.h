// Reading "Server.ini" beside the program (or any INI file given by path), with the defaults
// the callers name. Texts are read whole, however long they are.
#pragma once

#include <afxwin.h>

CString ServerIniPath(const CString& programFolder);
CString ReadIniText(const CString& ini, const char* section, const char* key, const char* fallback);
int ReadIniInt(const CString& ini, const char* section, const char* key, int fallback);
