/*
 * Deletes folders and files and looks up system folders. The tree delete starts only when the
 * folder lies below a Program Files folder and outside the Windows, system and common files
 * folders; that check compares full paths without trailing slashes, so both sides have the same
 * form. When Windows has no answer, a lookup gives an empty text or leaves the caller's text
 * unchanged.
 */
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include "SystemRoutines.h"

namespace {

// Stops at three characters to keep "C:\" whole, since "C:" alone means the current folder on that
// drive.
std::wstring WithoutTrailingSlash(std::wstring s) {
    while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
    return s;
}

std::wstring FullPath(LPCWSTR path) {
    WCHAR buf[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path, MAX_PATH * 2, buf, NULL);
    // A result of the buffer size or more is the length needed, not a path.
    if (n == 0 || n >= MAX_PATH * 2) return std::wstring();
    return WithoutTrailingSlash(buf);
}

std::wstring FolderOf(int csidl) {
    WCHAR buf[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, buf)) || buf[0] == 0) {
        return std::wstring();
    }
    return FullPath(buf);
}

bool IsInside(const std::wstring& path, const std::wstring& root) {
    // The path must go on past the root and a backslash. "C:\Program Files (x86)\X" does not match
    // the root "C:\Program Files", because position 16 holds a space. An empty root, from a failed
    // lookup, matches nothing.
    if (root.empty() || path.size() <= root.size() + 1) return false;
    return _wcsnicmp(path.c_str(), root.c_str(), root.size()) == 0 && path[root.size()] == L'\\';
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return !b.empty() && lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

int DeleteTree(const std::wstring& folder) {
    std::wstring pattern = folder + (folder.back() == L'\\' ? L"*.*" : L"\\*.*");
    std::wstring base = WithoutTrailingSlash(folder);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int result = 1;
    do {
        std::wstring path = base + L"\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (fd.cFileName[0] == L'.') continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link to somewhere else: remove the link, never what it points to.
                RemoveDirectoryW(path.c_str());
                continue;
            }
            DeleteTree(path);
        } else {
            BOOL ok = DeleteFileW(path.c_str());
            if (!ok && GetLastError() == ERROR_ACCESS_DENIED) {
                // DeleteFileW refuses a read-only file with this error, so the attributes are
                // reset and the delete is tried once more.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ok = DeleteFileW(path.c_str());
            }
            result = ok ? 1 : 0;
        }
    } while (FindNextFileW(find, &fd));
    // The search is closed first because its open handle can keep the folder from being removed.
    // RemoveDirectoryW takes only an empty folder, so anything left inside makes the result 0.
    FindClose(find);
    return RemoveDirectoryW(base.c_str()) ? result : 0;
}

}  // namespace

bool IsInsideProgramFiles(LPCWSTR folder) {
    if (folder == NULL || folder[0] == 0) return false;
    // Only plain absolute paths on a drive: no relative, device or network paths.
    if (!(iswalpha(folder[0]) && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'))) {
        return false;
    }
    std::wstring path = FullPath(folder);
    // Turns away a drive root, and the empty text of a failed FullPath.
    if (path.size() <= 3) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;

    const int keep[] = {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES_COMMON,
                        CSIDL_PROGRAM_FILES_COMMONX86};
    // The exclusions come first because the common files folder lies inside Program Files and
    // would pass the test below.
    for (int csidl : keep) {
        std::wstring f = FolderOf(csidl);
        if (SameFolder(path, f) || IsInside(path, f)) return false;
    }
    std::vector<std::wstring> roots = {FolderOf(CSIDL_PROGRAM_FILES), FolderOf(CSIDL_PROGRAM_FILESX86)};
    // In a 32-bit program on 64-bit Windows both lookups above give the x86 folder; this variable
    // names the 64-bit one.
    std::wstring native = GetEnvironmentText(L"ProgramW6432");
    if (!native.empty()) roots.push_back(FullPath(native.c_str()));
    for (const std::wstring& root : roots) {
        if (IsInside(path, root)) return true;
    }
    return false;
}

int DeleteFolderTree(LPCWSTR folder) {
    if (!IsInsideProgramFiles(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return DeleteTree(folder);
}

int DeleteByShell(LPCWSTR path) {
    std::wstring from(path ? path : L"");
    from.push_back(0);  // the list ends with a second terminator
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    int r = SHFileOperationW(&op);
    DeleteFileW(path);
    return r;
}

static void SpecialFolder(int csidl, std::wstring& path) {
    LPITEMIDLIST pidl = NULL;
    // path keeps its old value when either lookup fails. The id list belongs to the caller, so it
    // is freed below with the shell's allocator.
    if (FAILED(SHGetSpecialFolderLocation(NULL, csidl, &pidl)) || pidl == NULL) return;
    WCHAR buf[MAX_PATH] = {};
    if (SHGetPathFromIDListW(pidl, buf)) path = buf;
    IMalloc* malloc = NULL;
    if (SUCCEEDED(SHGetMalloc(&malloc))) {
        malloc->Free(pidl);
        malloc->Release();
    }
}

void GetDesktopFolder(std::wstring& path) { SpecialFolder(CSIDL_DESKTOP, path); }

void GetCommonProgramsFolder(std::wstring& path) { SpecialFolder(CSIDL_COMMON_PROGRAMS, path); }

std::wstring GetEnvironmentText(LPCWSTR name) {
    WCHAR buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    // On success n leaves out the terminator. An unset variable and an empty one both give an
    // empty text.
    if (n == 0 || n >= 32768) return std::wstring();
    return buf;
}

std::wstring SystemProgramPath(LPCWSTR programName) {
    WCHAR dir[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // A length of MAX_PATH or more means the folder did not fit; the caller then gets an empty
    // text, not a bare program name.
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    return std::wstring(dir) + L"\\" + programName;
}
