// Message maps: finding an entry along the chain of base maps, cracking the message for the
// handler's signature, commands, notifications and their reflection to the sending control.
#include "AfxState.h"

#include <windowsx.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // The root of the chain: it has no entries but the end marker and a NULL base getter, which
  // stops the walk in AfxFindMessageEntry.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
  static const AFX_MSGMAP map = {NULL, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

BOOL EntryMatches(const AFX_MSGMAP_ENTRY* e, UINT nMsg, UINT nCode, UINT nID) {
  if (e->nMessage == 0xC000) {
    // ON_REGISTERED_MESSAGE keeps the address of the variable that holds the message number.
    return nMsg >= 0xC000 && *(const UINT*)e->nSig == nMsg;
  }
  if (e->nMessage != nMsg)
    return FALSE;
  if (nMsg == WM_COMMAND || nMsg == WM_NOTIFY) {
    // Both ends of the id range are included, so one entry for 100 to 110 serves eleven ids.
    return e->nCode == nCode && nID >= e->nID && nID <= e->nLastID;
  }
  // A reflected message is looked up in the map of the control that sent it, so the id says
  // nothing new and only the code is compared.
  if (nMsg == WM_COMMAND + WM_REFLECT_BASE || nMsg == WM_NOTIFY + WM_REFLECT_BASE)
    return e->nCode == nCode;
  return TRUE;
}

}  // namespace

// Searches the most derived map first and returns the first match, so a derived class's entry
// hides the same entry in a base. Each entry array must close with AfxSig_end, the only thing that
// ends the inner loop.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID) {
  for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (EntryMatches(e, nMsg, nCode, nID))
        return e;
    }
  }
  return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  (void)pExtra;
  (void)pHandlerInfo;
  const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, (UINT)nCode, nID);
  if (!e)
    return FALSE;
  // The stored pointer has a generic type and must be cast back to the handler's real signature
  // before the call. A signature not listed here counts as unhandled.
  switch (e->nSig) {
    case AfxSig_vv:
      (this->*e->pfn)();
      return TRUE;
    case AfxSig_vw:
      (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(nID);
      return TRUE;
    case AfxSig_bv:
      // The handler's own result decides: FALSE reports the command as not handled.
      return (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(e->pfn))();
  }
  return FALSE;
}

// ---------------------------------------------------------------------------------------------
// CWnd's own map: the defaults that reflect owner-draw and colour messages to the control.

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_COMPAREITEM()
  ON_WM_DELETEITEM()
  ON_WM_CTLCOLOR()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// Turns the generic pointer of a map entry back into the handler's type. The signature code is the
// only record of that type, so each case of DispatchEntry must name exactly the type its code
// stands for.
template <typename F>
F As(AFX_PMSG pfn) {
  return reinterpret_cast<F>(pfn);
}

// The coordinates are signed, as points left of or above the primary monitor are negative:
// 0xFFF60014 gives x = 20 and y = -10.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

}  // namespace

