/*
 * Turns an ordinary window into the host of a tree of windowless controls. Attach builds the tree
 * from XML, stores the host on the window and subclasses it; from then on HostWindowProc passes
 * messages through RouteMessage to Route, which picks a control by capture, hover or focus.
 * Controls are drawn back to front into a bitmap that is copied to the window or, for a layered
 * window, presented with its alpha. A callback may delete controls, which is why liveness is
 * tested again after calls into them. WM_NCDESTROY ends the life of the host.
 */
#include "duWindowHost.h"
#include "DirectUI.h"
#include "duAttributes.h"
#include "duDebug.h"
#include "duEdit.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duPlugin.h"
#include "duWindow.h"
#include "duWindowManager.h"
#include "duZorderList.h"
#include <commctrl.h>
#include <algorithm>
#include <queue>
#include <stdio.h>
#include <vector>

namespace {

const wchar_t kHostProperty[] = L"SYSPLUGIN";

// Liveness has to be tested first, because IsDisable is called through the pointer.
bool Usable(duPlugin* c) { return IsPluginAlive(c) && !c->IsDisable(); }

int NotifyCodeFor(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: return DUM_MOUSELDOWN;
    case WM_LBUTTONUP: return DUM_MOUSELUP;
    case WM_RBUTTONDOWN: return DUM_MOUSERDOWN;
    case WM_RBUTTONUP: return DUM_MOUSERUP;
    case WM_LBUTTONDBLCLK: return DUM_MOUSEDBCLICK;
    case WM_MOUSEHOVER: return DUM_MOUSEHOVER;
    default: return 0;
    }
}

// Controls of a list, top layer first, each layer from its last control to its first.
std::vector<duPlugin*> TopDown(const duZorderList* list)
{
    // The result is a copy, so a loop over it survives changes to the list, though its pointers
    // may go stale on the way.
    std::vector<duPlugin*> out;
    if (!list)
        return out;
    for (int l = 0; l < list->GetLayerCount(); ++l)
        for (int i = list->GetLayerSize(l) - 1; i >= 0; --i)
            out.push_back(list->GetPlugin(l, i));
    return out;
}

// Paints in the reverse of TopDown, so the control that HitTest finds first is also the one drawn
// last. With two layers of two controls each, the order is layer 1 item 0, layer 1 item 1, layer 0
// item 0, layer 0 item 1.
void PaintList(duWindowHost* host, HDC dc, const duZorderList& list)
{
    for (int l = list.GetLayerCount() - 1; l >= 0; --l)
        for (int i = 0; i < list.GetLayerSize(l); ++i) {
            duPlugin* c = list.GetPlugin(l, i);
            if (!IsPluginShown(c))
                continue;
            RECT visible;
            GetPluginVisibleRect(c, &visible);
            host->PaintPlugin(dc, c, &visible);
        }
}

HBITMAP CreateClientDib(int width, int height, BYTE** bits)
{
    return CreateDib32(width, height, bits);
}

}  // namespace

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    duWindowHost* host = GetWindowHost(hwnd);
    // Messages can still arrive once WM_NCDESTROY handling has removed the host from the window.
    if (!host)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return host->RouteMessage(hwnd, message, wParam, lParam);
}

duWindowHost::duWindowHost(duWindowManager* manager)
    : m_tooltip(nullptr), m_focus(nullptr), m_hover(nullptr), m_capture(nullptr),
      m_zorder(nullptr), m_manager(manager), m_hwnd(nullptr), m_previous(nullptr),
      m_backBuffer(nullptr), m_caretBitmap(nullptr), m_caretTimer(NewTimerId()), m_caretX(0),
      m_caretY(0), m_caretShown(0), m_inSizeMove(0), m_routeDepth(0), m_destroyed(false)
{
    m_surfaceOrigin.x = m_surfaceOrigin.y = 0;

}

duWindowHost::~duWindowHost() {}

duPlugin* duWindowHost::GetRoot() const { return m_zorder ? m_zorder->GetRoot() : nullptr; }

// The cast holds because Attach refuses a root whose tag is not duwindow.
duWindow* duWindowHost::RootWindow() const
{
    duPlugin* root = GetRoot();
    return IsPluginAlive(root) ? static_cast<duWindow*>(root) : nullptr;
}

// Returns 1 on success, and 0 for a null argument, a window that already has a host, or a root of
// the wrong type. These checks come before the window is changed, so a refusal leaves it as it
// was.
int duWindowHost::Attach(HWND hwnd, TiXmlElement* element)
{
    if (!hwnd || !element || GetWindowHost(hwnd))
        return 0;
    std::wstring tag = XmlTag(element);
    duPlugin* root = CreatePluginByType(tag.c_str());
    if (!root)
        return 0;
    if (!SameText(tag.c_str(), L"duwindow")) {
        root->Destroy();
        return 0;
    }
    AttachTypeInfo(root);
    // The host is tied to the window before loading, so code reached from LoadFromXml or OnCreate
    // can already find it.
    SetPropW(hwnd, kHostProperty, this);
    m_hwnd = hwnd;
    root->SetZorder(0);
    root->LoadFromXml(element, this);
    m_zorder = new duZorderList(root);
    std::vector<duPlugin*> order = TopDown(m_zorder);
    // Names are registered for the whole tree before the first OnCreate, so a control can look up
    // others from there.
    for (duPlugin* c : order)
        AddName(c);
    // An OnCreate may delete a control that comes later in the copied order.
    for (duPlugin* c : order)
        if (IsPluginAlive(c))
            c->OnCreate();
    ApplyWindowStyles();
    // Until this line messages go straight to the old procedure, which is kept for CallPrevious;
    // controls therefore see none before they are created.
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostWindowProc)));
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (duWindow* window = RootWindow())
        window->PlaceWindow();
    // The content of a layered window has to be supplied by the program, so the first picture is
    // pushed here instead of waiting for WM_PAINT.
    if (IsLayered()) {
        HDC dc = GetDC(hwnd);
        Paint(dc);
        ReleaseDC(hwnd, dc);
    }
    CreateToolTipWindow();
    return 1;
}

