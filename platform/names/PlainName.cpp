/*
 * Checks text in the ANSI code page one character at a time, so that trail bytes are not tested as
 * punctuation. Both name checks end in the same per-part test, which the path check runs on each
 * piece between separators. Total length is checked separately, so an accepted path can still be
 * too long to open.
 */
#include "PlainName.h"
#include <string.h>

static BOOL IsReservedDeviceName(const char* name, size_t len)
{
    // Windows maps these to devices whatever the extension: "CON.bin" is the console.
    size_t base = 0;
    while (base < len && name[base] != '.')
        ++base;
    // Spaces before the extension go too: "NUL .txt" leaves base at 3 and is caught.
    while (base > 0 && name[base - 1] == ' ')
        --base;
    char upper[8] = {0};
    // Seven is the length of CONOUT$ and leaves upper its terminating zero for strcmp.
    if (base < 3 || base > 7)
        return FALSE;
    for (size_t i = 0; i < base; ++i) {
        char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (size_t i = 0; i < sizeof kFixed / sizeof kFixed[0]; ++i) {
        if (strcmp(upper, kFixed[i]) == 0)
            return TRUE;
    }
    if (base == 4 && (strncmp(upper, "COM", 3) == 0 || strncmp(upper, "LPT", 3) == 0))
        return upper[3] >= '1' && upper[3] <= '9';
    return FALSE;
}

// Characters, not bytes: Windows counts a name's length in UTF-16 units.
static size_t CharacterCount(const char* text, size_t len)
{
    if (len == 0)
        return 0;
    int count = MultiByteToWideChar(CP_ACP, 0, text, (int)len, NULL, 0);
    return count > 0 ? (size_t)count : len;
}

static BOOL IsPlainNamePart(const char* name, size_t len)
{
    if (len == 0 || CharacterCount(name, len) > PLAIN_NAME_MAX_CHARS)
        return FALSE;
    if ((len == 1 && name[0] == '.') || (len == 2 && name[0] == '.' && name[1] == '.'))
        return FALSE;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = (unsigned char)name[i];
        if (IsDBCSLeadByte(c) && i + 1 < len) {
            ++i;  // the trail byte may be 0x5C or 0x7C without being "\" or "|"
            continue;
        }
        // The first test also stops a zero byte, which strchr would match as the list's
        // terminator.
        if (c < 0x20 || strchr("<>:\"/\\|?*", c) != NULL)
            return FALSE;
    }
    char last = name[len - 1];
    if (last == '.' || last == ' ')
        return FALSE;
    return !IsReservedDeviceName(name, len);
}

BOOL IsPlainFileName(const char* name)
{
    if (name == NULL)
        return FALSE;
    return IsPlainNamePart(name, strlen(name));
}

BOOL IsPlainRelativePath(const char* path)
{
    if (path == NULL || *path == '\0')
        return FALSE;
    const char* part = path;
    const char* p = path;
    for (;;) {
        unsigned char c = (unsigned char)*p;
        // The p[1] test keeps a lone lead byte at the end from carrying p past the terminator.
        if (c != '\0' && IsDBCSLeadByte(c) && p[1] != '\0') {
            p += 2;
            continue;
        }
        if (c == '\0' || c == '\\' || c == '/') {
            // An empty part fails, so a leading, doubled or trailing separator refuses the path.
            if (!IsPlainNamePart(part, (size_t)(p - part)))
                return FALSE;
            if (c == '\0')
                return TRUE;
            part = p + 1;
        }
        ++p;
    }
}

BOOL FitsPathLimit(const char* folder, const char* name)
{
    if (folder == NULL || name == NULL)
        return FALSE;
    // No separator is added, so folder must bring its own; a sum of 259 passes, 260 fails.
    return CharacterCount(folder, strlen(folder)) + CharacterCount(name, strlen(name)) < MAX_PATH;
}
