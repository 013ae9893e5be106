// Thin window classes over Win32: CWindow, message maps, CWindowImpl, CDialogImpl.
// A window object finds itself from its handle through a window property that is set on
// the first message the window receives, so that no message before WM_NCCREATE is lost.
#pragma once

#include <atlbase.h>

namespace ATL {

// Wraps a window handle without owning it: there is no destructor, and copies refer to the same
// window. Many methods simply forward to the Win32 function of the same name.
class CWindow {
public:
    HWND m_hWnd;
    static RECT rcDefault;

    CWindow(HWND hWnd = NULL) noexcept : m_hWnd(hWnd) {}
    CWindow& operator=(HWND hWnd) noexcept { m_hWnd = hWnd; return *this; }
    operator HWND() const noexcept { return m_hWnd; }

    void Attach(HWND hWnd) noexcept { m_hWnd = hWnd; }
    HWND Detach() noexcept { HWND h = m_hWnd; m_hWnd = NULL; return h; }

    BOOL IsWindow() const noexcept { return ::IsWindow(m_hWnd); }
    BOOL DestroyWindow() {
        if (!::DestroyWindow(m_hWnd)) return FALSE;
        m_hWnd = NULL;
        return TRUE;
    }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, NULL, bErase); }
    BOOL InvalidateRect(const RECT* rc, BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, rc, bErase); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

    BOOL SetWindowText(LPCTSTR text) { return ::SetWindowText(m_hWnd, text); }
    int GetWindowText(LPTSTR buf, int max) const { return ::GetWindowText(m_hWnd, buf, max); }
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

    LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(m_hWnd, msg, w, l); }
    BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::PostMessage(m_hWnd, msg, w, l); }

    HWND GetParent() const { return ::GetParent(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    BOOL SetMenu(HMENU menu) { return ::SetMenu(m_hWnd, menu); }

    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0) {
        DWORD style = GetStyle();
        // Bits are removed before others are added, so a bit in both masks ends up set. Example:
        // style 0x6 with remove 0x2 and add 0x1 gives 0x5. If nothing changes, the window is not
        // touched and the result is FALSE.
        DWORD next = (style & ~remove) | add;
        if (style == next) return FALSE;
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, next);
        if (swpFlags) ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
        return TRUE;
    }
    LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtr(m_hWnd, index); }
    LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) { return ::SetWindowLongPtr(m_hWnd, index, value); }

    BOOL GetClientRect(LPRECT rc) const { return ::GetClientRect(m_hWnd, rc); }
    BOOL GetWindowRect(LPRECT rc) const { return ::GetWindowRect(m_hWnd, rc); }
    BOOL MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) {
        return ::MoveWindow(m_hWnd, x, y, w, h, repaint);
    }
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }
    BOOL CenterWindow(HWND hWndCenter = NULL) {
        RECT self, area;
        ::GetWindowRect(m_hWnd, &self);
        if (hWndCenter == NULL) hWndCenter = ::GetParent(m_hWnd);
        if (hWndCenter != NULL) ::GetWindowRect(hWndCenter, &area);
        else ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        int w = self.right - self.left, h = self.bottom - self.top;
        // Both rectangles are in screen coordinates, which is what SetWindowPos takes for a
        // top-level window. For an area from 100 to 1100 and a width of 400, x = 100 + (1000 -
        // 400) / 2 = 400.
        int x = area.left + ((area.right - area.left) - w) / 2;
        int y = area.top + ((area.bottom - area.top) - h) / 2;
        return ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    BOOL SetProp(LPCTSTR name, HANDLE data) { return ::SetProp(m_hWnd, name, data); }
    HANDLE GetProp(LPCTSTR name) const { return ::GetProp(m_hWnd, name); }
    HANDLE RemoveProp(LPCTSTR name) { return ::RemoveProp(m_hWnd, name); }

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = NULL) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
};

// CW_USEDEFAULT in left tells CreateOfClass to leave both position and size to Windows. Being
// inline, the definition can sit in a header that several source files include.
inline RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