// Unpacks wParam and lParam as the entry's signature demands, calls the handler and widens its
// result to LRESULT. On FALSE *pResult is left untouched and the message counts as unhandled. A
// void handler reports 0 unless its case sets TRUE.
BOOL CWnd::DispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  AFX_PMSG pfn = e->pfn;
  // ON_REGISTERED_MESSAGE keeps the message variable's address where the signature would be.
  UINT_PTR nSig = e->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : e->nSig;
  switch (nSig) {
    case AfxSig_vv:
      (this->*pfn)();
      break;
    case AfxSig_lwl:
      r = (this->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
      break;
    case AfxSig_is:
      r = (this->*As<int (CWnd::*)(LPCREATESTRUCT)>(pfn))((LPCREATESTRUCT)lParam);
      break;
    case AfxSig_bs:
      r = (this->*As<BOOL (CWnd::*)(LPCREATESTRUCT)>(pfn))((LPCREATESTRUCT)lParam);
      break;
    case AfxSig_bD:
      r = (this->*As<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)wParam));
      break;
    case AfxSig_vt:
      (this->*As<void (CWnd::*)(UINT_PTR)>(pfn))((UINT_PTR)wParam);
      break;
    case AfxSig_vwii:
      (this->*As<void (CWnd::*)(UINT, int, int)>(pfn))((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      break;
    // The cast to short keeps the sign: a low word of 0xFFF8 arrives as -8, not 65528.
    case AfxSig_vii:
      (this->*As<void (CWnd::*)(int, int)>(pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
      break;
    case AfxSig_vwp:
      (this->*As<void (CWnd::*)(UINT, CPoint)>(pfn))((UINT)wParam, PointOf(lParam));
      break;
    case AfxSig_bwsp:
      r = (this->*As<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(LOWORD(wParam), (short)HIWORD(wParam), PointOf(lParam));
      break;
    case AfxSig_bWww:
      r = (this->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_hDWw:
      // WM_CTLCOLORxxx: the control kind is the distance from WM_CTLCOLORMSGBOX.
      r = (LRESULT)(this->*As<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
          CDC::FromHandle((HDC)wParam), FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
      break;
    case AfxSig_hDw: {
      // Reflected: message is the original WM_CTLCOLORxxx.
      HBRUSH hbr = (this->*As<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(CDC::FromHandle((HDC)wParam), message - WM_CTLCOLORMSGBOX);
      // FALSE makes ReflectChildNotify report the message as unhandled, so OnCtlColor in the
      // parent goes on to Default().
      if (!hbr)
        return FALSE;  // the control lets the parent colour it
      r = (LRESULT)hbr;
      break;
    }
    case AfxSig_vbNCC:
      (this->*As<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
      break;
    case AfxSig_lp:
      r = (this->*As<LRESULT (CWnd::*)(CPoint)>(pfn))(PointOf(lParam));
      break;
    case AfxSig_bb:
      r = (this->*As<BOOL (CWnd::*)(BOOL)>(pfn))((BOOL)wParam);
      break;
    case AfxSig_vwl:
      (this->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))((UINT)wParam, lParam);
      break;
    case AfxSig_hv:
      r = (LRESULT)(this->*As<HCURSOR (CWnd::*)()>(pfn))();
      break;
    case AfxSig_vMMI:
      (this->*As<void (CWnd::*)(MINMAXINFO*)>(pfn))((MINMAXINFO*)lParam);
      break;
    case AfxSig_vwwSB:
      (this->*As<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                 (CScrollBar*)FromHandle((HWND)lParam));
      break;
    case AfxSig_vwww:
      (this->*As<void (CWnd::*)(UINT, UINT, UINT)>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      break;
    // WM_CAPTURECHANGED carries the other window in lParam; the remaining messages with this
    // signature are read from wParam.
    case AfxSig_vW:
      (this->*As<void (CWnd::*)(CWnd*)>(pfn))(FromHandle(message == WM_CAPTURECHANGED ? (HWND)lParam : (HWND)wParam));
      break;
    case AfxSig_vbw:
      (this->*As<void (CWnd::*)(BOOL, UINT)>(pfn))((BOOL)wParam, (UINT)lParam);
      break;
    // As in WM_ACTIVATE: the low word of wParam is the state, the high word the minimized flag,
    // and lParam the other window.
    case AfxSig_vwWb:
      (this->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(LOWORD(wParam), FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
      break;
    case AfxSig_vbh:
      (this->*As<void (CWnd::*)(BOOL, DWORD)>(pfn))((BOOL)wParam, (DWORD)lParam);
      break;
    case AfxSig_vOWNER:
      (this->*As<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
      // The handler is void, but an owner-draw message that was processed must answer TRUE.
      r = TRUE;
      break;
    case AfxSig_vMEASURE:
      (this->*As<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pfn))((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
      r = TRUE;
      break;
    case AfxSig_bWCDS:
      r = (this->*As<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(pfn))(FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
      break;
    case AfxSig_vPOS:
      (this->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))((WINDOWPOS*)lParam);
      break;
    case AfxSig_vb:
      (this->*As<void (CWnd::*)(BOOL)>(pfn))((BOOL)wParam);
      break;
    case AfxSig_vWp:
      (this->*As<void (CWnd::*)(CWnd*, CPoint)>(pfn))(FromHandle((HWND)wParam), PointOf(lParam));
      break;
    case AfxSig_wv:
      r = (this->*As<UINT (CWnd::*)()>(pfn))();
      break;
    case AfxSig_vMwb:
      (this->*As<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
      break;
    case AfxSig_vwr:
      (this->*As<void (CWnd::*)(UINT, LPRECT)>(pfn))((UINT)wParam, (LPRECT)lParam);
      // WM_SIZING and WM_MOVING expect TRUE once processed; the handler changes the rectangle in
      // place through lParam.
      r = TRUE;
      break;
    case AfxSig_vHDROP:
      (this->*As<void (CWnd::*)(HDROP)>(pfn))((HDROP)wParam);
      break;
    case AfxSig_vws:
      (this->*As<void (CWnd::*)(UINT, LPCTSTR)>(pfn))((UINT)wParam, (LPCTSTR)lParam);
      break;
    case AfxSig_bv:
      r = (this->*As<BOOL (CWnd::*)()>(pfn))();
      break;
    case AfxSig_iCOMPARE:
      r = (this->*As<int (CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(pfn))((int)wParam, (LPCOMPAREITEMSTRUCT)lParam);
      break;
    case AfxSig_vDELETE:
      (this->*As<void (CWnd::*)(int, LPDELETEITEMSTRUCT)>(pfn))((int)wParam, (LPDELETEITEMSTRUCT)lParam);
      r = TRUE;
      break;
    default:
      // Notification signatures with an NMHDR also end here if they arrive, because OnNotify and
      // ReflectChildNotify call such handlers themselves.
      return FALSE;
  }
  *pResult = r;
  return TRUE;
}

// Sends commands to OnCommand, notifications to OnNotify and the rest through the message map. The
// caller's result is written only when something handled the message, so on FALSE it keeps its old
// value.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  BOOL bHandled = FALSE;
  if (message == WM_COMMAND) {
    bHandled = OnCommand(wParam, lParam);
    lResult = 1;
  } else if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // OnNotify reads the header without checking it, so a null header is stopped here; so is one
    // without a sender window.
    bHandled = pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult);
  } else {
    // All WM_CTLCOLORxxx messages reach the one ON_WM_CTLCOLOR entry.
    UINT nLookup = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    // The code and id matter only for commands and notifications, hence the zeros. The lookup uses
    // the folded number, but DispatchEntry gets the original message, from which it derives the
    // control kind: WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX is 6.
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), nLookup, 0, 0);
    if (e)
      bHandled = DispatchEntry(e, message, wParam, lParam, &lResult);
  }
  if (bHandled && pResult)
    *pResult = lResult;
  return bHandled;
}

// A control gets the first chance at its own notification, and what it declines goes to this
// window's map through OnCmdMsg. lParam tells the sources apart: it is the control's window, or
// null for menus and accelerators.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  if (hWndCtrl) {
    // The control may handle its own notification (ON_CONTROL_REFLECT).
    CWnd* pChild = FromHandlePermanent(hWndCtrl);
    // Only windows with a permanent wrapper can have a reflecting map. The test against this keeps
    // a window from reflecting to itself.
    if (pChild && pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, NULL))
      return TRUE;
  } else if (nCode == 1) {
    nCode = CN_COMMAND;  // an accelerator is a command like a menu item
  }
  // BN_CLICKED and CN_COMMAND are both 0, so a button and a menu item with the same id reach the
  // same entry.
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification to the sending control first, then looks in this window's map by code
// and sender id. A control handler that returns FALSE therefore lets the parent's entry run.
// pResult is passed to the handlers directly and must be valid.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  (void)wParam;
  NMHDR* pNMHDR = (NMHDR*)lParam;
  CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
  if (pChild && pChild != this && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
    return TRUE;
  // The id is taken from the header and not from wParam, which is ignored here.
  const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), WM_NOTIFY, pNMHDR->code, (UINT)pNMHDR->idFrom);
  if (!e)
    return FALSE;
  if (e->nSig == AfxSig_vNMHDRpl) {
    (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(pNMHDR, pResult);
    return TRUE;
  }
  return FALSE;
}

// Hands the message being processed back to the child it concerns. Handlers such as OnDrawItem
// receive only unpacked arguments, so the raw message is read from the thread's lastSent, and the
// call makes sense only while that message is being handled. A child without a permanent wrapper
// gives FALSE.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (!pWnd)
    return FALSE;
  const MSG& msg = AfxGetThreadState()->lastSent;
  return pWnd->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control, not the parent. Adding WM_REFLECT_BASE to the number keeps the control's
// reflected entries apart from those for messages it receives as a parent itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  BOOL bHandled = FALSE;
  const AFX_MSGMAP* pMap = GetMessageMap();
  if (message == WM_COMMAND) {
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, WM_COMMAND + WM_REFLECT_BASE, HIWORD(wParam), 0);
    if (e) {
      // A BOOL handler may return FALSE to let the parent handle the notification too; a void
      // handler always ends the matter here.
      if (e->nSig == AfxSig_bv)
        bHandled = (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(e->pfn))();
      else {
        (this->*e->pfn)();
        bHandled = TRUE;
      }
    }
  } else if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, WM_NOTIFY + WM_REFLECT_BASE, pNMHDR->code, 0);
    if (e) {
      // The same choice as for commands: BOOL handlers decide, void handlers count as handled.
      if (e->nSig == AfxSig_bNMHDRpl)
        bHandled = (this->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(pNMHDR, &lResult);
      else {
        (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(pNMHDR, &lResult);
        bHandled = TRUE;
      }
    }
  } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    // One reflected entry serves the whole WM_CTLCOLORxxx range, while the unfolded message goes
    // on to DispatchEntry to yield the control kind.
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0);
    if (e)
      bHandled = DispatchEntry(e, message, wParam, lParam, &lResult);
  } else {
    // The shifted number is used for the lookup only; the handler is dispatched with the original
    // message.
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, message + WM_REFLECT_BASE, 0, 0);
    if (e)
      bHandled = DispatchEntry(e, message, wParam, lParam, &lResult);
  }
  // OnCommand passes NULL because it has no use for a result.
  if (bHandled && pResult)
    *pResult = lResult;
  return bHandled;
}

