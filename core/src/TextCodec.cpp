/*
 * Converts by way of UTF-16, because Windows offers no direct step between two code pages, and
 * spares plain ASCII both conversions.
 */
#include "TextCodec.h"
#include <vector>

CString Utf8ToAnsi(const char* utf8)
{
    if (utf8 == NULL || *utf8 == '\0')
        return CString();
    const char* p = utf8;
    while (*p != '\0' && (unsigned char)*p < 0x80)
        ++p;
    if (*p == '\0')
        return CString(utf8);  // plain ASCII reads the same in every code page

    // The length -1 makes each conversion count and write the closing zero, so the buffers can be
    // read as strings.
    int wideLen = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    if (wideLen <= 0)
        return CString();
    std::vector<wchar_t> wide(wideLen);
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], wideLen);
    int ansiLen = WideCharToMultiByte(CP_ACP, 0, &wide[0], -1, NULL, 0, NULL, NULL);
    if (ansiLen <= 0)
        return CString();
    std::vector<char> ansi(ansiLen);
    WideCharToMultiByte(CP_ACP, 0, &wide[0], -1, &ansi[0], ansiLen, NULL, NULL);
    return CString(&ansi[0]);
}
