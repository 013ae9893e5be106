/*
 * Builds the folder texts the library works with and creates folders. Each path goes through
 * WithBackslash(), so callers can append a file name directly.
 */
#include "ModulePaths.h"
#include <shlobj.h>

CString WithBackslash(const CString& folder)
{
    // A trail byte of 0x5C ends some Chinese names: only a real backslash counts.
    const char* text = folder;
    int length = folder.GetLength();
    BOOL endsWithBackslash = FALSE;
    for (int i = 0; i < length;) {
        if (IsDBCSLeadByte((BYTE)text[i]) && i + 1 < length) {
            endsWithBackslash = FALSE;
            i += 2;
        } else {
            endsWithBackslash = text[i] == '\\';
            ++i;
        }
    }
    return endsWithBackslash ? folder : folder + "\\";
}

CString ProgramFolder() { return FolderOfModule(NULL); }

CString FolderOfModule(HMODULE module)
{
    char path[MAX_PATH + 1] = {0};
    GetModuleFileNameA(module, path, MAX_PATH);
    CString folder(path);
    int slash = folder.ReverseFind('\\');
    // Keeps the backslash and drops the file name: "C:\App\run.exe" gives "C:\App\".
    if (slash >= 0)
        folder = folder.Left(slash + 1);
    return WithBackslash(folder);
}

CString AppDataFolder()
{
    char path[MAX_PATH + 1] = {0};
    SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, path);
    return WithBackslash(CString(path));
}

void EnsureFolder(const CString& folder)
{
    // Makes the last level only, so the parent must exist. The result is ignored, and a failure
    // shows up later, when a file is opened.
    CreateDirectoryA(folder, NULL);
}
