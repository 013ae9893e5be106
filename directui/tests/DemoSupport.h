// What every DirectUI demo program does around its own window: load the skin, put its window
// "demo" on a popup of the demo's own class, and run the message loop until the window goes.
#pragma once
#include "TestSupport.h"
#include <windows.h>

class duWindowManager;

class DemoWindow {
public:
    // Registers className with proc and attaches the skin's window "demo" to a new popup;
    // Handle() is null when the skin has no such window.
    DemoWindow(HINSTANCE instance, const Bytes& skin, const wchar_t* className, WNDPROC proc);
    HWND Handle() const { return m_hwnd; }
    // Runs messages until the quit message, then lets the skin go; the program's exit code.
    int Run();

private:
    duWindowManager* m_manager;
    HWND m_hwnd;
};
