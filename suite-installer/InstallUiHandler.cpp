/*
 * Receives the Windows Installer's messages and the download's progress and turns them into window
 * messages for the current controller's window. Progress and common-data texts are split into
 * numbers kept in one shared state object, and later messages are read in the light of earlier
 * ones: a reset sets the total and direction that the following steps use. Errors and warnings
 * become message boxes through the controller's host. Once the controller's cancel flag is set,
 * the handler answers IDCANCEL to whatever message comes next.
 */
#include "InstallUiHandler.h"

#include <msi.h>

#include "Cleanup.h"
#include "SetupController.h"
#include "SuiteState.h"

namespace {

// SendMessage returns only after the window procedure has handled the message, so the calling
// thread waits for the window's thread. Without a controller or window the message is dropped.
void SendToWindow(UINT msg, WPARAM w, LPARAM l) {
    CSetupController* c = CSetupController::Current();
    if (c != NULL && c->m_window != NULL) SendMessageW(c->m_window, msg, w, l);
}

void OnProgressMessage(LPCWSTR text) {
    InstallerHandlerState& s = HandlerState();
    if (!ParseProgressString(text)) return;
    switch (s.progressFields[0]) {
    case 0:  // reset: a new sequence with its own total
        s.totalTicks = s.progressFields[1];
        // A third field of 0 means the bar fills up; otherwise it starts at the total and runs
        // down.
        s.forward = s.progressFields[2] == 0;
        s.position = s.forward ? 0 : s.totalTicks;
        SendToWindow(WM_INSTALL_RESET, 0, s.totalTicks);
        // scriptInProgress still holds the value of the previous reset here, because it is
        // replaced two lines below; moving that assignment up would change which position is sent.
        SendToWindow(WM_INSTALL_PROGRESS, (WPARAM)(s.scriptInProgress ? s.totalTicks : s.position), 0);
        s.currentPosition = 0;
        s.scriptInProgress = s.progressFields[3] == 1;
        break;
    case 1:  // action info
        s.actionDataEnabled = s.progressFields[2] != 0;
        break;
    case 2:  // a step
        if (s.totalTicks != 0) {
            s.currentPosition += s.progressFields[1];
            // A backward sequence sends the negated sum: steps of 10 and 5 give -15, and the
            // receiving windows cast wParam back to int, which restores the sign.
            SendToWindow(WM_INSTALL_PROGRESS, (WPARAM)(s.forward ? s.currentPosition : -s.currentPosition), 0);
        }
        break;
    default:
        break;
    }
}

}  // namespace

InstallerHandlerState& HandlerState() {
    static InstallerHandlerState state;
    return state;
}

int GetIntegerField(LPCWSTR& cursor) {
    int value = 0;
    bool negative = false;
    LPCWSTR p = cursor;
    if (*p == L'-') {
        negative = true;
        ++p;
    }
    // Digits count up to the first other character and the rest of the token is skipped: "12ab 3"
    // yields 12 with the cursor on the blank. A lone "-" yields 0.
    for (; *p && *p != L' '; ++p) {
        if (*p >= L'0' && *p <= L'9') value = value * 10 + (*p - L'0');
        else break;
    }
    while (*p && *p != L' ') ++p;
    cursor = p;
    return negative ? -value : value;
}

// Stops as soon as the message type in field 1 has what it needs. "1: 2 2: 25" stores 2 and 25 and
// returns at field 2; type 1 reads on to field 3, type 0 to field 4. Fields not reached keep their
// former values.
bool ParseProgressString(LPCWSTR text) {
    if (text == NULL || *text == 0) return false;
    InstallerHandlerState& s = HandlerState();
    int* f = s.progressFields;
    LPCWSTR p = text;
    while (*p) {
        WCHAR field = *p;
        // Each field is "<digit>: <value>"; a text that ends inside that is not one.
        if (p[1] == 0 || p[2] == 0) return false;
        p += 3;
        switch (field) {
        case L'1':
            if (*p < L'0' || *p > L'9') return false;
            f[0] = *p - L'0';
            ++p;
            break;
        case L'2':
            f[1] = GetIntegerField(p);
            if (f[0] == 2 || f[0] == 3) return true;
            break;
        case L'3':
            f[2] = GetIntegerField(p);
            if (f[0] == 1) return true;
            break;
        case L'4':
            f[3] = GetIntegerField(p);
            return true;
        default:
            return false;
        }
        if (*p) ++p;
    }
    return true;
}

