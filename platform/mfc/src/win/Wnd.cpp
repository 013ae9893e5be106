// CWnd: the handle map, subclassing, creation and the window procedure.
#include "AfxState.h"

// Ties window handles to CWnd objects and carries messages to them. The creation hook and
// SubclassWindow both attach an object to its window in the permanent map and then install
// AfxWndProc. From there a message passes through AfxCallWndProc to WindowProc and OnWndMsg and,
// if unhandled, to DefWindowProc, which calls the replaced procedure. The maps are shared and used
// under AfxStateLock, while the hook and the current message are kept per thread. Wrappers that
// FromHandle makes for other windows stay in a temporary map until AfxSweepTemporaryObjects finds
// the window gone.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

struct AfxWndStatics {
  static CWnd* MakeTemporary(HWND hWnd) {
    return new CWnd(hWnd);
  }
};

// These stand for the special insert-after values of SetWindowPos, not for real windows. HWND_TOP
// is 0, so a NULL handle is a meaningful position here.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
  // A temporary wrapper does not own its window, so deleting one leaves the window alone.
  if (m_hWnd && !(m_nFlags & WF_TEMPORARY)) {
    // A window that outlives its object must not call into freed memory.
    if (::IsWindow(m_hWnd) && ::GetWindowThreadProcessId(m_hWnd, NULL) == ::GetCurrentThreadId())
      ::DestroyWindow(m_hWnd);
    // Normally WM_NCDESTROY has cleared the handle by now. It is still set if the window belongs
    // to another thread or could not be destroyed; then the old procedure is put back and the map
    // entry dropped.
    if (m_hWnd) {
      UnsubclassWindow();
      Detach();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Handle map.

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  // Unlike FromHandle this creates nothing: NULL tells the caller that no C++ object is attached
  // to the window.
  if (!hWnd)
    return NULL;
  AfxStateLock state;
  auto it = state->permanentWnds.find(hWnd);
  return it == state->permanentWnds.end() ? NULL : it->second;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
  if (!hWnd)
    return NULL;
  AfxStateLock state;
  // The permanent object has to be looked for first, because an older temporary wrapper for the
  // same window can still be in the other map.
  auto it = state->permanentWnds.find(hWnd);
  if (it != state->permanentWnds.end())
    return it->second;
  auto temp = state->temporaryWnds.find(hWnd);
  if (temp != state->temporaryWnds.end())
    return temp->second;
  // Lookup and insertion happen under one lock, so two threads asking for the same window get the
  // same wrapper. The map owns it, and callers should not delete it or keep it past the window's
  // life.
  CWnd* pWnd = AfxWndStatics::MakeTemporary(hWnd);
  state->temporaryWnds[hWnd] = pWnd;
  return pWnd;
}

BOOL CWnd::Attach(HWND hWndNew) {
  // An object holds one window at a time: it must be detached before it can take another.
  if (!hWndNew || m_hWnd)
    return FALSE;
  AfxStateLock state;
  // One object per window: a second one would take the first one's messages.
  auto it = state->permanentWnds.find(hWndNew);
  if (it != state->permanentWnds.end() && it->second != this)
    return FALSE;
  // A temporary wrapper made before stays valid for whoever holds it (FromHandle now finds
  // this object first); it is swept with the window.
  state->permanentWnds[hWndNew] = this;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd) {
    AfxStateLock state;
    auto it = state->permanentWnds.find(hWnd);
    // The entry is removed just when it points to this object. A temporary wrapper for the same
    // handle can thus be detached without cutting off the permanent one.
    if (it != state->permanentWnds.end() && it->second == this)
      state->permanentWnds.erase(it);
  }
  m_hWnd = NULL;
  return hWnd;
}

