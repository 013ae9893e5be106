/*
 * Keeps a text record of finished downloads and checks later requests against it.
 * DownloadCacheLine joins URL, path and size; DownloadCacheAppend adds such a line and
 * DownloadCacheHolds looks for it, each opening the file anew. The size is part of the line, so a
 * local file whose length has changed no longer matches its old entry.
 */
#include "DownloadCache.h"
#include <stdio.h>
#include "ModulePaths.h"

namespace {

// Cut after the last '/' that is a real character (not a trail byte of code page 936).
int LastSlash(const CString& text)
{
    const char* p = text;
    int length = text.GetLength(), last = -1;
    for (int i = 0; i < length;) {
        if (IsDBCSLeadByte((BYTE)p[i]) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (p[i] == '/')
            last = i;
        ++i;
    }
    return last;
}

}  // namespace

CString DownloadCachePath()
{
    HMODULE lorncrest = GetModuleHandleA("Lorncrest.dll");
    // Beside the library when it is loaded, else (no module) beside the program.
    CString tools = FolderOfModule(lorncrest) + "Tools\\";
    // fopen creates a missing file but not its folder, so the folder has to exist before the path
    // is handed out.
    EnsureFolder(tools);
    return tools + "DriverDownloadCache.dat";
}

BOOL DownloadCacheHolds(const CString& line)
{
    FILE* file = fopen(DownloadCachePath(), "rt");
    if (file == NULL)
        return FALSE;
    BOOL found = FALSE;
    CString stored;
    char buffer[1024];
    while (!found && fgets(buffer, sizeof buffer, file) != NULL) {
        stored += buffer;
        size_t n = strlen(buffer);
        // A line longer than the buffer comes in pieces: compare once it is whole.
        if (n > 0 && buffer[n - 1] != '\n' && !feof(file))
            continue;
        stored.Remove('\r');
        stored.Remove('\n');
        found = stored.CompareNoCase(line) == 0;
        // Emptied only after a comparison: pieces of up to 1023 characters gathered through the
        // continue above must stay in it.
        stored.Empty();
    }
    fclose(file);
    return found;
}

void DownloadCacheAppend(const CString& line)
{
    // Binary mode writes the CR LF as given; text mode would put a second CR before the LF.
    FILE* file = fopen(DownloadCachePath(), "ab");
    if (file == NULL)
        return;
    CString text = line + "\r\n";
    fwrite((const char*)text, 1, text.GetLength(), file);
    fclose(file);
}

CString FileNameOfUrl(const CString& url, BOOL wholeWithoutSlash)
{
    int slash = LastSlash(url);
    if (slash < 0)
        return wholeWithoutSlash ? url : CString();
    // "a/b/c.zip" gives "c.zip"; a URL that ends in a slash gives an empty name.
    return url.Mid(slash + 1);
}

CString JoinLocalPath(const CString& folder, const CString& fileName)
{
    return WithBackslash(folder) + fileName;
}

CString DownloadCacheLine(const CString& url, const CString& localPath, DWORD size)
{
    CString line;
    line.Format("%s|%s|%lu", (const char*)url, (const char*)localPath, (unsigned long)size);
    return line;
}

BOOL ReadableFileLength(const CString& path, DWORD& length)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    length = GetFileSize(file, NULL);
    CloseHandle(file);
    return length != INVALID_FILE_SIZE;
}
