/*
 * Sets up the library, loads the skin and attaches it to a new popup, then pumps messages until
 * the loop ends and destroys the window manager.
 */
#include "DemoSupport.h"
#include "DirectUI.h"
#include "duWindowManager.h"

DemoWindow::DemoWindow(HINSTANCE instance, const Bytes& skin, const wchar_t* className, WNDPROC proc)
    : m_manager(nullptr), m_hwnd(nullptr)
{
    InitDirectUI(instance);
    m_manager = CreateWindowManager(skin.data(), static_cast<int>(skin.size()));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, className, L"DirectUI", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                instance, nullptr);
    if (AttachWindow(m_manager, hwnd, L"demo"))
        m_hwnd = hwnd;
}

int DemoWindow::Run()
{
    MSG msg;
    // GetMessageW returns 0 for the quit message and -1 on failure; testing for above 0 ends the
    // loop on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    m_manager->Destroy();
    return 0;
}