namespace {

// Moves the wrappers whose handle is gone out of a temporary map, to be deleted after the lock.
template <typename Handle, typename Wrapper, typename IsAlive>
void TakeDead(std::map<Handle, Wrapper*>& temporaries, IsAlive isAlive, std::vector<Wrapper*>& dead) {
  for (auto it = temporaries.begin(); it != temporaries.end();) {
    if (!isAlive(it->first)) {
      dead.push_back(it->second);
      // Erasing invalidates the current iterator, so the walk goes on from the one erase returns.
      it = temporaries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// Frees the wrappers FromHandle and its GDI, device context and menu counterparts have piled up.
// Objects whose handle is still alive are kept, so a pointer to a living window's wrapper survives
// the sweep.
void AFXAPI AfxSweepTemporaryObjects() {
  std::vector<CWnd*> deadWnds;
  std::vector<CGdiObject*> deadGdi;
  std::vector<CDC*> deadDCs;
  std::vector<CMenu*> deadMenus;
  {
    AfxStateLock state;
    // The wrappers are moved out under the lock and deleted after it, so that no destructor runs
    // while the shared state is held.
    TakeDead(state->temporaryWnds, [](HWND h) { return ::IsWindow(h) != FALSE; }, deadWnds);
    TakeDead(state->temporaryGdi, [](HGDIOBJ h) { return ::GetObjectType(h) != 0; }, deadGdi);
    TakeDead(state->temporaryDCs, [](HDC h) { return ::GetObjectType(h) != 0; }, deadDCs);
    TakeDead(state->temporaryMenus, [](HMENU h) { return ::IsMenu(h) != FALSE; }, deadMenus);
  }
  // Temporary wrappers never own their handles.
  for (CWnd* p : deadWnds) { p->m_hWnd = NULL; delete p; }
  for (CGdiObject* p : deadGdi) { p->m_hObject = NULL; delete p; }
  // A device context wrapper has two handles, and both are cleared before its destructor runs.
  for (CDC* p : deadDCs) { p->m_hDC = p->m_hAttribDC = NULL; delete p; }
  for (CMenu* p : deadMenus) { p->m_hMenu = NULL; delete p; }
}

// ---------------------------------------------------------------------------------------------
// Subclassing and creation.

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attach comes before the procedure is swapped: AfxWndProc finds its object through the map, and
  // a message arriving in between would otherwise bypass it.
  if (!::IsWindow(hWnd) || !Attach(hWnd))
    return FALSE;
  PreSubclassWindow();
  WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  // The procedure is already ours if an earlier object was detached without being unsubclassed.
  // Saving it as the old one would make DefWindowProc call AfxWndProc again without end.
  if (old != AfxWndProc) {
    m_pfnSuper = old;
    // The old procedure is kept by handle as well, so AfxWndProc can still pass messages on once
    // the object is gone.
    AfxSetOldProc(hWnd, old);
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
  return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd)
    return NULL;
  // The procedure is restored while m_hWnd is still set, and Detach comes last. The window lives
  // on, and its handle is returned to the caller.
  if (m_pfnSuper) {
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    AfxRemoveOldProc(m_hWnd);
    m_pfnSuper = NULL;
  }
  return Detach();
}

namespace {

BOOL IsInputMethodWindow(HWND hWnd) {
  char name[32] = {0};
  ::GetClassNameA(hWnd, name, sizeof name);
  // The system may create these helper windows on the thread during our own creation call. The
  // prefix test covers longer class names that begin with MSCTFIME.
  return lstrcmpiA(name, "IME") == 0 || strncmp(name, "MSCTFIME", 8) == 0;
}

// Runs inside CreateWindowEx before the new window gets its first message, which lets the object
// see WM_NCCREATE and WM_CREATE. The steps match SubclassWindow: attach, PreSubclassWindow, then
// swap the procedure.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  AfxThreadState* thread = AfxGetThreadState();
  if (code == HCBT_CREATEWND && thread->pWndInit) {
    HWND hWnd = (HWND)wParam;
    if (!IsInputMethodWindow(hWnd)) {
      CWnd* pWnd = thread->pWndInit;
      // Cleared before anything else happens, so windows created from here on, such as children
      // made in WM_CREATE, are not attached to this object.
      thread->pWndInit = NULL;
      pWnd->Attach(hWnd);
      pWnd->PreSubclassWindow();
      WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
      if (old != AfxWndProc) {
        pWnd->m_pfnSuper = old;
        AfxSetOldProc(hWnd, old);
      }
    }
  }
  return CallNextHookEx(thread->hHookCbt, code, wParam, lParam);
}

}  // namespace

void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
  AfxThreadState* thread = AfxGetThreadState();
  // The hook is limited to the current thread, and one that is still installed is reused. A nested
  // creation can therefore set its own object once the outer window has been claimed.
  if (!thread->hHookCbt)
    thread->hHookCbt = ::SetWindowsHookEx(WH_CBT, CbtFilterHook, NULL, ::GetCurrentThreadId());
  thread->pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate() {
  AfxThreadState* thread = AfxGetThreadState();
  if (thread->hHookCbt) {
    ::UnhookWindowsHookEx(thread->hHookCbt);
    thread->hHookCbt = NULL;
  }
  // The hook clears pWndInit when it claims a window, so a pointer still waiting here means that
  // none was claimed.
  BOOL hooked = thread->pWndInit == NULL;  // FALSE: no window was created
  thread->pWndInit = NULL;
  return hooked;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  char name[96];
  HINSTANCE hInst = ::GetModuleHandle(NULL);
  // The name is built from the arguments, so equal requests share one class. Style 8 with no
  // cursor, brush or icon gives a name ending in :8, and any handle adds all three to the name.
  if (!hCursor && !hbrBackground && !hIcon)
    sprintf(name, "Afx:%p:%x", (void*)hInst, nClassStyle);
  else
    sprintf(name, "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
  AfxStateLock state;
  auto it = state->registeredClasses.find(name);
  if (it != state->registeredClasses.end())
    return it->c_str();
  WNDCLASSA wc = {};
  if (!::GetClassInfoA(hInst, name, &wc)) {
    wc.style = nClassStyle;
    // The class itself has the default procedure. AfxWndProc is put in per window by the creation
    // hook, which then saves this one as the procedure to fall back on.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return NULL;
  }
  // The text returned is that of the set's element, not of the local buffer, so it stays valid
  // after the return for as long as the entry exists.
  return state->registeredClasses.insert(name).first->c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
                                       (HBRUSH)(COLOR_WINDOW + 1));
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  (void)pContext;
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns edges into a size: a rectangle from (10, 20) to (110, 70) becomes position 10, 20 with
  // width 100 and height 50. For a child window the ID travels in the menu parameter.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                  (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  // This is the one failure that does not call PostNcDestroy, as the object still serves its
  // existing window.
  if (m_hWnd)
    return FALSE;
  CREATESTRUCT cs = {};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // PreCreateWindow may change any field, so creation below reads everything from cs and not from
  // the parameters. On refusal PostNcDestroy runs, and a class that deletes itself there is gone
  // when FALSE comes back.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The hook is set right before the call and removed right after it, so that the next window
  // created on this thread is taken for this object.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                               cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  AfxUnhookWindowCreate();
  if (!hWnd) {
    // The window may have been attached before its creation failed.
    if (m_hWnd)
      Detach();
    PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd)
    return FALSE;
  HWND hWnd = m_hWnd;
  // Asked before the call, because WM_NCDESTROY takes the window out of the map.
  BOOL bPermanent = FromHandlePermanent(hWnd) == this;
  BOOL bResult = ::DestroyWindow(hWnd);
  // A window we only wrapped (not subclassed) gets no WM_NCDESTROY through us.
  if (bResult && !bPermanent)
    m_hWnd = NULL;
  else if (bResult && m_hWnd == hWnd && FromHandlePermanent(hWnd) == this)
    Detach();
  return bResult;
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD dwExStyle = GetExStyle();
  // Type 0 leaves the client edge out of the computed frame. The menu argument below is FALSE, so
  // a menu bar's height is not added.
  if (nAdjustType == 0)
    dwExStyle &= ~WS_EX_CLIENTEDGE;
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---------------------------------------------------------------------------------------------
// The window procedure.

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  AfxThreadState* thread = AfxGetThreadState();
  // Handlers often send further messages. Saving and restoring the record means Default and
  // GetCurrentMessage see the outer message again once a nested one returns.
  MSG saved = thread->lastSent;
  thread->lastSent.hwnd = hWnd;
  thread->lastSent.message = nMsg;
  thread->lastSent.wParam = wParam;
  thread->lastSent.lParam = lParam;
  LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  if (nMsg == WM_NCDESTROY) {
    // The handler did not call the base OnNcDestroy: detach here so that no stale entry stays.
    CWnd* pStill = CWnd::FromHandlePermanent(hWnd);
    // The object is looked up again by handle, since pWnd may have deleted itself while handling
    // the message. If the entry is gone, the usual cleanup has been done and nothing is left to
    // do.
    if (pStill) {
      WNDPROC old = AfxGetOldProc(hWnd);
      if (old) {
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)old);
        AfxRemoveOldProc(hWnd);
      }
      pStill->m_pfnSuper = NULL;
      pStill->Detach();
      // PostNcDestroy comes last because an override may delete the object; after it only thread
      // state is touched.
      pStill->PostNcDestroy();
    }
  }
  thread->lastSent = saved;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Just the permanent map is consulted, so a temporary wrapper does not receive messages.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) {
    // Our procedure without an object (the object was detached): pass the message on.
    WNDPROC old = AfxGetOldProc(hWnd);
    return old ? ::CallWindowProc(old, hWnd, nMsg, wParam, lParam) : ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  // OnWndMsg returns TRUE when a handler took the message and has set lResult. Otherwise the
  // default procedure supplies the result.
  if (!OnWndMsg(message, wParam, lParam, &lResult))
    lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its own behaviour because its former procedure is called here
  // instead of the system default.
  if (m_pfnSuper)
    return ::CallWindowProc(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
  return ::DefWindowProc(m_hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Uses the parameters the message arrived with, so changes a handler made to its own copies have
  // no effect on default processing.
  const MSG& msg = AfxGetThreadState()->lastSent;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage() {
  AfxThreadState* thread = AfxGetThreadState();
  thread->lastSent.time = ::GetMessageTime();
  DWORD pos = ::GetMessagePos();
  // The cast to short keeps the sign, which matters on monitors left of or above the primary one:
  // 0xFFF6 is -10, not 65526. Time and position are filled in on request, as AfxCallWndProc does
  // not set them.
  thread->lastSent.pt.x = (short)LOWORD(pos);
  thread->lastSent.pt.y = (short)HIWORD(pos);
  return &thread->lastSent;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
  (void)pMsg;
  return FALSE;
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg) {
  // The target is asked first, then its parents up to and including the first window that is not a
  // child. GetParent returns the owner of a popup, so without that stop a dialog's keys would also
  // reach the frame that owns it.
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd && pWnd->PreTranslateMessage(pMsg))
      return TRUE;
    if (!(::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
      break;
  }
  return FALSE;
}

BOOL AFXAPI AfxPumpMessage() {
  MSG msg;
  // GetMessage returns 0 for WM_QUIT and -1 on error, and both end the caller's loop.
  if (::GetMessage(&msg, NULL, 0, 0) <= 0)
    return FALSE;
  // WM_KICKIDLE is taken from the queue but not dispatched; its job is to wake the loop.
  if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Modal loops.

int CWnd::RunModalLoop(DWORD dwFlags) {
  (void)dwFlags;
  // A dialog created hidden is shown the first time the queue runs empty, after the messages
  // posted during its setup have been handled.
  BOOL bShowIdle = !(GetStyle() & WS_VISIBLE);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  // The depth counts nested modal loops of the thread; it is lowered again on the way out of this
  // one, WM_QUIT included.
  AfxGetThreadState()->nModalDepth++;
  int nResult = 0;
  MSG msg;
  while (ContinueModal()) {
    // GetMessage and PeekMessage also deliver messages that other threads send to our
    // windows, so a worker waiting in SendMessage is answered while the dialog runs.
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (bShowIdle && m_hWnd) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = FALSE;
      }
      AfxSweepTemporaryObjects();
      // Showing and painting the window runs handlers that may end the loop, so the flag is tested
      // again before waiting.
      if (!ContinueModal())
        break;
      ::WaitMessage();
      continue;
    }
    if (::GetMessage(&msg, NULL, 0, 0) <= 0) {
      // WM_QUIT ends every loop: put it back for the loops outside this one.
      ::PostQuitMessage((int)msg.wParam);
      m_nFlags &= ~WF_CONTINUEMODAL;
      // -1 tells the caller that the program is quitting; a loop ended by EndModalLoop returns 0.
      nResult = -1;
      break;
    }
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  AfxGetThreadState()->nModalDepth--;
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return nResult;
}

void CWnd::EndModalLoop(int nResult) {
  (void)nResult;
  // Clearing the flag makes a second call do nothing. The loop itself stops when it next tests
  // ContinueModal, after the current handler has returned.
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Wakes the loop if it is waiting.
    PostMessage(WM_NULL);
  }
}

// ---------------------------------------------------------------------------------------------
// Everyday members that need more than one call.

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
  // Removal comes before addition, so a bit given in both ends up set: 5 with 4 removed and 2
  // added becomes 3.
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle)
    return FALSE;
  ::SetWindowLong(hWnd, GWL_STYLE, dwNewStyle);
  // Windows caches frame data, so a frame style takes effect only after SetWindowPos with
  // SWP_FRAMECHANGED. With nFlags of 0 that step is left out.
  if (nFlags)
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle)
    return FALSE;
  ::SetWindowLong(hWnd, GWL_EXSTYLE, dwNewStyle);
  if (nFlags)
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