// Changed frame styles take effect only after a SetWindowPos call with SWP_FRAMECHANGED, which
// Attach makes next.
void duWindowHost::ApplyWindowStyles()
{
    // These bits belong to the window class, so other windows of that class get them too. Without
    // CS_DBLCLKS no double-click messages would arrive.
    SetClassLongPtrW(m_hwnd, GCL_STYLE,
                     GetClassLongPtrW(m_hwnd, GCL_STYLE) | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    // With caption and sizing frame gone, moving and resizing depend on duWindow::OnMouseLDown and
    // duWindow::HitTest.
    style = (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongPtrW(m_hwnd, GWL_STYLE, style);
    LONG_PTR ex = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
    ex &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, ex);
}

void duWindowHost::CreateToolTipWindow()
{
    m_tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (m_tooltip)
        ::SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT duWindowHost::CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The property doubles as the sign that the host is still attached, so it must stay set for as
    // long as the old procedure is to be reached.
    if (GetPropW(hwnd, kHostProperty) && m_previous)
        return CallWindowProcW(m_previous, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

duPlugin* duWindowHost::HitTest(int x, int y)
{
    POINT pt = {x, y};
    for (duPlugin* c : TopDown(m_zorder)) {
        if (!IsPluginShown(c))
            continue;
        RECT r, visible;
        c->GetRect(&r);
        GetPluginVisibleRect(c, &visible);
        // Both rectangles must contain the point, so a part of the control that lies outside its
        // visible rectangle is not hit.
        if (PtInRect(&r, pt) && PtInRect(&visible, pt))
            return c;
    }
    return nullptr;
}

// One mouse call to a live, enabled control, then its notification while it lives.
void duWindowHost::MouseCall(duPlugin* c, UINT message, int x, int y)
{
    if (!Usable(c))
        return;
    int code = 0;
    // Cases that break share the notification at the end. A move is passed on without one, while
    // leave and enter send their own, leave with zeros in place of the point.
    switch (message) {
    case WM_MOUSEMOVE: c->OnMouseMove(x, y); return;
    case WM_LBUTTONDOWN: c->OnMouseLDown(x, y); break;
    case WM_LBUTTONUP: c->OnMouseLUp(x, y); break;
    case WM_RBUTTONDOWN: c->OnMouseRDown(x, y); break;
    case WM_RBUTTONUP: c->OnMouseRUp(x, y); break;
    case WM_LBUTTONDBLCLK: c->OnMouseDbClick(x, y); break;
    case WM_MOUSEHOVER: c->OnMouseHover(x, y); break;
    case WM_MOUSELEAVE:
        c->OnMouseLeave(x, y);
        if (IsPluginAlive(c))
            NotifyUser(c, DUM_MOUSELEAVE, 0, 0);
        return;
    case 0:  // mouse in
        c->OnMouseIn(x, y);
        if (IsPluginAlive(c))
            NotifyUser(c, DUM_MOUSEIN, x, y);
        return;
    default: return;
    }
    // The callback may have deleted the control, so it is tested again before the notification
    // uses it.
    code = NotifyCodeFor(message);
    if (code && IsPluginAlive(c))
        NotifyUser(c, code, x, y);
}

void duWindowHost::UpdateHover(int x, int y)
{
    duPlugin* found = HitTest(x, y);
    // When no control is hit, the previous hover is kept and no leave call is made.
    if (found && found != m_hover) {
        duPlugin* old = m_hover;
        // The new hover is stored before the leave call, so code run from OnMouseLeave already
        // sees the control being entered.
        m_hover = found;
        if (IsPluginAlive(old))
            MouseCall(old, WM_MOUSELEAVE, x, y);
        // The leave handler may have deleted the control about to be entered.
        if (IsPluginAlive(found))
            MouseCall(found, 0, x, y);
    }
}

// A result of true means the message is finished and *result is set; false sends it on through
// normal routing with *result untouched.
bool duWindowHost::HandleCapture(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                 HWND hwnd)
{
    // Another window can take the mouse without m_capture changing, so the system is asked as
    // well.
    if (!m_capture || ::GetCapture() != hwnd)
        return false;
    if (!IsPluginAlive(m_capture)) {
        m_capture = nullptr;
        return false;
    }
    // During capture the pointer may be left of or above the window. The cast keeps the sign: a
    // low word of 0xFFFB is -5, not 65531.
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        MouseCall(m_capture, message, x, y);
        break;
    // Other mouse messages, the wheel among them, reach no control during capture but still go to
    // the previous procedure.
    default:
        break;
    }
    *result = CallPrevious(hwnd, message, wParam, lParam);
    return true;
}

// Handlers can send messages to this same window, so calls nest and m_routeDepth counts them. The
// host must have been created with new, because it deletes itself here.
LRESULT duWindowHost::RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_routeDepth;
    LRESULT result = m_destroyed ? DefWindowProcW(hwnd, message, wParam, lParam)
                                 : Route(hwnd, message, wParam, lParam);
    // Only the outermost call deletes the host, since outer frames still use its members. If
    // WM_NCDESTROY arrives at depth 2, the inner call drops the depth to 1 and returns, and the
    // outer one reaches 0 and deletes.
    if (--m_routeDepth == 0 && m_destroyed)
        delete this;
    // The result is a local variable, so it can be read after the deletion.
    return result;
}

LRESULT duWindowHost::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool mouse = message >= WM_MOUSEFIRST && message <= 0x20D;
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so they are
    // converted before hit testing.
    if (message == WM_MOUSEWHEEL) {
        POINT pt = {x, y};
        ScreenToClient(hwnd, &pt);
        x = pt.x;
        y = pt.y;
    }
    if (mouse) {
        // The system drops a tracking request once it has delivered the hover or leave message, so
        // the request is renewed with each mouse message.
        TRACKMOUSEEVENT track = {sizeof track, TME_HOVER | TME_LEAVE, hwnd, 200};
        _TrackMouseEvent(&track);
        LRESULT captured;
        if (HandleCapture(message, wParam, lParam, &captured, hwnd))
            return captured;
    }
    // Hooks may add or remove hooks while they run, so the loop uses a copy and tests each control
    // just before its call. Mouse messages taken by capture have already returned and do not get
    // here.
    std::vector<duPlugin*> hooks(m_hooks.begin(), m_hooks.end());
    for (duPlugin* h : hooks)
        if (Usable(h))
            h->OnHookMessage(hwnd, message, wParam, lParam);
    if (mouse) {
        if (m_tooltip) {
            MSG msg = {hwnd, message, wParam, lParam, 0, {x, y}};
            SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        // A click, too, first updates the hover and gives the hovered control a move, so the
        // button handling below works with the control now under the pointer.
        UpdateHover(x, y);
        MouseCall(m_hover, WM_MOUSEMOVE, x, y);
    }
    switch (message) {
    case WM_PAINT: {
        // A nonzero wParam is used as the device context to draw into. Otherwise BeginPaint
        // supplies one and validates the update region, without which WM_PAINT would keep coming.
        if (wParam) {
            Paint(reinterpret_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(dc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint covers the whole client area from a bitmap, so erasing first would only cause
        // flicker; nonzero reports the background as done.
        return 1;
    case WM_SETCURSOR: {
        // The low word is the hit code, which for a resize border comes from the WM_NCHITTEST
        // answer below.
        switch (LOWORD(lParam)) {
        case HTLEFT:
        case HTRIGHT: ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE)); return 0;
        case HTTOP:
        case HTBOTTOM: ::SetCursor(LoadCursorW(nullptr, IDC_SIZENS)); return 0;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: ::SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE)); return 0;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: ::SetCursor(LoadCursorW(nullptr, IDC_SIZENESW)); return 0;
        }
        if (!IsPluginAlive(m_hover))
            return 0;
        if (m_hover->IsDisable()) {
            ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return 1;
        }
        return m_hover->OnSetCursor();
    }
    case WM_GETMINMAXINFO:
        if (duWindow* window = RootWindow()) {
            window->GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // A move or a change of stacking alone leaves the layout as it is.
        if (pos->flags & SWP_NOSIZE)
            return CallPrevious(hwnd, message, wParam, lParam);
        duWindow* window = RootWindow();
        if (window) {
            RECT client;
            GetClientRect(hwnd, &client);
            // The controls take the new size before painting or shaping, as both depend on their
            // rectangles.
            window->SetRect(&client);
            window->Resize(nullptr);
            // A layered window gets its outline from the alpha of its pixels, so the region is
            // applied only to the other kind.
            if (IsLayered()) {
                HDC dc = GetDC(hwnd);
                Paint(dc);
                ReleaseDC(hwnd, dc);
            } else {
                window->ApplyRegion();
            }
        }
        break;
    }
    case WM_NCDESTROY: {
        // The previous procedure is called while the property is still set, because CallPrevious
        // would otherwise skip it. After that the controls are released, and m_destroyed leaves
        // the deletion of the host itself to RouteMessage.
        LRESULT result = CallPrevious(hwnd, message, wParam, lParam);
        RemovePropW(hwnd, kHostProperty);
        if (m_manager)
            m_manager->RemoveWindow(hwnd);
        Destroy();
        m_destroyed = true;
        return result;
    }
    case WM_NCHITTEST:
        if (duWindow* window = RootWindow())
            return window->HitTest(x, y);
        return HTCLIENT;
    case WM_NCACTIVATE:
        if (duPlugin* root = RootWindow()) {
            root->SetState(wParam ? DU_STATE_NORMALALL : DU_STATE_CHECKEDALL);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case WM_GETDLGCODE:
        // In a dialog this keeps Tab and the arrow keys coming as WM_KEYDOWN; otherwise the dialog
        // manager would use them up and NextTabStop would not run.
        return DLGC_WANTALLKEYS;
    case WM_NCLBUTTONDOWN:
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
            // HTLEFT is 10 and HTBOTTOMRIGHT is 17, so the border becomes SC_SIZE + 1 to SC_SIZE +
            // 8, which starts sizing from that side or corner.
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - 9), lParam);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // The focus moves first, so the newly focused control is the one that receives this key.
        if (wParam == VK_TAB)
            NextTabStop();
        if (Usable(m_focus))
            m_focus->OnKeyDown(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP:
        if (Usable(m_focus))
            m_focus->OnKeyUp(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_COMMAND:
        // A child edit window has taken the keyboard focus, so the control that had it here loses
        // it to the root.
        if (HIWORD(wParam) == EN_SETFOCUS)
            FocusPlugin(GetRoot(), 1);
        break;
    case WM_TIMER:
        // The caret timer shares the id space of the window with the timers of the controls, so it
        // is told apart first. Its tick still goes on to the previous procedure, while a tick for
        // a control ends here.
        if (static_cast<int>(wParam) == m_caretTimer) {
            BlinkCaret();
        } else if (duPlugin* owner = GetTimerOwner(static_cast<int>(wParam))) {
            owner->OnTimer(static_cast<int>(wParam));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        // A window of this class does not take the keyboard focus when clicked, so the focus stays
        // where it was.
        if (lstrcmpW(cls, L"dulibMenuClass") != 0)
            ::SetFocus(hwnd);
        // The click handler may change m_hover, so the clicked control is remembered for the focus
        // change. A click on the root leaves the focus alone.
        duPlugin* hover = m_hover;
        MouseCall(hover, message, x, y);
        if (IsPluginAlive(hover) && hover != m_focus && hover != GetRoot())
            FocusPlugin(hover, 1);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        MouseCall(m_hover, message, x, y);
        break;
    case WM_MOUSEWHEEL:
        // The wheel goes to the focused control, not to the one under the pointer. The cast keeps
        // the sign of the turn: one notch back is -120 rather than 65416. The last two arguments
        // are the unconverted screen coordinates.
        if (Usable(m_focus))
            m_focus->OnMouseWheel(static_cast<short>(LOWORD(wParam)),
                                  static_cast<short>(HIWORD(wParam)), static_cast<short>(LOWORD(lParam)),
                                  static_cast<short>(HIWORD(lParam)));
        break;
    case WM_ENTERSIZEMOVE:
        // BlinkCaret draws nothing while this is set.
        m_inSizeMove = 1;
        break;
    case WM_EXITSIZEMOVE:
        m_inSizeMove = 0;
        break;
    case WM_MOUSEHOVER:
        // Hover and leave messages lie outside the mouse range tested at the top, so HandleCapture
        // has not seen them and capture is checked again.
        if (m_capture && ::GetCapture() == hwnd) {
            MouseCall(m_capture, WM_MOUSEHOVER, x, y);
            return CallPrevious(hwnd, message, wParam, lParam);
        }
        MouseCall(m_hover, WM_MOUSEHOVER, x, y);
        break;
    case WM_MOUSELEAVE:
        if (m_capture && ::GetCapture() == hwnd) {
            MouseCall(m_capture, WM_MOUSELEAVE, x, y);
            return CallPrevious(hwnd, message, wParam, lParam);
        }
        MouseCall(m_hover, WM_MOUSELEAVE, x, y);
        // With the root as hover, coming back onto a child control counts as a change and triggers
        // its enter call.
        m_hover = GetRoot();
        break;
    default:
        break;
    }
    return CallPrevious(hwnd, message, wParam, lParam);
}

// Clears the flag of one control and informs it, but leaves m_focus to the caller.
void duWindowHost::LoseFocus(duPlugin* control, duPlugin* next)
{
    if (!IsPluginAlive(control))
        return;
    control->SetFocus(0);
    NotifyUser(control, DUM_KILLFOCUS, 0, 0);
    // The notification may have deleted the control.
    if (IsPluginAlive(control)) {
        control->OnKillFocus(next);
        ::RedrawPlugin(control, 1);
    }
}

// With give set the focus moves to the control; without it the control hands the focus back to the
// root. A dead or disabled control changes nothing either way.
void duWindowHost::FocusPlugin(duPlugin* control, int give)
{
    if (!Usable(control))
        return;
    if (give) {
        if (control == m_focus)
            return;
        duPlugin* old = m_focus;
        LoseFocus(old, control);
        if (IsPluginAlive(control)) {
            control->SetFocus(1);
            NotifyUser(control, DUM_SETFOCUS, 0, 0);
            if (IsPluginAlive(control)) {
                // The old control may have died in its own kill-focus handling, in which case null
                // is passed.
                control->OnSetFocus(IsPluginAlive(old) ? old : nullptr);
                ::RedrawPlugin(control, 1);
            }
        }
        // m_focus is written last, so the handlers called above still see the old value. If one of
        // them deleted the control, the root takes over.
        m_focus = IsPluginAlive(control) ? control : GetRoot();
        return;
    }
    duPlugin* root = GetRoot();
    // A control that does not have the focus has nothing to hand back, and the root has nobody to
    // hand it to.
    if (control != m_focus || control == root)
        return;
    LoseFocus(control, root);
    if (IsPluginAlive(root))
        root->SetFocus(1);
    m_focus = root;
}

// The window takes the system capture as well, because HandleCapture requires both. The earlier
// owner hears of its successor before m_capture changes, and is returned, or null if it is dead or
// there was none.
duPlugin* duWindowHost::SetCapture(duPlugin* control)
{
    ::SetCapture(m_hwnd);
    duPlugin* previous = IsPluginAlive(m_capture) ? m_capture : nullptr;
    if (previous)
        previous->OnCaptureChanged(control);
    m_capture = control;
    return previous;
}

int duWindowHost::ReleaseCapture(duPlugin* control)
{
    ::ReleaseCapture();
    // Null tells the control that nobody follows it; m_capture is cleared only after this call.
    if (IsPluginAlive(control))
        control->OnCaptureChanged(nullptr);
    m_capture = nullptr;
    return 1;
}

int duWindowHost::SetTimer(duPlugin* control, int id, int milliseconds)
{
    // Ids are shared by the whole window, so one in use is refused even to its owner; a new
    // interval needs KillTimer first.
    if (m_timers.count(id))
        return 0;
    m_timers[id] = control;
    ::SetTimer(m_hwnd, id, milliseconds, nullptr);
    return 1;
}

// The id alone decides which timer stops, and the control argument is ignored.
int duWindowHost::KillTimer(duPlugin*, int id)
{
    if (!m_timers.count(id))
        return 0;
    ::KillTimer(m_hwnd, id);
    m_timers.erase(id);
    return 1;
}

duPlugin* duWindowHost::GetTimerOwner(int id)
{
    std::map<int, duPlugin*>::iterator it = m_timers.find(id);
    if (it == m_timers.end())
        return nullptr;
    // DeletePlugin leaves timers alone, so one whose control has died is stopped here, on its next
    // tick.
    if (IsPluginAlive(it->second))
        return it->second;
    ::KillTimer(m_hwnd, id);
    m_timers.erase(it);
    return nullptr;
}

int duWindowHost::AddHook(duPlugin* control)
{
    // Each control is hooked at most once; a second call returns 0.
    if (!IsPluginAlive(control) || m_hooks.count(control))
        return 0;
    m_hooks.insert(control);
    return 1;
}

// Erasing from a set reports how many entries went, so the result is 1 or 0.
int duWindowHost::RemoveHook(duPlugin* control) { return static_cast<int>(m_hooks.erase(control)); }

duPlugin* duWindowHost::FindPlugin(LPCWSTR name)
{
    if (!name)
        return nullptr;
    std::map<std::wstring, duPlugin*>::iterator it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

int duWindowHost::AddName(duPlugin* control)
{
    if (!control)
        return 0;
    std::wstring name = control->GetName();
    if (name.empty())
        return 0;  // unnamed controls cannot be looked up, and are not duplicates of each other
    // The first control with a name keeps it. Attach registers from front to back, so of two equal
    // names the one nearer the front is found.
    if (m_names.count(name)) {
        DebugTrace(L"error: [%s] is repeated\n", name.c_str());
        return 0;
    }
    m_names[name] = control;
    return 1;
}

int duWindowHost::RemoveName(duPlugin* control)
{
    std::map<std::wstring, duPlugin*>::iterator it = m_names.find(control->GetName());
    // A control with a repeated name was never registered, so removing it must not take away the
    // entry of the first one.
    if (it == m_names.end() || it->second != control)
        return 0;
    m_names.erase(it);
    return 1;
}

void duWindowHost::NextTabStop()
{
    std::vector<duPlugin*> stops;
    for (duPlugin* c : TopDown(m_zorder))
        if (IsPluginShown(c) && c->GetTabOrder() > 0)
            stops.push_back(c);
    if (stops.empty())
        return;
    // The stable sort keeps controls with equal tab orders in front-to-back order.
    std::stable_sort(stops.begin(), stops.end(), [](duPlugin* a, duPlugin* b) {
        return a->GetTabOrder() < b->GetTabOrder();
    });
    std::vector<duPlugin*>::iterator it = std::find(stops.begin(), stops.end(), m_focus);
    // The end wraps to the start, and a focus outside the list also starts there: with orders 1, 2
    // and 5, Tab on 5 leads to 1.
    duPlugin* next = (it == stops.end() || it + 1 == stops.end()) ? stops.front() : *(it + 1);
    FocusPlugin(next, 1);
}

// Registers a new control and its descendants, parents before children, and then calls OnCreate on
// them.
void duWindowHost::AddSubtree(duPlugin* top, int index)
{
    std::vector<duPlugin*> order;
    std::queue<duPlugin*> pending;
    pending.push(top);
    while (!pending.empty()) {
        duPlugin* c = pending.front();
        pending.pop();
        order.push_back(c);
        for (duPlugin* child = c->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push(child);
    }
    for (duPlugin* c : order) {
        wchar_t name[160];
        // The index keeps copies of one template apart: "item" with index 3 becomes "item3". It is
        // added before AddName, since the lookup uses the name as it is then.
        _snwprintf(name, 159, L"%s%d", c->GetName(), index);
        // On truncation _snwprintf writes no terminator, so the last element is set by hand.
        name[159] = 0;
        c->SetName(name);
        m_zorder->Insert(c);
        AddName(c);
        AddLivePlugin(c);
    }
    // OnCreate waits until the whole subtree is registered, so a callback can look up its
    // neighbours.
    for (duPlugin* c : order)
        if (IsPluginAlive(c))
            c->OnCreate();
}

// Builds a control from the XML element of the template and links it under parent, behind after,
// or as first child if after is null. Returns null when the template or parent is dead, the
// template has no element, or creation or loading fails.
duPlugin* duWindowHost::CreateFromTemplate(duPlugin* templateControl, duPlugin* parent,
                                           duPlugin* after, int index)
{
    TiXmlElement* element = IsPluginAlive(templateControl) ? templateControl->GetXmlElement() : nullptr;
    if (!element || !IsPluginAlive(parent))
        return nullptr;
    duPlugin* control = CreatePluginByType(XmlTag(element).c_str());
    if (!control)
        return nullptr;
    AttachTypeInfo(control);
    control->SetParent(parent);
    if (!control->LoadFromXml(element, this)) {
        control->Destroy();
        return nullptr;
    }
    // OnCreate runs inside this call, before the new control is linked among the children of its
    // parent.
    AddSubtree(control, index);
    // The given sibling has to be a child of parent, as the end of that child list is updated
    // here. Inserting N behind A in A, B gives A, N, B; behind B, N becomes the last child.
    if (after) {
        duPlugin* next = after->GetNextSibling();
        control->SetPreSibling(after);
        control->SetNextSibling(next);
        after->SetNextSibling(control);
        if (next)
            next->SetPreSibling(control);
        else
            parent->SetLastChild(control);
    } else {
        duPlugin* first = parent->GetFirstChild();
        control->SetNextSibling(first);
        control->SetPreSibling(nullptr);
        // In an empty parent the new control becomes both first and last child.
        if (first)
            first->SetPreSibling(control);
        else
            parent->SetLastChild(control);
        parent->SetFirstChild(control);
    }
    return control;
}

int duWindowHost::DeletePlugin(duPlugin* control)
{
    if (!IsPluginAlive(control) || control == GetRoot())
        return 0;
    // The subtree is collected before the first control is destroyed, because the walk needs the
    // child and sibling links. Parents hear of each loss while the child still exists.
    std::vector<duPlugin*> order;
    std::queue<duPlugin*> pending;
    pending.push(control);
    while (!pending.empty()) {
        duPlugin* c = pending.front();
        pending.pop();
        order.push_back(c);
        if (IsPluginAlive(c->GetParent()))
            c->GetParent()->OnChildDelete(c);
        for (duPlugin* child = c->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push(child);
    }
    // Only the top control is unlinked, as the links inside the subtree go with it. Removing B
    // from A, B, C joins A and C; removing a sole child leaves the parent with two nulls.
    duPlugin* parent = control->GetParent();
    duPlugin* prev = control->GetPreSibling();
    duPlugin* next = control->GetNextSibling();
    if (prev)
        prev->SetNextSibling(next);
    if (next)
        next->SetPreSibling(prev);
    if (parent) {
        if (parent->GetFirstChild() == control)
            parent->SetFirstChild(next);
        if (parent->GetLastChild() == control)
            parent->SetLastChild(prev);
    }
    // The pointers kept by the host are cleared before Destroy. RemoveName reads the name from the
    // control, so it too has to come first.
    for (duPlugin* c : order) {
        if (m_focus == c)
            m_focus = nullptr;
        if (m_hover == c)
            m_hover = nullptr;
        if (m_capture == c) {
            ::ReleaseCapture();
            c->OnCaptureChanged(nullptr);
            m_capture = nullptr;
        }
        m_zorder->Remove(c);
        RemoveName(c);
        m_hooks.erase(c);
        RemoveLivePlugin(c);
        c->Destroy();
    }
    return 0;
}

int duWindowHost::DispatchHostCode(duPlugin* control, int code, WPARAM wParam, LPARAM lParam)
{
    if (!IsPluginAlive(control))
        return 0;
    // For these two codes wParam carries the child pointer, and for DUH_CHILDSHOW lParam carries
    // the show flag. Other codes are ignored but still return 1.
    if (code == DUH_CHILDRESIZE)
        control->OnChildResize(reinterpret_cast<duPlugin*>(wParam));
    else if (code == DUH_CHILDSHOW)
        control->OnChildShow(reinterpret_cast<duPlugin*>(wParam), static_cast<int>(lParam));
    return 1;
}

int duWindowHost::CallScriptHandler(duPlugin* control, int code, int wParam, int lParam)
{
    duPlugin* root = GetRoot();
    if (!IsPluginAlive(control) || !m_zorder || !m_manager || !IsPluginAlive(root))
        return 0;
    // The result is dereferenced at once, so an unknown code has to give an empty string, not
    // null.
    LPCWSTR event = NotifyEventName(code);
    if (!*event)
        return 0;  // codes without an event name have no handler
    wchar_t name[512];
    // The handler is found by name: root "main", control "ok" and an event named "click" give
    // "main_ok_click".
    _snwprintf(name, 511, L"%s_%s_%s", root->GetName(), control->GetName(), event);
    name[511] = 0;
    VARIANT args[3];
    for (VARIANT& v : args)
        VariantInit(&v);
    // The arguments are stored last first, the order that DISPPARAMS uses. The control goes in
    // without AddRef and no VariantClear follows, so the array only borrows it.
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = control;
    args[1].vt = VT_I4;
    args[1].lVal = wParam;
    args[0].vt = VT_I4;
    args[0].lVal = lParam;
    return m_manager->CallFunction(name, 3, args);
}

void duWindowHost::ShowToolTip(LPCWSTR text)
{
    if (!m_tooltip || !text || !*text)
        return;
    TOOLINFOW info = {};
    // Older common controls refuse the full structure size but accept this smaller one.
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    info.hwnd = m_hwnd;
    info.hinst = GetModuleHandleW(nullptr);
    info.lpszText = const_cast<LPWSTR>(text);
    LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    // For a child of the desktop the tip is tracked: it is placed by hand, 15 pixels right of and
    // below the pointer, and switched on explicitly. Other windows register their client area as
    // the tool and let the control place the tip.
    if ((style & WS_CHILD) && GetParent(m_hwnd) == GetDesktopWindow()) {
        info.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        info.uId = 0;
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        POINT pt;
        GetCursorPos(&pt);
        SendMessageW(m_tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 15, pt.y + 15));
        SendMessageW(m_tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    } else {
        info.uFlags = 0;
        info.uId = 1;
        GetClientRect(m_hwnd, &info.rect);
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageW(m_tooltip, TTM_POPUP, 0, 0);
    }
}

void duWindowHost::HideToolTip()
{
    if (!m_tooltip)
        return;
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    info.hwnd = m_hwnd;
    LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    bool tracking = (style & WS_CHILD) && GetParent(m_hwnd) == GetDesktopWindow();
    // A tool is identified by window and id together, so this repeats the choice made in
    // ShowToolTip; with the other id the tool would not be found.
    info.uId = tracking ? 0 : 1;
    // A tracked tip stays up until it is switched off by message.
    if (tracking)
        SendMessageW(m_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// The style is read from the window on each call, so a change made after creation counts at once.
int duWindowHost::IsLayered()
{
    return m_hwnd && IsWindow(m_hwnd) && (GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)
               ? 1
               : 0;
}

int duWindowHost::CreateCaret(int width, int height)
{
    // The system caret is drawn on the window itself, which does not work for a layered one. There
    // a bitmap takes its place and BlinkCaret blends it in.
    if (!IsLayered())
        return ::CreateCaret(m_hwnd, nullptr, width, height);
    if (m_caretBitmap)
        DeleteObject(m_caretBitmap);
    BYTE* bits = nullptr;
    m_caretBitmap = CreateDib32(width, height, &bits);
    // The member is null after a failure, and SetCaretPos and BlinkCaret both test for that.
    if (!m_caretBitmap)
        return 0;
    // The high byte of each pixel is its alpha; with zero there the caret would blend to nothing.
    for (int i = 0; i < width * height; ++i)
        reinterpret_cast<DWORD*>(bits)[i] = 0xFF000000;
    return 1;
}

void duWindowHost::DestroyCaret()
{
    if (!IsLayered()) {
        ::DestroyCaret();
        return;
    }
    if (m_caretBitmap)
        DeleteObject(m_caretBitmap);
    m_caretBitmap = nullptr;
}

void duWindowHost::ShowCaret()
{
    // A layered window blinks its caret by timer at the system rate, and the ticks reach
    // BlinkCaret through WM_TIMER.
    if (!IsLayered())
        ::ShowCaret(m_hwnd);
    else
        ::SetTimer(m_hwnd, m_caretTimer, GetCaretBlinkTime(), nullptr);
}

void duWindowHost::HideCaret()
{
    if (!IsLayered())
        ::HideCaret(m_hwnd);
    else
        ::KillTimer(m_hwnd, m_caretTimer);
}

int duWindowHost::SetCaretPos(int x, int y)
{
    if (!IsLayered())
        return ::SetCaretPos(x, y);
    if (!m_caretBitmap)
        return 0;
    m_caretX = x;
    m_caretY = y;
    // Marking the caret as not shown makes the next call draw it, so it appears at the new place
    // at once. The picture starts from the back buffer, so the caret at the old place disappears.
    m_caretShown = 0;
    BlinkCaret();
    return 1;
}

void duWindowHost::Present(HDC dc, HDC source)
{
    // Position and size are read from the window and handed back unchanged, so presenting neither
    // moves nor resizes it.
    RECT wr;
    GetWindowRect(m_hwnd, &wr);
    POINT pos = {wr.left, wr.top};
    SIZE size = {RectWidth(wr), RectHeight(wr)};
    POINT origin = {0, 0};
    // A constant alpha of 255 leaves the alpha of each pixel alone in charge; colours are expected
    // to be multiplied by it already.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_hwnd, dc, &pos, &size, source, &origin, 0, &blend, ULW_ALPHA);
}

// Each call switches between two pictures: the plain back buffer, and a copy of it with the caret
// blended in. The back buffer itself never receives the caret here, so the plain picture can be
// restored.
void duWindowHost::BlinkCaret()
{
    // The system blinks its own caret, so a timer left running on a window that is not layered is
    // stopped.
    if (!IsLayered()) {
        ::KillTimer(m_hwnd, m_caretTimer);
        return;
    }
    if (m_inSizeMove || !m_backBuffer || !m_caretBitmap)
        return;
    HDC screen = GetDC(m_hwnd);
    HDC memory = CreateCompatibleDC(screen);
    if (m_caretShown) {
        HGDIOBJ old = SelectObject(memory, m_backBuffer);
        Present(screen, memory);
        SelectObject(memory, old);
        m_caretShown = 0;
    } else {
        BITMAP bm;
        GetObjectW(m_backBuffer, sizeof bm, &bm);
        BYTE* bits = nullptr;
        HBITMAP copy = CreateDib32(bm.bmWidth, bm.bmHeight, &bits);
        if (copy) {
            // Both bitmaps have the same size and four bytes per pixel, so rows need no padding
            // and one copy is enough: 100 by 50 takes 20000 bytes.
            memcpy(bits, bm.bmBits, static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
            HGDIOBJ old = SelectObject(memory, copy);
            HDC caret = CreateCompatibleDC(screen);
            HGDIOBJ oldCaret = SelectObject(caret, m_caretBitmap);
            BITMAP cb;
            GetObjectW(m_caretBitmap, sizeof cb, &cb);
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(memory, m_caretX, m_caretY, cb.bmWidth, cb.bmHeight, caret, 0, 0,
                       cb.bmWidth, cb.bmHeight, blend);
            // A bitmap still selected into a device context cannot be deleted, so the old objects
            // go back first.
            SelectObject(caret, oldCaret);
            DeleteDC(caret);
            Present(screen, memory);
            SelectObject(memory, old);
            DeleteObject(copy);
            // Set only when the copy could be made; after a failure the next tick tries again.
            m_caretShown = 1;
        }
    }
    DeleteDC(memory);
    ReleaseDC(m_hwnd, screen);
}

// After a change of skin the edits take their fonts again by name.
void duWindowHost::RefreshEditFonts()
{
    if (!m_zorder)
        return;
    // The cast to duEdit relies on the type name being "edit".
    for (duPlugin* c : TopDown(m_zorder))
        if (IsPluginAlive(c) && SameText(c->GetPluginType(), L"edit"))
            static_cast<duEdit*>(c)->UpdateFont();
}

void duWindowHost::ForgetHiddenControls()
{
    if (IsPluginAlive(m_focus) && !IsPluginShown(m_focus)) {
        duPlugin* f = m_focus;
        // The pointer is cleared before the callbacks, so code they reach no longer finds the
        // hidden control as focus.
        m_focus = nullptr;
        f->SetFocus(0);
        RECT r;
        f->GetRect(&r);
        // The point lies just outside the control, one pixel left and above: a rectangle starting
        // at (10, 20) gives (9, 19).
        f->OnMouseLeave(r.left - 1, r.top - 1);
    }
    if (IsPluginAlive(m_hover) && !IsPluginShown(m_hover)) {
        duPlugin* h = m_hover;
        m_hover = nullptr;
        if (h != m_focus) {
            RECT r;
            h->GetRect(&r);
            h->OnMouseLeave(r.left - 1, r.top - 1);
        }
    }
    if (IsPluginAlive(m_capture) && !IsPluginShown(m_capture)) {
        // ::ReleaseCapture sends WM_CAPTURECHANGED to the window, so the owner is cleared before
        // that message arrives.
        m_capture = nullptr;
        ::ReleaseCapture();
    }
}

// Releases what the host holds but not the host. The members are reset on the way, so a second
// call finds nothing left to free.
void duWindowHost::Destroy()
{
    if (m_backBuffer)
        DeleteObject(m_backBuffer);
    if (m_caretBitmap)
        DeleteObject(m_caretBitmap);
    if (m_tooltip)
        DestroyWindow(m_tooltip);
    m_backBuffer = m_caretBitmap = nullptr;
    m_tooltip = nullptr;
    // The controls are listed before the z-order list that names them is deleted.
    std::vector<duPlugin*> order;
    for (duPlugin* c : TopDown(m_zorder))
        if (IsPluginAlive(c))
            order.push_back(c);
    delete m_zorder;
    m_zorder = nullptr;
    // Lookups and remembered pointers are emptied before the controls are destroyed, so a call
    // back into the host from Destroy finds no dying control.
    m_timers.clear();
    m_hooks.clear();
    m_names.clear();
    m_focus = m_hover = m_capture = nullptr;
    for (duPlugin* c : order) {
        RemoveLivePlugin(c);
        c->Destroy();
    }
    if (m_hwnd && IsWindow(m_hwnd))
        RemovePropW(m_hwnd, kHostProperty);
}

// ---- painting ----

void duWindowHost::PaintPlugin(HDC dc, duPlugin* control, const RECT* clip)
{
    if (!IsPluginAlive(control) || !clip)
        return;
    RECT r;
    control->GetRect(&r);
    // Window coordinates less the origin of the surface being painted (a partial repaint
    // paints into a bitmap of the dirty area only).
    RECT device = *clip;
    // Clip regions are in device units and ignore the viewport origin, so the shift is applied by
    // hand. With a surface origin of x = 100, a clip from 120 to 160 becomes 20 to 60.
    OffsetRect(&device, -m_surfaceOrigin.x, -m_surfaceOrigin.y);
    HRGN region = CreateRectRgnIndirect(&device);
    // The device context takes a copy, so the region remains ours to delete below.
    SelectClipRgn(dc, region);
    POINT old;
    // The control draws as if its own corner were (0, 0). The old origin is restored afterwards,
    // since the next control uses the same context.
    SetViewportOrgEx(dc, r.left - m_surfaceOrigin.x, r.top - m_surfaceOrigin.y, &old);
    control->DrawObject(dc);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);
}

void duWindowHost::Paint(HDC dc)
{
    if (!dc || !m_zorder)
        return;
    // The buffer is made anew on each full paint, so it fits the current client size. If that
    // fails it stays null, which RedrawPlugin and BlinkCaret check.
    if (m_backBuffer)
        DeleteObject(m_backBuffer);
    m_backBuffer = nullptr;
    RECT client;
    GetClientRect(m_hwnd, &client);
    int w = RectWidth(client), h = RectHeight(client);
    BYTE* bits = nullptr;
    m_backBuffer = CreateClientDib(w, h, &bits);
    if (!m_backBuffer)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_backBuffer);
    PaintList(this, memory, *m_zorder);
    if (IsLayered()) {
        ::KillTimer(m_hwnd, m_caretTimer);
        // The whole picture is handed over with its alpha, whereas the BitBlt below copies colours
        // only.
        Present(dc, memory);
        if (m_caretBitmap)
            ::SetTimer(m_hwnd, m_caretTimer, GetCaretBlinkTime(), nullptr);
    } else {
        BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    }
    // A bitmap can be selected into only one device context at a time, so it is freed here for
    // later use by RedrawPlugin and BlinkCaret.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The z-order list must exist, which RedrawPlugin checks before it calls this or PaintAbove.
void duWindowHost::PaintBelow(HDC dc, duPlugin* control, const RECT* area)
{
    duRedrawLayer below;
    below.CollectBelow(*m_zorder, control, area);
    PaintList(this, dc, below);
}

void duWindowHost::PaintAbove(HDC dc, duPlugin* control, const RECT* area)
{
    duRedrawLayer above;
    above.CollectAbove(*m_zorder, control, area);
    PaintList(this, dc, above);
}

void duWindowHost::ClearRect(HDC dc, const RECT* rect)
{
    if (!dc || !rect)
        return;
    // Both corners keep zero colour and zero alpha from the initialiser, so the gradient between
    // them is a uniform, fully transparent fill.
    TRIVERTEX v[2] = {};
    v[0].x = rect->left;
    v[0].y = rect->top;
    v[1].x = rect->right;
    v[1].y = rect->bottom;
    GRADIENT_RECT area = {0, 1};
    GradientFill(dc, v, 2, &area, 1, GRADIENT_FILL_RECT_H);
}

// Repaints the visible rectangle of one control together with what lies below and above it.
// Returns 1 only if the result was handed to the window, and 0 when nothing is visible, the bitmap
// fails, or a layered window has no back buffer yet.
int duWindowHost::RedrawPlugin(duPlugin* control)
{
    if (!IsPluginAlive(control) || !m_zorder)
        return 0;
    RECT v;
    GetPluginVisibleRect(control, &v);
    if (IsRectEmpty(&v))
        return 0;
    RECT client;
    GetClientRect(m_hwnd, &client);
    if (!IntersectRect(&v, &v, &client))
        return 0;
    // The cost follows the dirty area: compose only it, at its own origin.
    int w = RectWidth(v), h = RectHeight(v);
    BYTE* bits = nullptr;
    HBITMAP composed = CreateClientDib(w, h, &bits);
    if (!composed)
        return 0;
    HDC window = GetDC(m_hwnd);
    HDC memory = CreateCompatibleDC(window);
    HGDIOBJ old = SelectObject(memory, composed);
    // PaintPlugin subtracts this origin during the three passes below. For a dirty area from (100,
    // 50) to (180, 90) the bitmap is 80 by 40 and the point (100, 50) lands on (0, 0).
    m_surfaceOrigin.x = v.left;
    m_surfaceOrigin.y = v.top;
    PaintBelow(memory, control, &v);
    // A hidden control is left out while its surroundings are still drawn, which is how it
    // vanishes from the picture.
    if (IsPluginShown(control))
        PaintPlugin(memory, control, &v);
    PaintAbove(memory, control, &v);
    // Paint works on the whole client area, so a leftover origin would shift its output.
    m_surfaceOrigin.x = m_surfaceOrigin.y = 0;
    int presented = 0;
    if (IsLayered()) {
        if (m_backBuffer) {
            HDC back = CreateCompatibleDC(window);
            HGDIOBJ oldBack = SelectObject(back, m_backBuffer);
            // The blend adds to what is already there, so old pixels are wiped first; otherwise
            // translucent parts would grow denser with each redraw.
            ClearRect(back, &v);
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(back, v.left, v.top, w, h, memory, 0, 0, w, h, blend);
            Present(window, back);
            SelectObject(back, oldBack);
            DeleteDC(back);
            presented = 1;
        }
    } else {
        ::HideCaret(m_hwnd);
        // The system caret works by inverting pixels, so it is hidden around the copy; otherwise
        // its next blink would invert fresh pixels and leave a mark.
        BitBlt(window, v.left, v.top, w, h, memory, 0, 0, SRCCOPY);
        ::ShowCaret(m_hwnd);
        presented = 1;
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(composed);
    ReleaseDC(m_hwnd, window);
    return presented;
}
