/*
 * Turns a list of items into zip bytes, with entries stored or deflated and encrypted when they
 * carry a password. The archive has to be closed before it is read back, because closing writes
 * the central directory.
 */
#include "TestSupport.h"
#include <zip.h>
#include <zlib.h>
#include <stdio.h>

// minizip writes to a file; the test reads it back and removes it.
Bytes MakeZip(const std::vector<ZipItem>& items)
{
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "duz", 0, path);
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    for (const ZipItem& item : items) {
        zip_fileinfo info = {};
        info.dosDate = 0x5A210000;
        // The CRC is worked out beforehand because minizip's encryption needs it when the entry is
        // opened, before any data is written.
        unsigned long crc = crc32(0, item.data.empty() ? nullptr : item.data.data(),
                                  static_cast<uInt>(item.data.size()));
        zipOpenNewFileInZip3(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                             item.store ? 0 : Z_DEFLATED, item.store ? 0 : 6, 0, -MAX_WBITS,
                             DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, item.password, crc);
        if (!item.data.empty())
            zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    Bytes out;
    FILE* f = fopen(path, "rb");
    // If the file can't be opened, the result is an empty vector.
    if (f) {
        unsigned char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        fclose(f);
    }
    DeleteFileA(path);
    return out;
}
