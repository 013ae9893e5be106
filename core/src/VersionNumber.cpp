/*
 * Turns version texts into four 32-bit numbers and compares them from the left as numbers, so that
 * 6.10 ranks above 6.9.
 */
#include "VersionNumber.h"

void ParseVersion(const char* text, DWORD numbers[4])
{
    for (int i = 0; i < 4; ++i)
        numbers[i] = 0;
    if (text == NULL)
        return;
    int count = 0;
    BOOL pieceEmpty = TRUE;
    // 64 bits leave room for one more digit on a saturated value, so the cap is applied before
    // anything can overflow.
    unsigned long long value = 0;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            // Saturate rather than wrap: an absurd number still compares as a big one.
            value = value * 10 + (unsigned)(c - '0');
            if (value > 0xFFFFFFFFull)
                value = 0xFFFFFFFFull;
            pieceEmpty = FALSE;
        } else if (c == '.' || c == '\0') {
            // A piece of letters alone is empty too, since they are dropped: "5.x.3" reads
            // 5.0.0.0.
            if (pieceEmpty)
                return;
            numbers[count++] = (DWORD)value;
            if (count == 4 || c == '\0')
                return;
            value = 0;
            pieceEmpty = TRUE;
        }
        // any other character is dropped
    }
}

int CompareVersion(const char* a, const char* b)
{
    DWORD va[4], vb[4];
    ParseVersion(a, va);
    ParseVersion(b, vb);
    for (int i = 0; i < 4; ++i) {
        if (va[i] > vb[i])
            return 1;
        if (va[i] < vb[i])
            return -1;
    }
    return 0;
}
