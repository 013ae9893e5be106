// Stand-in for the windows of the suite's running programs. Arguments: the kinds to open
// (0 tool window, 1 message window, 2 new-feature window, 3 the window titled "Olvenn"), each
// optionally followed by "h" for a window that hangs for 30 s on WM_CLOSE. Records every close
// and ends when all its windows are gone (or after a minute).
#include <StandInLog.h>

namespace {

struct Kind {
    LPCWSTR windowClass;
    LPCWSTR title;
};

const Kind kKinds[] = {
    {L"OrsenaToolexExpand-1BA623E8-1B32-42B5-9BCC-0B8F6DA76FDC", L"tool"},
    {L"OrsenaMsgWnd-714DC61A-80B8-407A-85DA-915C1A41834F", L"714DC61A-80B8-407A-85DA-915C1A41834F"},
    {L"OsrenaNewFeatrueWnd-AA3CBF20-5EAA-46D0-80CA-23579F7E10C3", L"feature"},
    {L"SuiteStandInOlvenn", L"Olvenn"},
};

int g_open = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CLOSE) {
        int kind = (int)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
        bool hang = (kind & 0x100) != 0;
        StandInRecord(L"WM_CLOSE " + std::to_wstring(kind & 0xFF) + (hang ? L" hang" : L""));
        if (hang) Sleep(30000);
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY && --g_open == 0) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        int kind = argv[i][0] - L'0';
        if (kind < 0 || kind > 3) continue;
        bool hang = argv[i][1] == L'h';
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = instance;
        wc.lpszClassName = kKinds[kind].windowClass;
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowW(kKinds[kind].windowClass, kKinds[kind].title, WS_OVERLAPPED, 0, 0,
                                  100, 100, NULL, NULL, instance, NULL);
        if (hwnd == NULL) continue;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, kind | (hang ? 0x100 : 0));
        ++g_open;
    }
    LocalFree(argv);
    StandInRecord(L"ready " + std::to_wstring(g_open));
    if (g_open == 0) return 0;
    SetTimer(NULL, 0, 60000, NULL);
    MSG m;
    while (GetMessageW(&m, NULL, 0, 0)) {
        if (m.message == WM_TIMER && m.hwnd == NULL) break;
        DispatchMessageW(&m);
    }
    return 0;
}