// Message maps: ProcessWindowMessage answers TRUE when a handler took the message.
// A handler may clear bHandled to let the rest of the map (and chained maps) see it too.
#define BEGIN_MSG_MAP(theClass)                                                          \
public:                                                                                  \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,        \
                              LRESULT& lResult, DWORD dwMsgMapID = 0) {                  \
        BOOL bHandled = TRUE;                                                            \
        (void)hWnd; (void)bHandled;                                                      \
        switch (dwMsgMapID) {                                                            \
        case 0:

// Entries are plain tests run in the order listed, so the first handler that leaves bHandled TRUE
// ends the search. The flag is set again before the call, so one handler clearing it does not
// affect the next.
#define MESSAGE_HANDLER(msg, func)                                                       \
    if (uMsg == (UINT)(msg)) {                                                           \
        bHandled = TRUE;                                                                 \
        lResult = func(uMsg, wParam, lParam, bHandled);                                  \
        if (bHandled) return TRUE;                                                       \
    }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                   \
    if (uMsg >= (UINT)(msgFirst) && uMsg <= (UINT)(msgLast)) {                           \
        bHandled = TRUE;                                                                 \
        lResult = func(uMsg, wParam, lParam, bHandled);                                  \
        if (bHandled) return TRUE;                                                       \
    }

// Matches whatever the notification code is, so menu items, accelerators and controls with this id
// arrive here. For wParam 0x00010064 the id is 100 and the code is 1, which is what an accelerator
// sends.
#define COMMAND_ID_HANDLER(id, func)                                                     \
    if (uMsg == WM_COMMAND && (id) == LOWORD(wParam)) {                                  \
        bHandled = TRUE;                                                                 \
        lResult = func(HIWORD(wParam), LOWORD(wParam), (HWND)lParam, bHandled);          \
        if (bHandled) return TRUE;                                                       \
    }

// List this before a COMMAND_ID_HANDLER for the same id, or the broader entry may take the message
// first.
#define COMMAND_HANDLER(id, code, func)                                                  \
    if (uMsg == WM_COMMAND && (id) == LOWORD(wParam) && (code) == HIWORD(wParam)) {      \
        bHandled = TRUE;                                                                 \
        lResult = func(HIWORD(wParam), LOWORD(wParam), (HWND)lParam, bHandled);          \
        if (bHandled) return TRUE;                                                       \
    }

// lParam is read as an NMHDR pointer only after uMsg is known to be WM_NOTIFY, since in other
// messages it may not be a pointer. The sender's id is not tested.
#define NOTIFY_CODE_HANDLER(cd, func)                                                    \
    if (uMsg == WM_NOTIFY && (cd) == ((LPNMHDR)lParam)->code) {                          \
        bHandled = TRUE;                                                                 \
        lResult = func((int)wParam, (LPNMHDR)lParam, bHandled);                          \
        if (bHandled) return TRUE;                                                       \
    }

// Runs section 0 of a base class's map, through the default dwMsgMapID. Naming the class makes the
// call non-virtual, so it cannot come back to this map. Entries listed after it see what the base
// left unhandled.
#define CHAIN_MSG_MAP(theChainClass)                                                     \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))        \
        return TRUE;

#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                             \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))      \
        return TRUE;

// The leading break closes the previous section; without it, messages would run on into this one.
// RouteToMap asks for section 0, so other sections are reached by callers that pass dwMsgMapID
// themselves.
#define ALT_MSG_MAP(msgMapID)                                                            \
        break;                                                                           \
        case msgMapID:

#define END_MSG_MAP()                                                                    \
        break;                                                                           \
        default:                                                                         \
            break;                                                                       \
        }                                                                                \
        return FALSE;                                                                    \
    }

// The function that BEGIN_MSG_MAP generates has this signature and so overrides it, which is how
// the shared procedures reach the map of the most derived class.
class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID) = 0;
    virtual ~CMessageMap() {}
};

// Default styles per kind of window.
template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
public:
    // 0 stands for "use the trait's style", and a non-zero style from the caller replaces the
    // default entirely rather than adding to it.
    static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? t_dwStyle : dwStyle; }
    static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? t_dwExStyle : dwExStyle; }
};
typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                   WS_EX_APPWINDOW | WS_EX_WINDOWEDGE> CFrameWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                   WS_EX_MDICHILD> CMDIChildWinTraits;
typedef CWinTraits<0, 0> CNullTraits;

