/*
 * Converts text between the ANSI code page and UTF-8 by way of UTF-16, since the Windows calls
 * translate only to or from wide characters.
 */
#include "soap/CodePage.h"

#include <windows.h>

namespace soap {

namespace {

std::wstring ToWide(const std::string& text, UINT codePage) {
    if (text.empty()) return std::wstring();
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // size. A failed measurement gives an empty result.
    int n = MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), NULL, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), &wide[0], n);
    return wide;
}

std::string FromWide(const std::wstring& wide, UINT codePage) {
    if (wide.empty()) return std::string();
    int n = WideCharToMultiByte(codePage, 0, wide.data(), (int)wide.size(), NULL, 0, NULL, NULL);
    std::string text(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), (int)wide.size(), &text[0], n, NULL, NULL);
    return text;
}

}  // namespace

std::string AnsiToUtf8(const std::string& ansi) { return FromWide(ToWide(ansi, CP_ACP), CP_UTF8); }

std::string Utf8ToAnsi(const std::string& utf8) { return FromWide(ToWide(utf8, CP_UTF8), CP_ACP); }

}  // namespace soap
