/*
 * Converts UTF-8 to the ANSI code page, compares narrow texts and cuts file and folder names out
 * of longer ones. The two public comparisons only settle the lengths; EqualBytesNoCase then walks
 * the range and relies on them for its bounds. Double-byte handling follows the system's ANSI code
 * page, so results can differ from one computer to another.
 */
#include "OfflineText.h"
#include <windows.h>
#include <vector>

CString Utf8ToAnsi(const char* utf8)
{
    if (!utf8 || !*utf8)
        return CString();
    // Length -1 makes the returned size include the closing zero. Malformed UTF-8 gives 0 here, so
    // the result is empty, never half converted.
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, NULL, 0);
    if (wide <= 0)
        return CString();
    std::vector<WCHAR> w(wide);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, w.data(), wide);
    int narrow = WideCharToMultiByte(CP_ACP, 0, w.data(), -1, NULL, 0, NULL, NULL);
    if (narrow <= 0)
        return CString();
    std::vector<char> n(narrow);
    WideCharToMultiByte(CP_ACP, 0, w.data(), -1, n.data(), narrow, NULL, NULL);
    return CString(n.data());
}

namespace {

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

// Compares n bytes of a and b; b must not end inside the range. Returns TRUE when equal.
BOOL EqualBytesNoCase(const char* a, const char* b, size_t n)
{
    size_t i = 0;
    while (i < n) {
        // When the range ends on a lead byte there is no trail byte to take along; it then goes
        // through the single-byte comparison, where folding leaves it unchanged.
        if (IsDBCSLeadByte((BYTE)a[i]) && i + 1 < n) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return FALSE;
            i += 2;
            continue;
        }
        if (IsDBCSLeadByte((BYTE)b[i]) && i + 1 < n)
            return FALSE;  // a single byte against a double-byte character
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return FALSE;
        ++i;
    }
    return TRUE;
}

}  // namespace

BOOL MbcsStartsWithNoCase(const char* text, const char* prefix)
{
    size_t n = strlen(prefix);
    if (strlen(text) < n)
        return FALSE;
    return EqualBytesNoCase(text, prefix, n);
}

BOOL MbcsEqualNoCase(const char* a, const char* b)
{
    size_t n = strlen(a);
    return n == strlen(b) && EqualBytesNoCase(a, b, n);
}

CString ArchiveNameOf(const CString& id)
{
    int slash = id.ReverseFind('/');
    CString name = slash >= 0 ? id.Mid(slash + 1) : id;
    return name + ".bin";
}

CString FolderOfPath(const CString& path)
{
    int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Left(slash + 1) : CString();
}

CString ProgramFolder()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    CString folder = FolderOfPath(CString(path));
    if (folder.IsEmpty() || folder.Right(1) != "\\")
        folder += "\\";
    return folder;
}
