// Work that must run on the thread that owns a window (every DirectUI call and every window
// timer), asked for from any thread: a worker sends it and waits, the owner runs it at once.
#pragma once

#include <windows.h>

#include <functional>

const UINT WM_SETUP_CALL = WM_APP + 0x158;

inline void RunOnWindowThread(HWND window, const std::function<void()>& work) {
    if (window == NULL) return;
    if (GetWindowThreadProcessId(window, NULL) == GetCurrentThreadId()) {
        work();
        return;
    }
    SendMessageW(window, WM_SETUP_CALL, 0, (LPARAM)&work);
}

// The window procedure's part: lParam is the sender's work, alive while it waits.
inline LRESULT RunSentWork(LPARAM lParam) {
    (*(const std::function<void()>*)lParam)();
    return 0;
}
