// The per-window host: builds a window template's control tree on an application window,
// routes its messages to the controls and composes its picture.
#pragma once
#include "duXml.h"
#include <windows.h>
#include <map>
#include <set>
#include <string>

class duPlugin;
class duWindow;
class duWindowManager;
class duZorderList;

// Both codes lie above WM_USER (0x400), so they cannot be mistaken for a system message number
// where codes and messages share one int.
enum {
    DUH_CHILDRESIZE = 0xF01,
    DUH_CHILDSHOW = 0xF02,
};

class duWindowHost {
public:
    explicit duWindowHost(duWindowManager* manager);
    ~duWindowHost();

    int Attach(HWND hwnd, TiXmlElement* windowTemplate);
    // A handler called from here may destroy the window, and the host is then freed as the
    // outermost call returns. The caller must not touch the host afterwards unless it knows that
    // the window is still there.
    LRESULT RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Destroy();

    void FocusPlugin(duPlugin* control, int give);
    duPlugin* SetCapture(duPlugin* control);
    int ReleaseCapture(duPlugin* control);
    int SetTimer(duPlugin* control, int id, int milliseconds);
    int KillTimer(duPlugin* control, int id);
    duPlugin* GetTimerOwner(int id);
    int AddHook(duPlugin* control);
    int RemoveHook(duPlugin* control);
    duPlugin* FindPlugin(LPCWSTR name);
    int AddName(duPlugin* control);
    int RemoveName(duPlugin* control);
    void NextTabStop();
    void AddSubtree(duPlugin* top, int index);
    duPlugin* CreateFromTemplate(duPlugin* templateControl, duPlugin* parent, duPlugin* after,
                                 int index);
    int DeletePlugin(duPlugin* control);
    int DispatchHostCode(duPlugin* control, int code, WPARAM wParam, LPARAM lParam);
    int CallScriptHandler(duPlugin* control, int code, int wParam, int lParam);
    void ShowToolTip(LPCWSTR text);
    void HideToolTip();
    int CreateCaret(int width, int height);
    void DestroyCaret();
    void ShowCaret();
    void HideCaret();
    int SetCaretPos(int x, int y);
    void BlinkCaret();
    void RefreshEditFonts();
    int IsLayered();

    void Paint(HDC dc);
    int RedrawPlugin(duPlugin* control);
    void PaintPlugin(HDC dc, duPlugin* control, const RECT* clip);
    void PaintBelow(HDC dc, duPlugin* control, const RECT* area);
    void PaintAbove(HDC dc, duPlugin* control, const RECT* area);
    static void ClearRect(HDC dc, const RECT* rect);

    // After a control was hidden: focus, hover and capture must not stay on hidden controls.
    void ForgetHiddenControls();

    HWND GetHwnd() const { return m_hwnd; }
    duWindowManager* GetWindowManager() const { return m_manager; }
    duPlugin* GetRoot() const;
    duPlugin* GetFocusPlugin() const { return m_focus; }
    duPlugin* GetHoverPlugin() const { return m_hover; }
    duPlugin* GetCapturePlugin() const { return m_capture; }
    duZorderList* GetZorderList() const { return m_zorder; }
    HBITMAP GetBackBuffer() const { return m_backBuffer; }

private:
    duWindow* RootWindow() const;
    duPlugin* HitTest(int x, int y);
    void MouseCall(duPlugin* control, UINT message, int x, int y);
    void UpdateHover(int x, int y);
    void Present(HDC dc, HDC source);
    void LoseFocus(duPlugin* control, duPlugin* next);
    bool HandleCapture(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, HWND hwnd);
    LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateToolTipWindow();
    void ApplyWindowStyles();

    HWND m_tooltip;
    // Focus, hover and capture are plain pointers, as are the controls in m_timers, m_hooks and
    // m_names. A control that is deleted has to be dropped from all of them, or a later message
    // would reach freed memory.
    duPlugin* m_focus;
    duPlugin* m_hover;
    duPlugin* m_capture;
    duZorderList* m_zorder;
    duWindowManager* m_manager;
    HWND m_hwnd;
    // A window procedure obtained from the system can be a handle instead of a code address, so it
    // has to be called through CallWindowProc.
    WNDPROC m_previous;
    HBITMAP m_backBuffer;
    HBITMAP m_caretBitmap;
    int m_caretTimer;
    int m_caretX, m_caretY;
    int m_caretShown;
    // The key is the timer id alone, so an id has one owner per window and two controls cannot
    // both hold the same one.
    std::map<int, duPlugin*> m_timers;
    // A control added twice is held once, and walking the set follows pointer values, not the
    // order in which hooks were added.
    std::set<duPlugin*> m_hooks;
    // Keys compare with regard to case, and a name leads to one control.
    std::map<std::wstring, duPlugin*> m_names;
    int m_inSizeMove;
    // Subtract it to get from window to surface coordinates: with an origin of (40, 30), window
    // point (50, 50) lies at (10, 20) on the surface.
    POINT m_surfaceOrigin;  // window point at the top-left of the surface being painted
    // Application handlers run inside our routing and may destroy the window; the host is
    // freed only when the outermost routing call returns.
    int m_routeDepth;
    bool m_destroyed;
};

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
