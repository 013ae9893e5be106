// The download cache "Tools\DriverDownloadCache.dat": one line "URL|local path|size" per
// completed download, only ever appended.
#pragma once
#include <windows.h>
#include <afx.h>

// "Tools\DriverDownloadCache.dat" in the folder of Lorncrest.dll when that library is loaded
// in the process, else in the folder of the running program; "Tools" is created.
CString DownloadCachePath();

// Whether a stored line equals the given one, ignoring case and the CR/LF of the stored line.
// A cache that cannot be opened holds nothing.
BOOL DownloadCacheHolds(const CString& line);

// Appends the line with CR LF; a line that cannot be written is dropped.
void DownloadCacheAppend(const CString& line);

// The part of the URL after its last "/"; without a "/", the whole URL or nothing.
CString FileNameOfUrl(const CString& url, BOOL wholeWithoutSlash);

// Folder, a backslash when it lacks one, and the file name.
CString JoinLocalPath(const CString& folder, const CString& fileName);

// "%s|%s|%lu".
CString DownloadCacheLine(const CString& url, const CString& localPath, DWORD size);

// The length of a file that can be opened for reading.
BOOL ReadableFileLength(const CString& path, DWORD& length);
