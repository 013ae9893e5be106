/*
 * Turns a library event into a 16-bit code and an optional text for the download callback.
 * CDownloadUtility calls MapDownloadEvent just before that callback and asks IsFinalDownloadEvent
 * separately when it holds events or closes a task. Both must therefore agree on what completes a
 * task: progress of 100 or more.
 */
#include "DownloadEvents.h"
#include "GlobalData.h"
#include "Zarvil.h"

namespace {

DWORD g_heldLifetimeMs = 60000;

// The fraction is cut before scaling, so 45.7 gives 450. The negated test also catches NaN, and
// the cap yields 65530, which fits a WORD.
WORD PerMille(double percent)
{
    // A value past any sensible percentage must not overflow the 16-bit code.
    if (!(percent > 0))
        return 0;
    if (percent > 6553.0)
        percent = 6553.0;
    return (WORD)((int)percent * 10);
}

}  // namespace

CString DownloadSpeedText(DWORD bytesPerSecond)
{
    CString text;
    if (bytesPerSecond < 1024)
        text.Format("%d B/S", (int)bytesPerSecond);
    else if (bytesPerSecond < 1048576)
        text.Format("%.2lf K/S", bytesPerSecond / 1024.0);
    else if (bytesPerSecond < 1073741824)
        text.Format("%.2lf M/S", bytesPerSecond / 1048576.0);
    return text;
}

BOOL MapDownloadEvent(int event, double value, DWORD extra, WORD& code, CString& text, BOOL& hasText)
{
    hasText = FALSE;
    text.Empty();
    switch (event) {
    case DL_EVENT_NOT_STARTED:
        code = DOWNLOAD_CODE_NOT_STARTED;
        return TRUE;
    case DL_EVENT_PROGRESS:
        code = value >= 100.0 ? (WORD)DOWNLOAD_CODE_COMPLETE : PerMille(value);
        return TRUE;
    case DL_EVENT_SPEED:
        code = 0;
        // Clamped first because converting a double outside the DWORD range is undefined. The
        // upper limit yields an empty text, still with hasText set.
        text = DownloadSpeedText(value <= 0 ? 0 : value >= 4294967295.0 ? 0xFFFFFFFF : (DWORD)value);
        hasText = TRUE;
        return TRUE;
    case DL_EVENT_ATTEMPT_FAILED:
        code = DOWNLOAD_CODE_ATTEMPT_FAILED;
        text.Format("%lu", (unsigned long)extra);
        hasText = TRUE;
        return TRUE;
    case DL_EVENT_FAILED:
        code = DOWNLOAD_CODE_FAILED;
        text.Format("%lu", (unsigned long)extra);
        hasText = TRUE;
        return TRUE;
    case DL_EVENT_SIZE_FAILED:
        return FALSE;
    default:
        code = PerMille(value);
        return TRUE;
    }
}

BOOL IsFinalDownloadEvent(int event, double value)
{
    return event == DL_EVENT_NOT_STARTED || event == DL_EVENT_FAILED ||
           (event == DL_EVENT_PROGRESS && value >= 100.0);
}

DWORD HeldEventLifetime()
{
    return g_heldLifetimeMs;
}

void SetHeldEventLifetime(DWORD ms)
{
    g_heldLifetimeMs = ms;
}