// ---------------------------------------------------------------------------------------------
// Default handlers.

#define AFX_DEFAULT_VOID(decl) void CWnd::decl { Default(); }
// The parameters are unnamed and ignored, as Default() takes none. A derived handler that passes
// altered values to the base version therefore has no effect through them.
AFX_DEFAULT_VOID(OnDestroy())
AFX_DEFAULT_VOID(OnClose())
AFX_DEFAULT_VOID(OnPaint())
AFX_DEFAULT_VOID(OnNcPaint())
AFX_DEFAULT_VOID(OnTimer(UINT_PTR))
AFX_DEFAULT_VOID(OnSize(UINT, int, int))
AFX_DEFAULT_VOID(OnMove(int, int))
AFX_DEFAULT_VOID(OnMouseMove(UINT, CPoint))
AFX_DEFAULT_VOID(OnLButtonDown(UINT, CPoint))
AFX_DEFAULT_VOID(OnLButtonUp(UINT, CPoint))
AFX_DEFAULT_VOID(OnLButtonDblClk(UINT, CPoint))
AFX_DEFAULT_VOID(OnRButtonDown(UINT, CPoint))
AFX_DEFAULT_VOID(OnRButtonUp(UINT, CPoint))
AFX_DEFAULT_VOID(OnRButtonDblClk(UINT, CPoint))
AFX_DEFAULT_VOID(OnMButtonDown(UINT, CPoint))
AFX_DEFAULT_VOID(OnMButtonUp(UINT, CPoint))
AFX_DEFAULT_VOID(OnMouseHover(UINT, CPoint))
AFX_DEFAULT_VOID(OnMouseLeave())
AFX_DEFAULT_VOID(OnNcMouseLeave())
AFX_DEFAULT_VOID(OnNcMouseMove(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcLButtonDown(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcLButtonUp(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcLButtonDblClk(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcRButtonDown(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcRButtonUp(UINT, CPoint))
AFX_DEFAULT_VOID(OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*))
AFX_DEFAULT_VOID(OnSysCommand(UINT, LPARAM))
AFX_DEFAULT_VOID(OnGetMinMaxInfo(MINMAXINFO*))
AFX_DEFAULT_VOID(OnHScroll(UINT, UINT, CScrollBar*))
AFX_DEFAULT_VOID(OnVScroll(UINT, UINT, CScrollBar*))
AFX_DEFAULT_VOID(OnKeyDown(UINT, UINT, UINT))
AFX_DEFAULT_VOID(OnKeyUp(UINT, UINT, UINT))
AFX_DEFAULT_VOID(OnChar(UINT, UINT, UINT))
AFX_DEFAULT_VOID(OnSysChar(UINT, UINT, UINT))
AFX_DEFAULT_VOID(OnSysKeyDown(UINT, UINT, UINT))
AFX_DEFAULT_VOID(OnSetFocus(CWnd*))
AFX_DEFAULT_VOID(OnKillFocus(CWnd*))
AFX_DEFAULT_VOID(OnCaptureChanged(CWnd*))
AFX_DEFAULT_VOID(OnShowWindow(BOOL, UINT))
AFX_DEFAULT_VOID(OnActivate(UINT, CWnd*, BOOL))
AFX_DEFAULT_VOID(OnActivateApp(BOOL, DWORD))
AFX_DEFAULT_VOID(OnWindowPosChanging(WINDOWPOS*))
AFX_DEFAULT_VOID(OnWindowPosChanged(WINDOWPOS*))
AFX_DEFAULT_VOID(OnEnable(BOOL))
AFX_DEFAULT_VOID(OnEndSession(BOOL))
AFX_DEFAULT_VOID(OnContextMenu(CWnd*, CPoint))
AFX_DEFAULT_VOID(OnInitMenuPopup(CMenu*, UINT, BOOL))
AFX_DEFAULT_VOID(OnSizing(UINT, LPRECT))
AFX_DEFAULT_VOID(OnMoving(UINT, LPRECT))
AFX_DEFAULT_VOID(OnDropFiles(HDROP))
AFX_DEFAULT_VOID(OnSettingChange(UINT, LPCTSTR))
AFX_DEFAULT_VOID(OnCancelMode())
#undef AFX_DEFAULT_VOID

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// From here on the handlers have a result: Default()'s LRESULT is narrowed to the handler's type,
// and DispatchEntry widens it again.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }

// The last message a window receives, so the order matters. Default() runs while the window is
// still attached, then the saved window procedure is restored, and only then is the handle given
// up.
void CWnd::OnNcDestroy() {
  Default();
  // Kept in a local for the two steps that undo the subclassing.
  HWND hWnd = m_hWnd;
  WNDPROC old = AfxGetOldProc(hWnd);
  if (old) {
    ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)old);
    AfxRemoveOldProc(hWnd);
  }
  m_pfnSuper = NULL;
  Detach();
  // Must stay last, since an override may delete the object; no member is touched after it.
  PostNcDestroy();
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  (void)pDC;
  (void)nCtlColor;
  LRESULT lResult;
  // lResult needs no initial value: it is read only after ReflectLastMsg returned TRUE, and then
  // ReflectChildNotify has written it. A control that returns a null brush gives FALSE, and the
  // default colours apply.
  if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult))
    return (HBRUSH)lResult;
  return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  (void)nIDCtl;
  // For a menu hwndItem holds a menu handle and not a window, so there is no control to reflect
  // to.
  if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
    return;
  Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Menu items have no child window to ask, so they go straight to the default.
  if (lpMeasureItemStruct->CtlType != ODT_MENU) {
    // The message names the control only by id.
    HWND hWndChild = ::GetDlgItem(m_hWnd, lpMeasureItemStruct->CtlID ? lpMeasureItemStruct->CtlID : nIDCtl);
    // An id that matches no child gives a null window, and the default measuring applies.
    if (hWndChild && ReflectLastMsg(hWndChild))
      return;
  }
  Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  LRESULT lResult;
  // The control's own ordering of the two items is passed on as the answer; without one the
  // default decides.
  if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
    return (int)lResult;
  return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  // hwndItem names the control directly, so unlike OnMeasureItem no lookup by id is needed.
  if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
    return;
  Default();
}
