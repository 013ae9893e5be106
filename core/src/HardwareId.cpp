/*
 * Shortens a hardware identifier in two attempts. An upper-case copy is cut at "&" and searched
 * for a vendor and a device number, so "USB\vid_1a2b&pid_3c4d" gives "1A2B_3C4D". If either number
 * is missing, the original text after its first backslash is returned in its own case, provided it
 * has seven characters.
 */
#include "HardwareId.h"
#include <vector>

namespace {

CString TailAfterFirstBackslash(const CString& text)
{
    int slash = text.Find('\\');
    return slash < 0 ? text : text.Mid(slash + 1);
}

std::vector<CString> SplitPieces(const CString& tail)
{
    std::vector<CString> pieces;
    int start = 0;
    for (;;) {
        int amp = tail.Find('&', start);
        if (amp < 0)
            break;
        pieces.push_back(tail.Mid(start, amp - start));
        start = amp + 1;
    }
    // The last piece is often a one-character instance number ("...&0").
    CString last = tail.Mid(start);
    // Also drops an empty tail; earlier pieces are kept whatever their length.
    if (last.GetLength() > 1)
        pieces.push_back(last);
    return pieces;
}

// The rest of a piece after the first of two markers it holds; FALSE when it holds neither.
BOOL RestAfterMarker(const CString& piece, const char* first, const char* second, CString& rest)
{
    int at = piece.Find(first);
    if (at < 0)
        at = piece.Find(second);
    if (at < 0)
        return FALSE;
    // Each marker in use is four characters long; one of another length would need its own offset.
    rest = piece.Mid(at + 4);
    return TRUE;
}

}  // namespace

CString ReduceHardwareId(const char* hardwareId)
{
    CString original(hardwareId != NULL ? hardwareId : "");
    CString upper(original);
    upper.MakeUpper();
    std::vector<CString> pieces = SplitPieces(TailAfterFirstBackslash(upper));

    CString vendor;
    BOOL haveVendor = FALSE;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CString rest;
        if (RestAfterMarker(pieces[i], "VEN_", "VID_", rest)) {
            // A later vendor piece replaces an earlier one, whereas device pieces below are all
            // appended.
            vendor = rest;
            haveVendor = TRUE;
        }
    }
    if (haveVendor) {
        CString reduced(vendor);
        BOOL haveDevice = FALSE;
        for (size_t i = 0; i < pieces.size(); ++i) {
            CString rest;
            if (RestAfterMarker(pieces[i], "DEV_", "PID_", rest)) {
                reduced += "_";
                reduced += rest;
                haveDevice = TRUE;
            }
        }
        if (haveDevice)
            return reduced;
    }
    CString tail = TailAfterFirstBackslash(original);
    return tail.GetLength() == 7 ? tail : CString();
}
