// The hidden window through which the suite's programs close or message the installer: it
// passes WM_CLOSE, WM_COPYDATA and WM_SYSCOMMAND on to the main window.
#include "SetupWindows.h"

namespace {

const wchar_t kRelayClass[] = L"OrsenaSetup-714DC61A-80B8-407A-85DA-915G1X41834C";

LRESULT CALLBACK RelayWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == WM_COPYDATA || message == WM_SYSCOMMAND) {
        HWND main = (HWND)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
        if (IsWindow(main)) SendMessageW(main, message, wParam, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateRelayWindow(HWND mainWindow) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &RelayWndProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(INT_PTR)(COLOR_WINDOW + 1);
    wc.lpszClassName = kRelayClass;
    RegisterClassW(&wc);  // already there for a second window: fine
    HWND relay = CreateWindowExW(0, kRelayClass, L"714DC61A-80B8-407A-85DA-915G1X41834C", 0, 0, 0, 0, 0, NULL,
                                 NULL, wc.hInstance, NULL);
    if (relay != NULL) SetWindowLongPtrW(relay, GWLP_USERDATA, (LONG_PTR)mainWindow);
    return relay;
}
