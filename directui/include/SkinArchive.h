// Reader of the zipped skin, held in memory and read in place.
#pragma once
#include <windows.h>

enum {
    SKINARCHIVE_OK = 0,
    SKINARCHIVE_CANNOT_OPEN = 0x200,
    SKINARCHIVE_NOT_FOUND = 0x500,
    SKINARCHIVE_MORE_DATA = 0x600,
    SKINARCHIVE_BAD_HEADER = 0x700,
    SKINARCHIVE_BAD_EXTRA = 0x800,
    SKINARCHIVE_PASSWORD = 0x1000,
    SKINARCHIVE_BAD_ARGUMENT = 0x10000,
    SKINARCHIVE_NOT_READER = 0x80000,
    SKINARCHIVE_ALREADY_OPEN = 0x1000000,
    SKINARCHIVE_NOT_SEEKABLE = 0x2000000,
    SKINARCHIVE_DAMAGED = 0x5000000,
};

struct SkinArchiveEntry {
    int index;
    wchar_t name[260];
    DWORD attributes;
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    long compressedSize;
    long uncompressedSize;
};

// What callers hold: a kind tag (1: an archive opened for reading) and the reader.
const int SKINARCHIVE_TAG_READER = 1;
struct SkinArchiveHandle {
    int tag;
    void* reader;
};

namespace SkinArchive {
SkinArchiveHandle* Open(const void* bytes, int length, const char* password);
DWORD FindItem(SkinArchiveHandle* handle, LPCWSTR name, bool ignoreCase, int* index,
               SkinArchiveEntry* entry);
// Reads up to size bytes; *read (optional) receives how many came.
DWORD ReadItem(SkinArchiveHandle* handle, int index, void* buffer, unsigned size,
               unsigned* read = nullptr);
DWORD Close(SkinArchiveHandle* handle);
}  // namespace SkinArchive

// Strips drive prefixes, leading slashes and parent-folder steps from an archive name.
void SanitizeArchiveName(wchar_t* name);