void CWnd::GetWindowText(CString& rString) const {
  // The length excludes the terminating zero, hence the extra character. ReleaseBuffer then sets
  // the string to the length really copied, which can be shorter than the estimate.
  int nLen = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, rString.GetBuffer(nLen + 1), nLen + 1);
  rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives an empty string and 0, the same as a control without
  // text.
  rString.Empty();
  HWND hWnd = ::GetDlgItem(m_hWnd, nID);
  if (hWnd) {
    int nLen = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, rString.GetBuffer(nLen + 1), nLen + 1);
    rString.ReleaseBuffer();
  }
  return rString.GetLength();
}

// A RECT is laid out as two points, top left and bottom right, and each is converted in turn.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
  ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
  ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC)
    return 0;
  return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  DWORD dwStyle = GetStyle();
  // The window to centre on is the one given, else the parent of a child or the owner of a
  // top-level window.
  HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
  if (!hWndCenter)
    hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT rcArea, rcCenter, rcWindow;
  ::GetWindowRect(m_hWnd, &rcWindow);
  // A child is positioned in its parent's client coordinates, so all three rectangles are brought
  // into that system before they are compared.
  if (dwStyle & WS_CHILD) {
    HWND hWndParent = ::GetParent(m_hWnd);
    ::GetClientRect(hWndParent, &rcArea);
    ::GetClientRect(hWndCenter, &rcCenter);
    ::MapWindowPoints(hWndCenter, hWndParent, (LPPOINT)&rcCenter, 2);
    ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rcWindow, 2);
  } else {
    HMONITOR hMonitor = ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi = {sizeof mi};
    ::GetMonitorInfo(hMonitor, &mi);
    rcArea = mi.rcWork;
    // A hidden or minimised owner has no useful position, so the window is centred in the
    // monitor's work area instead.
    if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
      ::GetWindowRect(hWndCenter, &rcCenter);
    else
      rcCenter = rcArea;
  }
  int w = rcWindow.right - rcWindow.left;
  int h = rcWindow.bottom - rcWindow.top;
  // Midpoint less half the size: an owner from 0 to 800 and a width of 300 give 400 - 150 = 250.
  int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
  // The left and top limits are applied last, so a window too big for the area keeps its title bar
  // in view. With an area from 0 to 1000 and a width of 1200, x becomes -200 and then 0.
  if (x + w > rcArea.right) x = rcArea.right - w;
  if (x < rcArea.left) x = rcArea.left;
  if (y + h > rcArea.bottom) y = rcArea.bottom - h;
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND hWnd = m_hWnd;
  // A window that is not a child is its own top-level parent. An object without a window gives
  // NULL.
  while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
    hWnd = ::GetParent(hWnd);
  return FromHandle(hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
    // A temporary wrapper is a plain CWnd and cannot be a frame, so the permanent map is enough
    // and no wrappers are created.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      return (CFrameWnd*)pWnd;
  }
  return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(hChild) == nID) {
      // With bOnlyPerm a match without an object is passed over, and the search goes on among its
      // children and siblings.
      CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hChild) : FromHandle(hChild);
      if (pWnd)
        return pWnd;
    }
    // Searches depth first in z-order: a child's whole subtree is tried before its next sibling.
    // Going down needs an object to call, so temporary wrappers are made even with bOnlyPerm.
    CWnd* pFound = FromHandle(hChild)->GetDescendantWindow(nID, bOnlyPerm);
    if (pFound)
      return pFound;
  }
  return NULL;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    ::SendMessage(hChild, message, wParam, lParam);
    if (bDeep)
      FromHandle(hChild)->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
  HWND hWnd = AfxSafeHwnd(pParent);
  if (!hWnd) {
    hWnd = AfxSafeHwnd(AfxGetMainWnd());
  }
  while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
    hWnd = ::GetParent(hWnd);
  // The caller gets the top-level window itself, usually to disable and re-enable it, before the
  // popup step below picks a different owner.
  if (pWndTop)
    *pWndTop = hWnd;
  // Without an explicit parent the last active popup becomes the owner, so a message raised while
  // a dialog is open appears above that dialog.
  if (hWnd && !pParent) {
    HWND hPopup = ::GetLastActivePopup(hWnd);
    if (hPopup)
      hWnd = hPopup;
  }
  return FromHandle(hWnd);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  // The IDs must be consecutive. The first checked button wins, and 0 means none is checked.
  for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
    if (::IsDlgButtonChecked(m_hWnd, nID))
      return nID;
  }
  return 0;
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
  ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  // Size and mask are filled in here, so the caller need not prepare the structure.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  if (!lpszCaption)
    lpszCaption = AfxGetAppName();
  return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // The exchange object carries the direction: TRUE moves data from the controls to the members,
  // FALSE the other way. DoDataExchange reports a failed field by setting m_bFailed, which is
  // turned into the result here.
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}