// A window class registered once per process under its own name (or a generated one).
struct CWndClassInfo {
    WNDCLASSEXW m_wc;
    LPCWSTR m_lpszCursorID;
    UINT m_uCommonResourceID;  // frames load their accelerators and icon from this id
    ATOM m_atom;
    // When the name is generated, m_wc.lpszClassName points into this buffer, so the record must
    // stay in place after Register.
    WCHAR m_szAutoName[40];

    ATOM Register(WNDPROC proc) {
        // Later calls return the first atom and ignore proc. The module instance, cursor and icon
        // are fixed at the first registration, so the resource instance must be set before the
        // first window is created.
        if (m_atom != 0) return m_atom;
        m_wc.cbSize = sizeof(m_wc);
        m_wc.lpfnWndProc = proc;
        m_wc.hInstance = _AtlGetResourceInstance();
        // The null instance makes this a lookup among system cursors, so m_lpszCursorID must be a
        // predefined id such as IDC_ARROW.
        if (m_wc.hCursor == NULL && m_lpszCursorID != NULL) m_wc.hCursor = ::LoadCursorW(NULL, m_lpszCursorID);
        if (m_wc.lpszClassName == NULL) {
            wsprintfW(m_szAutoName, L"ATL:%p", (void*)this);
            m_wc.lpszClassName = m_szAutoName;
        }
        if (m_uCommonResourceID != 0 && m_wc.hIcon == NULL) {
            m_wc.hIcon = (HICON)::LoadImageW(m_wc.hInstance, MAKEINTRESOURCEW(m_uCommonResourceID),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
        }
        m_atom = ::RegisterClassExW(&m_wc);
        if (m_atom == 0 && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
            WNDCLASSEXW existing = {sizeof(existing)};
            m_atom = (ATOM)::GetClassInfoExW(m_wc.hInstance, m_wc.lpszClassName, &existing);
        }
        return m_atom;
    }
};

// Win32 accepts a system colour index plus 1 in place of a background brush: COLOR_WINDOW, which
// is 5, becomes 6. Passing -1 gives 0, a null brush, and the default erase then paints nothing.
#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd)                                 \
    static ATL::CWndClassInfo& GetWndClassInfo() {                                       \
        static ATL::CWndClassInfo wc = {                                                 \
            {sizeof(WNDCLASSEXW), (UINT)(style), NULL, 0, 0, NULL, NULL, NULL,           \
             (HBRUSH)(INT_PTR)((bkgnd) + 1), NULL, WndClassName, NULL},                  \
            (LPCWSTR)IDC_ARROW, 0, 0, {0}};                                              \
        return wc;                                                                       \
    }

#define DECLARE_WND_CLASS(WndClassName)                                                  \
    DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

namespace detail {
inline LPCWSTR ThisPropName() { return L"ATL.WindowObject"; }

// The object whose window is being created on this thread; picked up by its first message.
inline void*& CreatingObject() {
    // Thread-local because a window's messages arrive on the thread that creates it; two threads
    // can then create windows at once without taking each other's object.
    static thread_local void* creating = NULL;
    return creating;
}

// The first message of a window being created: the object that asked for it takes the handle,
// and the window's later messages go to `proc` (in the GWLP_WNDPROC or DWLP_DLGPROC slot).
// NULL when no object is waiting for a window on this thread.
template <class TObject>
TObject* AttachCreatingObject(HWND hWnd, int slot, LONG_PTR proc) {
    // The slot holds a void*, so TObject must be the very type whose this pointer was stored;
    // casting back to another base could give a wrong address.
    TObject* self = (TObject*)CreatingObject();
    if (self == NULL) return NULL;
    // Emptied before the message is handled: a handler may create child windows, and their first
    // messages must not claim this object again.
    CreatingObject() = NULL;
    self->m_hWnd = hWnd;
    ::SetPropW(hWnd, ThisPropName(), (HANDLE)self);
    ::SetWindowLongPtrW(hWnd, slot, proc);
    return self;
}

// Runs the object's message map with this message as its current one, then (for a window
// procedure) the default handling of what the map left. A handler may destroy the window and
// OnFinalMessage may free the object: the object hears of its window's end only when no
// message of it is still running, so nothing touches a freed object on the way out.
template <class TObject>
BOOL RouteToMap(TObject* self, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes,
                bool withDefault) {
    // Lives on the stack, so m_pCurrentMsg is valid just while the message runs. The time and
    // cursor position are left zero.
    MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    // Messages nest when a handler sends another one to the same window. The previous pointer is
    // restored afterwards, and it is null for the outermost message.
    const MSG* previous = self->m_pCurrentMsg;
    self->m_pCurrentMsg = &msg;
    BOOL handled = self->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lRes, 0);
    if (!handled && withDefault) lRes = ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    self->m_pCurrentMsg = previous;
    if (uMsg == WM_NCDESTROY) {
        // The window's last message: the object lets go of the handle.
        ::RemovePropW(hWnd, ThisPropName());
        self->m_hWnd = NULL;
        self->m_bWindowGone = TRUE;
    }
    // Example: a WM_CLOSE handler calls DestroyWindow, and WM_NCDESTROY arrives nested, with
    // previous pointing at the WM_CLOSE message. The flag is set but the notice waits; when
    // WM_CLOSE finishes, previous is null and OnFinalMessage runs.
    if (self->m_bWindowGone && previous == NULL) {
        self->m_bWindowGone = FALSE;
        self->OnFinalMessage(hWnd);
    }
    return handled;
}
}  // namespace detail

