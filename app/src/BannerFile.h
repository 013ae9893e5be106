// The banner file "WeekDay.xml" that the update server publishes and the program keeps in its
// "cache\" folder, and the stamp "weekday.txt" that tells whether the cached copy is current.
#pragma once

#include <afxwin.h>

// What the program takes from a banner file: its "version" attribute and the "upload" switch
// (0 when the element is missing).
struct BannerFileInfo {
  CString version;
  int upload;
  BannerFileInfo() : upload(0) {}
};

// "cache\WeekDay.xml" under the program folder (which ends in a backslash).
CString CachedBannerPath(const CString& programFolder);

// Reads a banner file; FALSE (info untouched) when it cannot be loaded, is larger or deeper
// than any banner file, or has no root element.
BOOL ParseWeekDayXml(const CString& path, BannerFileInfo& info);

// TRUE when the update server's stamp differs from version. A stamp of fewer than 5 bytes, an
// answer other than 200 or no answer at all counts as unchanged.
BOOL IsWeekdayFileChanged(const CString& programFolder, const CString& version);

// Replaces the cached banner file with the server's (the leftover of an interrupted download
// goes first) and reads it; FALSE when the download or the reading failed.
BOOL RefreshBannerFile(const CString& programFolder, BannerFileInfo& info);
