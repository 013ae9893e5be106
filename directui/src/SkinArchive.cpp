/*
 * Reads a zip archive that lies in memory, using minizip with callbacks that work on a byte range
 * instead of a file. Open builds a Reader behind a tagged handle, FindItem turns a name into an
 * index and a filled entry, ReadItem unpacks that item piece by piece, and Close frees everything.
 * The calls share one directory cursor and at most one open item, so turning to another item
 * abandons a read in progress, and two threads must not use one handle at the same time.
 */
#include "SkinArchive.h"
#include <string.h>
#include <string>
#include <vector>
#include <unzip.h>

namespace {

// The archive bytes are read in place; their owner keeps them alive while the archive is open.
struct MemorySource {
    const BYTE* bytes;
    uLong length;
    uLong position;
};

// The opaque pointer is the MemorySource itself and serves as the stream, so the file name given
// to unzOpen2 has no effect.
voidpf ZCALLBACK MemOpen(voidpf opaque, const char*, int) { return opaque; }

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size)
{
    MemorySource* m = static_cast<MemorySource*>(stream);
    // Comparing before subtracting keeps the unsigned result from wrapping. With 10 bytes,
    // position 7 and a request for 8, left is 3 and 3 bytes are copied; at the end the answer is
    // 0.
    uLong left = m->position < m->length ? m->length - m->position : 0;
    if (size > left)
        size = left;
    memcpy(buf, m->bytes + m->position, size);
    m->position += size;
    return size;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemorySource*>(stream)->position; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, uLong offset, int origin)
{
    MemorySource* m = static_cast<MemorySource*>(stream);
    uLong base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? m->position
                 : origin == ZLIB_FILEFUNC_SEEK_END ? m->length
                                                    : 0;
    // Standing exactly at the end is allowed. A refused seek leaves the position as it was.
    if (base + offset > m->length)
        return -1;
    m->position = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

struct Reader {
    // The zip callbacks hold the address of this member, so a Reader must not be copied or moved
    // while its zip is open.
    MemorySource source;
    unzFile zip;
    int openIndex;     // item open for reading, -1 none
    int currentIndex;  // item the directory cursor stands on
    std::string password;
    bool hasPassword;
};

Reader* ReaderOf(SkinArchiveHandle* handle, DWORD* code)
{
    if (!handle) {
        *code = SKINARCHIVE_BAD_ARGUMENT;
        return nullptr;
    }
    // The handle stores the reader untyped, so the tag has to be checked before the cast below.
    if (handle->tag != SKINARCHIVE_TAG_READER || !handle->reader) {
        *code = SKINARCHIVE_NOT_READER;
        return nullptr;
    }
    *code = SKINARCHIVE_OK;
    return static_cast<Reader*>(handle->reader);
}

void CloseOpenItem(Reader* r)
{
    // An item left halfway has no complete checksum to compare, so the result of closing is not
    // looked at.
    if (r->openIndex >= 0)
        unzCloseCurrentFile(r->zip);
    r->openIndex = -1;
}

FILETIME UnixToFileTime(DWORD seconds)
{
    // FILETIME counts steps of 100 nanoseconds from 1601, hence ten million per second plus the
    // distance to 1970. The cast must come before the product, which would overflow 32 bits from
    // 430 seconds on.
    ULONGLONG t = static_cast<ULONGLONG>(seconds) * 10000000ULL + 116444736000000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

DWORD AttributesOf(const unz_file_info& info)
{
    int host = static_cast<int>(info.version >> 8);
    DWORD external = static_cast<DWORD>(info.external_fa);
    if (host == 3 || host == 19) {  // Unix and OS X keep a file mode in the high half
        DWORD mode = external >> 16;
        DWORD attributes = (mode & 0170000) == 0040000 ? FILE_ATTRIBUTE_DIRECTORY
                                                       : FILE_ATTRIBUTE_ARCHIVE;
        // A mode of 0 means that none was recorded and does not count as read-only. Mode 0100444
        // is a plain file without the owner's write bit, so it becomes archive plus read-only.
        if (mode && !(mode & 0200))
            attributes |= FILE_ATTRIBUTE_READONLY;
        return attributes;
    }
    // For other hosts the low bits are taken as DOS attributes, which have the same values as the
    // Windows ones; the mask drops the rest.
    return external & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
}

// An extended-timestamp field ("UT") overrides the DOS time.
void ApplyTimestampField(const std::vector<char>& extra, SkinArchiveEntry* entry)
{
    size_t i = 0;
    // Each field starts with a two-byte id and a two-byte size, low byte first. One that claims
    // more bytes than are left ends the scan, and times already set stay.
    while (i + 4 <= extra.size()) {
        unsigned id = static_cast<BYTE>(extra[i]) | (static_cast<BYTE>(extra[i + 1]) << 8);
        unsigned size = static_cast<BYTE>(extra[i + 2]) | (static_cast<BYTE>(extra[i + 3]) << 8);
        const BYTE* data = reinterpret_cast<const BYTE*>(&extra[i + 4]);
        if (i + 4 + size > extra.size())
            return;
        if (id == 0x5455 && size >= 1) {
            BYTE flags = data[0];
            unsigned at = 1;
            FILETIME* targets[3] = {&entry->modificationTime, &entry->accessTime,
                                    &entry->creationTime};
            // Times are stored in this order, but only those with a flag, so the offset advances
            // just for times present. Flags 5 with size 9 give modification at 1 and creation at
            // 5. Flags 7 with size 5 give modification alone.
            for (int bit = 0; bit < 3; ++bit)
                if ((flags & (1 << bit)) && at + 4 <= size) {
                    DWORD t = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                              (static_cast<DWORD>(data[at + 3]) << 24);
                    *targets[bit] = UnixToFileTime(t);
                    at += 4;
                }
        }
        i += 4 + size;
    }
}

DWORD FillEntry(Reader* r, int index, SkinArchiveEntry* entry)
{
    unz_file_info info = {};
    char name[260] = {};
    // minizip adds no terminating zero when a name fills the buffer, so the last byte of the
    // zeroed array is held back.
    if (unzGetCurrentFileInfo(r->zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return SKINARCHIVE_BAD_HEADER;
    std::vector<char> extra(info.size_file_extra);
    if (!extra.empty() && unzGetCurrentFileInfo(r->zip, nullptr, nullptr, 0, &extra[0],
                                                static_cast<uLong>(extra.size()), nullptr,
                                                0) != UNZ_OK)
        return SKINARCHIVE_BAD_EXTRA;
    // Without an entry to fill, the call still reports whether the header and extra field can be
    // read.
    if (!entry)
        return SKINARCHIVE_OK;
    memset(entry, 0, sizeof *entry);
    entry->index = index;
    MultiByteToWideChar(CP_ACP, 0, name, -1, entry->name, 260);
    entry->name[259] = 0;
    SanitizeArchiveName(entry->name);
    entry->attributes = AttributesOf(info);
    FILETIME local;
    // DOS times are local, so they are converted to UTC. If the date is not valid, the time stays
    // zero from the memset.
    if (DosDateTimeToFileTime(HIWORD(info.dosDate), LOWORD(info.dosDate), &local))
        LocalFileTimeToFileTime(&local, &entry->modificationTime);
    // The DOS record has a single time, which serves for all three until the extended field
    // replaces some of them.
    entry->accessTime = entry->creationTime = entry->modificationTime;
    ApplyTimestampField(extra, entry);
    entry->compressedSize = static_cast<long>(info.compressed_size);
    entry->uncompressedSize = static_cast<long>(info.uncompressed_size);
    return SKINARCHIVE_OK;
}

// The cursor can only step forward, so a lower index means starting over. From 5, index 7 takes
// two steps, while index 3 goes back to the first item and takes three.
bool MoveTo(Reader* r, int index)
{
    if (index < r->currentIndex || r->currentIndex < 0) {
        if (unzGoToFirstFile(r->zip) != UNZ_OK)
            return false;
        r->currentIndex = 0;
    }
    while (r->currentIndex < index) {
        if (unzGoToNextFile(r->zip) != UNZ_OK)
            return false;
        ++r->currentIndex;
    }
    return true;
}

void RemoveAll(std::wstring& text, const wchar_t* part, const wchar_t* with)
{
    size_t at;
    // The search restarts at the front because a replacement can form a new match: a\..\..\b
    // becomes a\..\b and then a\b. The replacement must not contain the searched part, or the loop
    // would not end.
    while ((at = text.find(part)) != std::wstring::npos)
        text.replace(at, wcslen(part), with);
}

}  // namespace

// Works in place, which is possible because each step only shortens the text. Parent steps are
// dropped, not resolved: C:\img\..\a.png loses the drive, then the leading separator, and ends as
// img\a.png.
void SanitizeArchiveName(wchar_t* name)
{
    if (!name)
        return;
    std::wstring text = name;
    if (text.size() >= 2 && text[1] == L':')
        text.erase(0, 2);
    while (!text.empty() && (text[0] == L'\\' || text[0] == L'/'))
        text.erase(0, 1);
    RemoveAll(text, L"\\..\\", L"\\");
    RemoveAll(text, L"\\../", L"\\");
    RemoveAll(text, L"/../", L"/");
    RemoveAll(text, L"/..\\", L"/");
    lstrcpynW(name, text.c_str(), 260);
}

namespace SkinArchive {

SkinArchiveHandle* Open(const void* bytes, int length, const char* password)
{
    if (!bytes || length <= 0)
        return nullptr;
    Reader* r = new Reader();
    r->source.bytes = static_cast<const BYTE*>(bytes);
    r->source.length = static_cast<uLong>(length);
    r->source.position = 0;
    r->openIndex = -1;
    // unzOpen2 leaves its cursor on the first item, so the index starts in step with it.
    r->currentIndex = 0;
    r->hasPassword = password != nullptr;
    if (password)
        r->password = password;
    // minizip copies this table, so it may be a local; the source it points to has to last until
    // the zip is closed.
    zlib_filefunc_def io = {MemOpen, MemRead, MemWrite, MemTell, MemSeek,
                            MemClose, MemError, &r->source};
    r->zip = unzOpen2("memory", &io);
    if (!r->zip) {
        delete r;
        return nullptr;
    }
    SkinArchiveHandle* handle = new SkinArchiveHandle;
    handle->tag = SKINARCHIVE_TAG_READER;
    handle->reader = r;
    return handle;
}

DWORD FindItem(SkinArchiveHandle* handle, LPCWSTR name, bool ignoreCase, int* index,
               SkinArchiveEntry* entry)
{
    DWORD code;
    Reader* r = ReaderOf(handle, &code);
    if (!r)
        return code;
    if (!name)
        return SKINARCHIVE_BAD_ARGUMENT;
    char ansi[1024] = {};
    // A failed conversion, or a name of 256 bytes or more, is reported as not found, not as a bad
    // argument.
    int converted = WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, sizeof ansi, nullptr, nullptr);
    // unzLocateFile folds only a to z when asked to ignore case, which is what we want.
    int found = converted > 0 && strlen(ansi) < 256
                    ? unzLocateFile(r->zip, ansi, ignoreCase ? 2 : 1)
                    : UNZ_END_OF_LIST_OF_FILE;
    // After a miss minizip puts its cursor back, so both indexes still hold and a read in progress
    // can go on.
    if (found != UNZ_OK) {
        if (index)
            *index = -1;
        if (entry) {
            memset(entry, 0, sizeof *entry);
            entry->index = -1;
        }
        return SKINARCHIVE_NOT_FOUND;
    }
    CloseOpenItem(r);
    unz_file_pos pos = {};
    unzGetFilePos(r->zip, &pos);
    // unzLocateFile moved the cursor without MoveTo, so the index must be taken over here, or
    // later moves would count from the wrong item.
    r->currentIndex = static_cast<int>(pos.num_of_file);
    if (index)
        *index = r->currentIndex;
    return FillEntry(r, r->currentIndex, entry);
}

// Call it repeatedly with the same index until the result is no longer SKINARCHIVE_MORE_DATA. An
// item of 250 bytes read into a 100-byte buffer gives 100 and 100 with more data, then 50 with OK.
// The item is then closed, so another call starts again from its beginning.
DWORD ReadItem(SkinArchiveHandle* handle, int index, void* buffer, unsigned size, unsigned* read)
{
    if (read)
        *read = 0;
    DWORD code;
    Reader* r = ReaderOf(handle, &code);
    if (!r)
        return code;
    if (index < 0)
        return SKINARCHIVE_BAD_ARGUMENT;
    if (r->openIndex != index) {
        CloseOpenItem(r);
        unz_global_info global = {};
        unzGetGlobalInfo(r->zip, &global);
        if (index < 0 || static_cast<uLong>(index) >= global.number_entry || !MoveTo(r, index))
            return SKINARCHIVE_BAD_ARGUMENT;
        unz_file_info info = {};
        if (unzGetCurrentFileInfo(r->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return SKINARCHIVE_BAD_HEADER;
        // An encrypted item without a password would inflate noise: refuse it up front.
        if ((info.flag & 1) && !r->hasPassword)
            return SKINARCHIVE_PASSWORD;
        int opened = unzOpenCurrentFilePassword(r->zip, r->hasPassword ? r->password.c_str()
                                                                       : nullptr);
        if (opened == UNZ_BADZIPFILE)
            return SKINARCHIVE_BAD_HEADER;
        if (opened != UNZ_OK)
            return SKINARCHIVE_DAMAGED;
        r->openIndex = index;
    }
    // A size of 0 asks whether data is left without consuming any; the item stays open.
    if (size == 0)
        return unzeof(r->zip) ? SKINARCHIVE_OK : SKINARCHIVE_MORE_DATA;
    int got = unzReadCurrentFile(r->zip, buffer, size);
    if (got < 0) {
        CloseOpenItem(r);
        return SKINARCHIVE_DAMAGED;
    }
    if (read)
        *read = static_cast<unsigned>(got);
    if (unzeof(r->zip) || got == 0) {
        // The end must be tested before closing, which discards the read state. No bytes before
        // the end means a cut-off item, and the checksum is compared only on closing. Data already
        // delivered must therefore be discarded if the last call reports damage.
        bool atEnd = unzeof(r->zip) != 0;
        int closed = unzCloseCurrentFile(r->zip);
        r->openIndex = -1;
        if (!atEnd || closed == UNZ_CRCERROR)
            return SKINARCHIVE_DAMAGED;
        return SKINARCHIVE_OK;
    }
    return SKINARCHIVE_MORE_DATA;
}

DWORD Close(SkinArchiveHandle* handle)
{
    DWORD code;
    Reader* r = ReaderOf(handle, &code);
    if (!r)
        return code;
    // The order matters: the zip needs its open item closed first, and its callbacks use the
    // source inside the Reader, which therefore goes after it.
    CloseOpenItem(r);
    unzClose(r->zip);
    delete r;
    delete handle;
    return SKINARCHIVE_OK;
}

}  // namespace SkinArchive