template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public TBase, public CMessageMap {
public:
    typedef TWinTraits _traits;
    // Points to a MSG on RouteToMap's stack and is null when no message is running, so handlers
    // must not keep it.
    const MSG* m_pCurrentMsg = NULL;
    BOOL m_bWindowGone = FALSE;  // WM_NCDESTROY seen while an outer message still runs

    virtual ~CWindowImplBaseT() {}

    static DWORD GetWndStyle(DWORD s) { return TWinTraits::GetWndStyle(s); }
    static DWORD GetWndExStyle(DWORD s) { return TWinTraits::GetWndExStyle(s); }

    // The frame lets the default procedure see what no map handled.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(this->m_hWnd, uMsg, wParam, lParam);
    }
    // Lets a handler run the default processing of the current message first and then add its own
    // work. Outside a message there is nothing to process and the result is 0.
    LRESULT DefWindowProc() {
        const MSG* m = m_pCurrentMsg;
        return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
    }
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

    // Called after WM_NCDESTROY, when the handle is gone.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

protected:
    // Registers the class on first use and creates the window; this object gets its first message.
    HWND CreateOfClass(CWndClassInfo& info, HWND hWndParent, const RECT* rect, LPCWSTR szWindowName,
                       DWORD dwStyle, DWORD dwExStyle, HMENU MenuOrID, LPVOID lpCreateParam) {
        // The class itself keeps StartWindowProc; the first message of a new window switches that
        // one window to WindowProc.
        ATOM atom = info.Register(&StartWindowProc);
        if (atom == 0) return NULL;
        const RECT& rc = rect ? *rect : CWindow::rcDefault;
        int w = rc.right - rc.left, h = rc.bottom - rc.top;
        if (rc.left == CW_USEDEFAULT) { w = CW_USEDEFAULT; h = CW_USEDEFAULT; }
        // Must be set before the call, because CreateWindowExW sends messages before it returns.
        // For the same reason m_hWnd is already filled in when the handle comes back.
        detail::CreatingObject() = this;
        HWND hWnd = ::CreateWindowExW(dwExStyle, MAKEINTATOM(atom), szWindowName, dwStyle,
                                      rc.left, rc.top, w, h, hWndParent, MenuOrID,
                                      _AtlGetResourceInstance(), lpCreateParam);
        // Creation can fail before a message arrives; a pointer left here would be claimed by the
        // next window created on this thread.
        detail::CreatingObject() = NULL;
        return hWnd;
    }

