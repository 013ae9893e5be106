// Frame windows with an accelerator table, and the update-UI helper for menu item states.
#pragma once

#include <atlwin.h>
#include <map>

namespace ATL {

// The record is a function-local static, so a class using the macro has one of its own and
// registers once. A null WndClassName is replaced by a generated name in CWndClassInfo::Register.
#define DECLARE_FRAME_WND_CLASS(WndClassName, uCommonResourceID)                         \
    static ATL::CWndClassInfo& GetWndClassInfo() {                                       \
        static ATL::CWndClassInfo wc = {                                                 \
            {sizeof(WNDCLASSEXW), 0, NULL, 0, 0, NULL, NULL, NULL,                       \
             (HBRUSH)(INT_PTR)(COLOR_WINDOW + 1), NULL, WndClassName, NULL},             \
            (LPCWSTR)IDC_ARROW, uCommonResourceID, 0, {0}};                              \
        return wc;                                                                       \
    }

// T is the deriving class; calls through T:: pick up its own class info and styles without virtual
// functions.
template <class T, class TBase = CWindow, class TWinTraits = CFrameWinTraits>
class CFrameWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    typedef CFrameWindowImpl<T, TBase, TWinTraits> thisClass;
    HACCEL m_hAccel = NULL;

    DECLARE_FRAME_WND_CLASS(NULL, 0)

    ~CFrameWindowImpl() {
        if (m_hAccel != NULL) ::DestroyAcceleratorTable(m_hAccel);
    }

    // The accelerators come from the resource that shares the class's common id.
    HWND CreateEx(HWND hWndParent = NULL, const RECT* rect = NULL, DWORD dwStyle = 0,
                  DWORD dwExStyle = 0, LPVOID lpCreateParam = NULL) {
        UINT resId = T::GetWndClassInfo().m_uCommonResourceID;
        // An id of 0 means no accelerators. A table loaded earlier through LoadAccelerators is
        // kept, not replaced.
        if (resId != 0 && m_hAccel == NULL) {
            m_hAccel = ::LoadAcceleratorsW(_AtlGetResourceInstance(), MAKEINTRESOURCEW(resId));
        }
        return Create(hWndParent, rect, NULL, dwStyle, dwExStyle, NULL, lpCreateParam);
    }

    HWND Create(HWND hWndParent = NULL, const RECT* rect = NULL, LPCWSTR szWindowName = NULL,
                DWORD dwStyle = 0, DWORD dwExStyle = 0, HMENU hMenu = NULL,
                LPVOID lpCreateParam = NULL) {
        return this->CreateOfClass(T::GetWndClassInfo(), hWndParent, rect, szWindowName, T::GetWndStyle(dwStyle),
                                   T::GetWndExStyle(dwExStyle), hMenu, lpCreateParam);
    }

    BOOL LoadAccelerators(UINT resId) {
        // The old table goes first, so a failed load leaves the frame with no accelerators and
        // returns FALSE.
        if (m_hAccel != NULL) ::DestroyAcceleratorTable(m_hAccel);
        m_hAccel = ::LoadAcceleratorsW(_AtlGetResourceInstance(), MAKEINTRESOURCEW(resId));
        return m_hAccel != NULL;
    }

    // Frames call this from their message filter.
    BOOL PreTranslateMessage(MSG* pMsg) {
        // A matching key becomes a command message sent to this frame; when the filter passes TRUE
        // on, CMessageLoop::Run skips translating and dispatching the key.
        if (m_hAccel != NULL && ::TranslateAcceleratorW(this->m_hWnd, m_hAccel, pMsg)) return TRUE;
        return FALSE;
    }

    // A derived frame with its own message map overrides this one, so it must chain here with
    // CHAIN_MSG_MAP for OnDestroy to run.
    BEGIN_MSG_MAP(thisClass)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // A top-level frame ends its thread's loop with exit code 1.
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        // WS_OVERLAPPED is 0, so a top-level frame is recognised by lacking the bits of both other
        // kinds.
        if ((this->GetStyle() & (WS_CHILD | WS_POPUP)) == 0) ::PostQuitMessage(1);
        bHandled = FALSE;
        return 1;
    }
};

// A frame lists the command items it manages between these; the states live in CUpdateUI.
#define BEGIN_UPDATE_UI_MAP(thisClass)
// Expands to nothing: CUpdateUI tracks an item from the first UIEnable or UISetCheck call for its
// id.
#define UPDATE_ELEMENT(nID, wType)
#define END_UPDATE_UI_MAP()

// Enabled and checked states of command items, applied to the frame's menu when it opens.
template <class T>
class CUpdateUI {
public:
    BOOL UIEnable(int nID, BOOL bEnable) {
        // Indexing creates a missing entry with the defaults, enabled and unchecked, so
        // UISetCheck(5, 1) on a new id leaves item 5 enabled.
        m_state[nID].enabled = bEnable;
        Apply(nID);
        return TRUE;
    }
    BOOL UISetCheck(int nID, int nCheck) {
        m_state[nID].checked = nCheck;
        Apply(nID);
        return TRUE;
    }
    BOOL UIIsEnabled(int nID) const {
        auto it = m_state.find(nID);
        return it == m_state.end() ? TRUE : it->second.enabled;
    }
    int UIGetCheck(int nID) const {
        auto it = m_state.find(nID);
        return it == m_state.end() ? 0 : it->second.checked;
    }

    BEGIN_MSG_MAP(CUpdateUI<T>)
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
    END_MSG_MAP()

    LRESULT OnInitMenuPopup(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
        bHandled = FALSE;
        HMENU menu = (HMENU)wParam;
        // The whole map is applied to whichever popup opens; ids that the popup does not contain
        // are ignored by the menu calls.
        for (auto& s : m_state) ApplyTo(menu, s.first, s.second);
        return 0;
    }

private:
    struct State { BOOL enabled = TRUE; int checked = 0; };
    std::map<int, State> m_state;

    void Apply(int nID) {
        T* self = static_cast<T*>(this);
        // Before the window exists the state is just recorded; OnInitMenuPopup applies it later.
        if (self->m_hWnd == NULL) return;
        HMENU menu = ::GetMenu(self->m_hWnd);
        if (menu != NULL) ApplyTo(menu, nID, m_state[nID]);
    }
    static void ApplyTo(HMENU menu, int nID, const State& s) {
        ::EnableMenuItem(menu, nID, MF_BYCOMMAND | (s.enabled ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(menu, nID, MF_BYCOMMAND | (s.checked ? MF_CHECKED : MF_UNCHECKED));
    }
};

}  // namespace ATL
