// Text helpers of the offline installer: conversions at the edges and the comparisons the
// catalogue checks use. All narrow texts are in the ANSI code page (936 on the users' PCs).
#pragma once
#include <afx.h>

// UTF-8 (as in the catalogue) to the ANSI code page; a text that does not convert gives "".
CString Utf8ToAnsi(const char* utf8);

// TRUE when the first strlen(prefix) bytes of text equal prefix, ignoring case of single-byte
// letters only: a double-byte character must match byte for byte, so two characters whose trail
// bytes differ only as "A" and "a" do not.
BOOL MbcsStartsWithNoCase(const char* text, const char* prefix);

// Whole-text comparison with the same rules.
BOOL MbcsEqualNoCase(const char* a, const char* b);

// The archive file name of an entry: the Id (after its last "/") followed by ".bin".
CString ArchiveNameOf(const CString& id);

// Folder part of a path, up to and including its last backslash (multi-byte aware).
CString FolderOfPath(const CString& path);

// The folder of the running program's file, ending in a backslash.
CString ProgramFolder();