public:
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        // Null when a window of this class is created without a C++ object waiting for it; such a
        // window gets plain default behaviour.
        if (!detail::AttachCreatingObject<CWindowImplBaseT>(hWnd, GWLP_WNDPROC,
                                                            (LONG_PTR)&CWindowImplBaseT::WindowProc)) {
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        }
        // The new procedure applies from the next message on, so this first one is forwarded by
        // hand.
        return WindowProc(hWnd, uMsg, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        CWindowImplBaseT* self = (CWindowImplBaseT*)::GetPropW(hWnd, detail::ThisPropName());
        if (self == NULL) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        LRESULT lRes = 0;
        // lRes is a local because OnFinalMessage may have deleted self by the time this returns.
        detail::RouteToMap(self, hWnd, uMsg, wParam, lParam, lRes, true);
        return lRes;
    }
};

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    DECLARE_WND_CLASS(NULL)

    HWND Create(HWND hWndParent, const RECT* rect = NULL, LPCWSTR szWindowName = NULL,
                DWORD dwStyle = 0, DWORD dwExStyle = 0, HMENU MenuOrID = NULL,
                LPVOID lpCreateParam = NULL) {
        return this->CreateOfClass(T::GetWndClassInfo(), hWndParent, rect, szWindowName, T::GetWndStyle(dwStyle),
                                   T::GetWndExStyle(dwExStyle), MenuOrID, lpCreateParam);
    }
};

// A dialog from the template T::IDD in the resource module, modal or modeless.
template <class T, class TBase = CWindow>
class CDialogImpl : public TBase, public CMessageMap {
public:
    const MSG* m_pCurrentMsg = NULL;
    BOOL m_bWindowGone = FALSE;
    BOOL m_bModal = FALSE;

    virtual ~CDialogImpl() {}

    INT_PTR DoModal(HWND hWndParent = ::GetActiveWindow(), LPARAM dwInitParam = 0) {
        m_bModal = TRUE;
        detail::CreatingObject() = this;
        // Returns after the dialog has closed, with the value given to EndDialog, or -1 if the
        // dialog could not be created.
        INT_PTR r = ::DialogBoxParamW(_AtlGetResourceInstance(), MAKEINTRESOURCEW(T::IDD),
                                      hWndParent, &CDialogImpl::StartDialogProc, dwInitParam);
        detail::CreatingObject() = NULL;
        return r;
    }
    HWND Create(HWND hWndParent, LPARAM dwInitParam = 0) {
        // A modeless dialog outlasts this call, so the object must stay alive until OnFinalMessage
        // reports that the window is gone.
        m_bModal = FALSE;
        detail::CreatingObject() = this;
        HWND h = ::CreateDialogParamW(_AtlGetResourceInstance(), MAKEINTRESOURCEW(T::IDD),
                                      hWndParent, &CDialogImpl::StartDialogProc, dwInitParam);
        detail::CreatingObject() = NULL;
        return h;
    }
    BOOL EndDialog(int nRetCode) {
        // A modal loop ends through ::EndDialog, which hands nRetCode to DoModal. A modeless
        // dialog has no such caller, so it is destroyed and nRetCode is not used.
        if (m_bModal) return ::EndDialog(this->m_hWnd, nRetCode);
        return ::DestroyWindow(this->m_hWnd);
    }
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

    static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        // The procedure goes into DWLP_DLGPROC because the window procedure slot belongs to the
        // system's dialog class, whose own handling must stay in place.
        if (!detail::AttachCreatingObject<CDialogImpl>(hWnd, DWLP_DLGPROC, (LONG_PTR)&CDialogImpl::DialogProc)) {
            return FALSE;
        }
        return DialogProc(hWnd, uMsg, wParam, lParam);
    }

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        CDialogImpl* self = (CDialogImpl*)::GetPropW(hWnd, detail::ThisPropName());
        if (self == NULL) return FALSE;
        LRESULT lRes = 0;
        // No DefWindowProc here: returning FALSE tells the dialog manager to do its own default
        // handling.
        BOOL handled = detail::RouteToMap(self, hWnd, uMsg, wParam, lParam, lRes, false);
        if (!handled) return FALSE;
        // These answer through the procedure's result, every other one through DWLP_MSGRESULT.
        switch (uMsg) {
        // For the WM_CTLCOLOR messages the result is a brush, and for WM_INITDIALOG non-zero asks
        // the system to set the default focus. A handler's 0 is therefore returned as FALSE even
        // though it took the message.
        case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_INITDIALOG:
        case WM_QUERYDRAGICON: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
            return (INT_PTR)lRes;
        }
        ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, lRes);
        // The result slot is written after the handler has finished, since a nested message to the
        // same dialog may have overwritten it. TRUE makes the dialog manager use that value.
        return TRUE;
    }
};

}  // namespace ATL
