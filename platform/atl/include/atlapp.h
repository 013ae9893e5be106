// The application module and the per-thread message loop with message filters and idle handlers.
#pragma once

#include <atlbase.h>
#include <commctrl.h>
#include <map>
#include <vector>
#include <algorithm>

namespace ATL {

// Sees each message before it is translated and dispatched; TRUE means "taken, stop here".
class CMessageFilter {
public:
    virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;
    virtual ~CMessageFilter() {}
};

// Runs when the thread's queue is empty; FALSE means "no more idle work until the next message".
class CIdleHandler {
public:
    virtual BOOL OnIdle() = 0;
    virtual ~CIdleHandler() {}
};

class CMessageLoop {
public:
    std::vector<CMessageFilter*> m_aMsgFilter;
    std::vector<CIdleHandler*> m_aIdleHandler;
    MSG m_msg = {};

    BOOL AddMessageFilter(CMessageFilter* p) { return Add(m_aMsgFilter, p); }
    BOOL RemoveMessageFilter(CMessageFilter* p) { return Remove(m_aMsgFilter, p); }
    BOOL AddIdleHandler(CIdleHandler* p) { return Add(m_aIdleHandler, p); }
    BOOL RemoveIdleHandler(CIdleHandler* p) { return Remove(m_aIdleHandler, p); }

    int Run() {
        BOOL doIdle = TRUE;
        int idleCount = 0;
        for (;;) {
            while (doIdle && !::PeekMessageW(&m_msg, NULL, 0, 0, PM_NOREMOVE)) {
                if (!OnIdle(idleCount++)) doIdle = FALSE;
            }
            BOOL ret = ::GetMessageW(&m_msg, NULL, 0, 0);
            if (ret == -1) continue;  // an invalid window handle in the filter; keep going
            if (!ret) break;          // WM_QUIT
            if (!PreTranslateMessage(&m_msg)) {
                ::TranslateMessage(&m_msg);
                ::DispatchMessageW(&m_msg);
            }
            if (IsIdleMessage(&m_msg)) {
                doIdle = TRUE;
                idleCount = 0;
            }
        }
        return (int)m_msg.wParam;
    }

    // The newest filter sees a message first: a dialog opened over a frame comes before it.
    virtual BOOL PreTranslateMessage(MSG* pMsg) {
        for (size_t i = m_aMsgFilter.size(); i-- > 0;) {
            CMessageFilter* f = m_aMsgFilter[i];
            if (f != NULL && f->PreTranslateMessage(pMsg)) return TRUE;
        }
        return FALSE;
    }

    virtual BOOL OnIdle(int /*nIdleCount*/) {
        // A handler may remove itself while running; walk a copy.
        std::vector<CIdleHandler*> handlers = m_aIdleHandler;
        for (CIdleHandler* h : handlers) {
            if (h != NULL) h->OnIdle();
        }
        return FALSE;  // one round per burst of messages
    }

    static BOOL IsIdleMessage(MSG* pMsg) {
        // Mouse moves and the caret and paint chatter are not worth an idle round each.
        switch (pMsg->message) {
        case WM_MOUSEMOVE: case WM_NCMOUSEMOVE: case WM_PAINT: case 0x0118 /* WM_SYSTIMER */:
            return FALSE;
        }
        return TRUE;
    }

    virtual ~CMessageLoop() {}

private:
    template <class P>
    static BOOL Add(std::vector<P*>& v, P* p) {
        if (p == NULL) return FALSE;
        v.push_back(p);
        return TRUE;
    }
    template <class P>
    static BOOL Remove(std::vector<P*>& v, P* p) {
        auto it = std::find(v.begin(), v.end(), p);
        if (it == v.end()) return FALSE;
        v.erase(it);
        return TRUE;
    }
};

// Registers the common-control window classes a program uses (ICC_BAR_CLASSES and so on).
inline BOOL AtlInitCommonControls(DWORD dwFlags) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwFlags};
    return ::InitCommonControlsEx(&icc);
}

// The program's module: its instance and one message loop per thread that runs one.
class CAppModule {
public:
    HINSTANCE m_hInst = NULL;
    DWORD m_dwMainThreadID = 0;

    HRESULT Init(void* /*pObjMap*/, HINSTANCE hInstance, const GUID* /*pLibID*/ = NULL) {
        m_hInst = hInstance ? hInstance : ::GetModuleHandleW(NULL);
        m_dwMainThreadID = ::GetCurrentThreadId();
        _AtlResourceInstanceRef() = m_hInst;
        return S_OK;
    }
    void Term() {
        Lock lock(*this);
        m_loops.clear();
    }

    HINSTANCE GetModuleInstance() const { return m_hInst ? m_hInst : ::GetModuleHandleW(NULL); }
    HINSTANCE GetResourceInstance() const { return _AtlGetResourceInstance(); }

    BOOL AddMessageLoop(CMessageLoop* pLoop) {
        Lock lock(*this);
        DWORD id = ::GetCurrentThreadId();
        if (pLoop == NULL || m_loops.count(id)) return FALSE;
        m_loops[id] = pLoop;
        return TRUE;
    }
    BOOL RemoveMessageLoop() {
        Lock lock(*this);
        return m_loops.erase(::GetCurrentThreadId()) != 0;
    }
    CMessageLoop* GetMessageLoop(DWORD dwThreadID = ::GetCurrentThreadId()) {
        Lock lock(*this);
        auto it = m_loops.find(dwThreadID);
        return it == m_loops.end() ? NULL : it->second;
    }

    CAppModule() { ::InitializeCriticalSection(&m_cs); }
    ~CAppModule() { ::DeleteCriticalSection(&m_cs); }
    CAppModule(const CAppModule&) = delete;
    CAppModule& operator=(const CAppModule&) = delete;

private:
    struct Lock {
        CAppModule& m;
        explicit Lock(CAppModule& mod) : m(mod) { ::EnterCriticalSection(&m.m_cs); }
        ~Lock() { ::LeaveCriticalSection(&m.m_cs); }
    };
    CRITICAL_SECTION m_cs;
    std::map<DWORD, CMessageLoop*> m_loops;
};

}  // namespace ATL
