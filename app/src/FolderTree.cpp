/*
 * Deletes a folder depth first: files and links go at once, real sub-folders through a recursive
 * call, and the emptied folder last. A failed deletion does not stop the walk; whatever remains
 * makes the final RemoveDirectoryA fail, and that reaches the caller as FALSE.
 */
#include "FolderTree.h"

namespace {

// Closes the search handle on leaving the scope; copying is blocked because two owners would close
// it twice.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : m_h(h) {}
    ~FindHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            FindClose(m_h);
    }
    HANDLE Get() const { return m_h; }

private:
    FindHandle(const FindHandle&);
    FindHandle& operator=(const FindHandle&);
    HANDLE m_h;
};

CString WithoutBackslash(const CString& folder)
{
    return folder.Right(1) == "\\" ? folder.Left(folder.GetLength() - 1) : folder;
}

}  // namespace

BOOL RemoveFolderTree(const CString& folder)
{
    CString self = WithoutBackslash(folder);
    DWORD attributes = GetFileAttributesA(self);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveDirectoryA(self);
    CString base = self + "\\";
    WIN32_FIND_DATAA found;
    FindHandle find(FindFirstFileA(base + "*.*", &found));
    if (find.Get() != INVALID_HANDLE_VALUE) {
        do {
            CString name(found.cFileName);
            // Following these would re-enter the same folder or climb into its parent.
            if (name == "." || name == "..")
                continue;
            CString path = base + name;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryA(path);
            else
                RemoveFolderTree(path + "\\");
        } while (FindNextFileA(find.Get(), &found));
    }
    return RemoveDirectoryA(self);
}
