// Fakes for driving the setup controller in tests: a recording view, a host that answers
// message boxes and records instead of ending the process, a Windows Installer that lets
// everything through but watches the transaction calls, and a window on a thread of its own
// that records the progress messages it is sent.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "SetupController.h"

struct Box {
    std::wstring text, caption;
    UINT style;
    WORD language;
};

class FakeHost : public ISetupHost {
public:
    std::vector<Box> boxes;
    std::vector<UINT> endCodes;
    int answer = IDOK;
    int MessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) override {
        boxes.push_back({text, caption, style, language});
        return answer;
    }
    void EndProcess(UINT code) override { endCodes.push_back(code); }
    // The folder browser answers `browseAnswer` (empty: cancelled) and remembers where it began.
    std::wstring browseAnswer, browseStart;
    int BrowseForFolder(HWND, LPCWSTR, LPCWSTR initial, std::wstring& chosen) override {
        browseStart = initial;
        if (browseAnswer.empty()) return 0;
        chosen = browseAnswer;
        return 1;
    }
    // Free megabytes per drive root ("C:\"); a root not listed is unreadable.
    std::map<std::wstring, LONGLONG> freeMegabytes;
    int FreeMegabytes(LPCWSTR root, LONGLONG& megabytes) override {
        auto it = freeMegabytes.find(root);
        if (it == freeMegabytes.end()) return 0;
        megabytes = it->second;
        return 1;
    }
    int osMajor = 6;
    int OsMajorVersion() override { return osMajor; }
};

class FakeView : public ISetupView {
public:
    std::vector<int> pages;
    std::vector<std::wstring> statusTexts, percentTexts;
    std::vector<double> positions;
    void ShowPage(int page) override { pages.push_back(page); }
    void SetStatusText(LPCWSTR text) override { statusTexts.push_back(text); }
    void SetProgressPos(double pos) override { positions.push_back(pos); }
    void SetPercentText(LPCWSTR text) override { percentTexts.push_back(text); }
};

class WatchingInstaller : public IWindowsInstaller {
public:
    struct Call {
        std::wstring what;
        std::wstring arg;
        DWORD number;
    };
    std::vector<Call> calls;
    UINT installResult = ~0u;  // ~0: let the real installer answer

    INSTALLUILEVEL SetInternalUI(INSTALLUILEVEL level) override {
        calls.push_back({L"internal", L"", (DWORD)level});
        return SystemWindowsInstaller().SetInternalUI(level);
    }
    INSTALLUI_HANDLERW SetExternalUI(INSTALLUI_HANDLERW h, DWORD filter, LPVOID context) override {
        calls.push_back({L"external", context ? (LPCWSTR)context : L"", filter});
        return SystemWindowsInstaller().SetExternalUI(h, filter, context);
    }
    UINT ConfigureProduct(LPCWSTR code, int level, INSTALLSTATE state) override {
        calls.push_back({L"configure", code, (DWORD)state});
        return SystemWindowsInstaller().ConfigureProduct(code, level, state);
    }
    UINT InstallProduct(LPCWSTR path, LPCWSTR commandLine) override {
        calls.push_back({L"install", commandLine, 0});
        if (installResult != ~0u) return installResult;
        return SystemWindowsInstaller().InstallProduct(path, commandLine);
    }
    // This platform's transactions are stubs: answer as a real one would.
    UINT BeginTransaction(LPCWSTR name, DWORD attributes, MSIHANDLE* t, HANDLE* ev) override {
        calls.push_back({L"begin", name, attributes});
        *t = 0x5150;
        *ev = NULL;
        return ERROR_SUCCESS;
    }
    UINT EndTransaction(DWORD state) override {
        calls.push_back({L"end", L"", state});
        return ERROR_SUCCESS;
    }
    int Count(const wchar_t* what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
};

// A window on its own thread, so that messages sent from the installing thread are handled
// while that thread waits, as the real window thread does.
class RecordingWindow {
public:
    struct Msg {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    RecordingWindow() {
        InitializeCriticalSection(&m_lock);
        m_ready = CreateEventW(NULL, TRUE, FALSE, NULL);
        m_thread = CreateThread(NULL, 0, &ThreadProc, this, 0, NULL);
        WaitForSingleObject(m_ready, 10000);
    }
    ~RecordingWindow() {
        PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
        WaitForSingleObject(m_thread, 10000);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
        DeleteCriticalSection(&m_lock);
    }
    HWND Handle() const { return m_hwnd; }
    // As the progress display does when the download's share of the bar is full.
    volatile bool signalDownloadOnProgress = false;
    std::vector<Msg> Messages() {
        EnterCriticalSection(&m_lock);
        std::vector<Msg> copy = m_messages;
        LeaveCriticalSection(&m_lock);
        return copy;
    }
    void Clear() {
        EnterCriticalSection(&m_lock);
        m_messages.clear();
        LeaveCriticalSection(&m_lock);
    }
    // Messages on the test's own thread (for the handler tests, which send synchronously).
    static RecordingWindow* Of(HWND h) { return (RecordingWindow*)GetWindowLongPtrW(h, GWLP_USERDATA); }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        RecordingWindow* self = Of(h);
        if (self && msg >= 1026 && msg <= 1030) {
            if (msg == 1026 && self->signalDownloadOnProgress) {
                self->signalDownloadOnProgress = false;
                SetDownloadEvent();
            }
            EnterCriticalSection(&self->m_lock);
            self->m_messages.push_back({msg, w, l});
            LeaveCriticalSection(&self->m_lock);
            return 0;
        }
        if (msg == WM_CLOSE) {
            DestroyWindow(h);
            return 0;
        }
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(h, msg, w, l);
    }
    static DWORD WINAPI ThreadProc(LPVOID p) {
        RecordingWindow* self = (RecordingWindow*)p;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"SuiteTestRecordingWindow";
        RegisterClassW(&wc);
        self->m_hwnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        SetWindowLongPtrW(self->m_hwnd, GWLP_USERDATA, (LONG_PTR)self);
        SetEvent(self->m_ready);
        MSG m;
        while (GetMessageW(&m, NULL, 0, 0) > 0) DispatchMessageW(&m);
        return 0;
    }
    CRITICAL_SECTION m_lock;
    HANDLE m_ready = NULL;
    HANDLE m_thread = NULL;
    HWND m_hwnd = NULL;
    std::vector<Msg> m_messages;
};