bool ParseCommonDataString(LPCWSTR text) {
    if (text == NULL || *text == 0) return false;
    InstallerHandlerState& s = HandlerState();
    LPCWSTR p = text;
    // In "1: 0 2: 1033" the type is the character at offset 3; skipping four characters and the
    // blank lands on the "2", whose value 1033 goes into the second slot.
    while (*p == L'1') {
        if (p[1] == 0 || p[2] == 0 || p[3] == 0) return false;
        s.commonDataFields[0] = p[3] - L'0';
        if (s.commonDataFields[0] == 1) return false;  // the caption: not a number
        p += 4;
        if (*p == 0) return true;
        ++p;
        if (*p == 0) return true;
    }
    if (*p != L'2' || p[1] == 0 || p[2] == 0) return false;
    p += 3;
    s.commonDataFields[1] = GetIntegerField(p);
    return true;
}

int WINAPI InstallUiHandler(LPVOID, UINT messageType, LPCWSTR text) {
    CSetupController* c = CSetupController::Current();
    if (c == NULL) return 0;
    if (c->m_cancel) return IDCANCEL;
    InstallerHandlerState& s = HandlerState();
    if (s.firstCall) {
        c->Installer().SetInternalUI(INSTALLUILEVEL_BASIC);
        s.firstCall = 0;
    }
    if (text == NULL) return 0;
    // The top byte is the message kind, the rest a message box style: 0x01000010 splits into
    // INSTALLMESSAGE_ERROR and the icon style 0x10.
    UINT kind = messageType & 0xFF000000;
    UINT style = messageType & 0x00FFFFFF;
    switch (kind) {
    case INSTALLMESSAGE_FATALEXIT:
        return c->Host().MessageBox(NULL, text, L"FatalError", style, 0);
    case INSTALLMESSAGE_ERROR: {
        MessageBeep(style & 0xF0);
        int answer = c->Host().MessageBox(NULL, text, L"Error", style, s.language);
        if (answer == IDCANCEL) c->m_cancel = 1;
        return answer;
    }
    case INSTALLMESSAGE_WARNING:
        return c->Host().MessageBox(NULL, text, L"Warning", style, 0);
    case INSTALLMESSAGE_USER:
    case INSTALLMESSAGE_INFO:
        return 1;
    case INSTALLMESSAGE_FILESINUSE:
        CloseSiblingPrograms();
        return 0;
    case INSTALLMESSAGE_RESOLVESOURCE:
        return 0;
    case INSTALLMESSAGE_OUTOFDISKSPACE:
    case INSTALLMESSAGE_ACTIONSTART:
        return 1;
    case INSTALLMESSAGE_ACTIONDATA:
        if (s.totalTicks != 0 && s.actionDataEnabled) SendToWindow(WM_INSTALL_ACTIONDATA, 0, 0);
        return 1;
    case INSTALLMESSAGE_PROGRESS:
        OnProgressMessage(text);
        return 1;
    case INSTALLMESSAGE_COMMONDATA:
        if (ParseCommonDataString(text) && s.commonDataFields[0] == 0) {
            s.language = (WORD)(s.commonDataFields[1] & 0xFFFF);
        }
        return 1;
    case INSTALLMESSAGE_INITIALIZE:
    case INSTALLMESSAGE_TERMINATE:
    case INSTALLMESSAGE_SHOWDIALOG:
        return 1;
    default:
        return 0;
    }
}

void DownloadProgressCallback(DWORD, int, double value, DWORD) {
    InstallerHandlerState& s = HandlerState();
    s.totalTicks = 100;
    if (RunState().silent) return;
    // Sends only after a rise of more than one point: from 0, the values 0.6, 1.2, 2.0 and 2.3
    // send 1 and 2.
    if (value - s.lastSentPercent > 1.0) {
        SendToWindow(WM_INSTALL_PROGRESS, (WPARAM)(int)value, 0);
        s.lastSentPercent = value;
    }
    // The end is sent even if the last rise was too small, for example from 99.5.
    if (value == 100.0) SendToWindow(WM_INSTALL_PROGRESS, 100, 0);
}
