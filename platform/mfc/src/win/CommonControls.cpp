// The common controls: image lists, progress bar, tooltips, list view, slider.
#include "AfxState.h"

#include <afxcmn.h>

// Creates the common controls and turns calls on their wrapper objects into Win32 messages and
// image list API calls. Each creating method first has the window classes of its family
// registered, then hands the class name to CWnd or, for an image list, attaches the new handle.
// After that the native control holds the items, columns and tools; the methods fill a structure
// on the stack, send it and return the control's answer. Image lists are not windows, so
// CImageList owns a bare handle, and a locked process-wide table maps handles that come back from
// a control to wrappers.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {

// Must run before the window is created, because creation fails for a class that is not registered
// yet. Repeated calls do no harm: the registered classes add up over the life of the process.
void EnsureCommonControls(DWORD dwClasses) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, dwClasses};
  ::InitCommonControlsEx(&icc);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CImageList.

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
  if (!hImageList)
    return NULL;
  // Image lists are rare enough that a small process-wide table of wrappers is kept for good.
  static std::map<HIMAGELIST, CImageList*>* s_wrappers = new std::map<HIMAGELIST, CImageList*>();
  // Held until return, so two threads asking for the same new handle cannot both find the slot
  // empty and create two wrappers.
  AfxStateLock lock;
  // A reference to the map slot: operator[] inserts NULL for an unknown handle, and the assignment
  // below fills that same slot. Later calls with the handle then return the same pointer, which
  // the table keeps, so callers must not delete it.
  CImageList*& pList = (*s_wrappers)[hImageList];
  if (!pList) {
    pList = new CImageList();
    pList->m_hImageList = hImageList;
  }
  return pList;
}

// Refuses NULL as well as a second handle while one is held. The Create methods rely on the NULL
// case: a failed ImageList_Create or ImageList_LoadImage becomes FALSE here.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (!hImageList || m_hImageList)
    return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

// Gives the handle to the caller, who then has to destroy it or attach it elsewhere.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = NULL;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList)
    return FALSE;
  // Detach clears the member before the list is destroyed, so the object holds no dead handle and
  // can take a new list afterwards.
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  EnsureCommonControls(ICC_WIN95_CLASSES);
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  EnsureCommonControls(ICC_WIN95_CLASSES);
  // The bitmap may live in a module other than the executable, so the instance is looked up by
  // name and type before loading.
  HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
  return Attach(ImageList_LoadImage(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// ---------------------------------------------------------------------------------------------
// CProgressCtrl and CSliderCtrl.

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  EnsureCommonControls(ICC_PROGRESS_CLASS);
  return CWnd::Create(PROGRESS_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  EnsureCommonControls(ICC_BAR_CLASSES);
  return CWnd::Create(TRACKBAR_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

// ---------------------------------------------------------------------------------------------
// CToolTipCtrl.

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // The tooltip class is part of the ICC_WIN95_CLASSES set, as it is for the image list functions
  // above.
  EnsureCommonControls(ICC_WIN95_CLASSES);
  // A tooltip is a top-level popup rather than a child, so the parent passed here acts as its
  // owner window, and the topmost style keeps the tip above the window it describes.
  BOOL bResult = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL);
  if (bResult)
    SetOwner(pParentWnd);
  return bResult;
}

// Builds the key by which the control recognises a tool, the pair hwnd and uId. Adding, deleting
// and updating all go through here, so the same pWnd and nIDTool find the same tool again.
void CToolTipCtrl::FillInToolInfo(TTTOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  memset(&ti, 0, sizeof ti);
  // The shortest layout of the structure, accepted by old and new versions of the control; a
  // larger size can make an older one refuse the message.
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  HWND hWnd = pWnd->GetSafeHwnd();
  // Zero means the whole window is the tool: its handle serves as the id and its parent is the
  // window that gets notifications, or the window itself if it has no parent. With nIDTool 5 the
  // tool is instead area 5 inside pWnd, and its rectangle counts.
  if (nIDTool == 0) {
    ti.hwnd = ::GetParent(hWnd) ? ::GetParent(hWnd) : hWnd;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = (UINT_PTR)hWnd;
  } else {
    ti.hwnd = hWnd;
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TTTOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRectTool)
    ti.rect = *lpRectTool;
  // Lets the tooltip watch the mouse messages of the tool's window by itself, so the application
  // need not relay them. Added with OR to keep TTF_IDISHWND when it was set.
  ti.uFlags |= TTF_SUBCLASS;
  ti.lpszText = (LPSTR)lpszText;
  return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString text;
  text.LoadString(nIDText);
  // The local string outlives the call, since SendMessage returns only after the control has
  // handled the tool.
  return AddTool(pWnd, (LPCTSTR)text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TTTOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TTTOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = (LPSTR)lpszText;
  SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TTTOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // The rectangle is read without a test, so lpRect must not be NULL here, unlike in AddTool where
  // it is optional.
  ti.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

// ---------------------------------------------------------------------------------------------
// CListCtrl.

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  EnsureCommonControls(ICC_LISTVIEW_CLASSES);
  return CWnd::Create(WC_LISTVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

// A width or subitem of -1 means not given: the field's mask bit stays off and the control uses
// its default. A width of 0 is a real value and makes a hidden column. Returns the new column's
// index, or -1 on failure.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNA col = {};
  col.mask = LVCF_FMT | LVCF_TEXT;
  col.fmt = nFormat;
  col.pszText = (LPSTR)lpszColumnHeading;
  if (nWidth != -1) {
    col.mask |= LVCF_WIDTH;
    col.cx = nWidth;
  }
  if (nSubItem != -1) {
    col.mask |= LVCF_SUBITEM;
    col.iSubItem = nSubItem;
  }
  return (int)SendMessage(LVM_INSERTCOLUMNA, nCol, (LPARAM)&col);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  LVITEMA item = {};
  // A negative nImage leaves LVIF_IMAGE out, so the control ignores iImage; 0 is a valid image,
  // the first in the list.
  item.mask = LVIF_TEXT | (nImage >= 0 ? LVIF_IMAGE : 0);
  item.iItem = nItem;
  item.pszText = (LPSTR)lpszItem;
  item.iImage = nImage;
  return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
}

// The row travels in wParam and only the subitem in the structure; this message needs no mask.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEMA item = {};
  item.iSubItem = nSubItem;
  item.pszText = (LPSTR)lpszText;
  return (BOOL)SendMessage(LVM_SETITEMTEXTA, nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  char buffer[1024] = {0};
  LVITEMA item = {};
  item.iSubItem = nSubItem;
  item.pszText = buffer;
  // The size includes the terminator, so at most 1023 characters come back and longer text is cut.
  // If the message fails, the zeroed buffer yields an empty string.
  item.cchTextMax = sizeof buffer;
  SendMessage(LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
  return CString(buffer);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = (LPARAM)dwData;
  return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&item);
}

// Returns 0 for an item that cannot be read, because the zeroed structure stays as it was; this
// looks the same as stored data of 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  SendMessage(LVM_GETITEMA, 0, (LPARAM)&item);
  return (DWORD_PTR)item.lParam;
}

// Changes only the bits in nMask. State 0 with mask LVIS_SELECTED deselects the item and leaves
// its focus alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMA item = {};
  item.state = nState;
  item.stateMask = nMask;
  return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&item);
}

// Returns the list that was set before, or NULL if there was none. Passing NULL takes the current
// list away.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, nImageListType, (LPARAM)(pImageList ? pImageList->m_hImageList : NULL)));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  // The rectangle is input too: the control reads from left which part of the item is wanted, then
  // overwrites all four sides.
  lpRect->left = nCode;
  return (BOOL)SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

// Gives the index of the item at pt, in client coordinates, or -1 if there is none; the flags tell
// where the point fell.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO hti = {};
  hti.pt = pt;
  int n = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
  if (pFlags)
    *pFlags = hti.flags;
  return n;
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (AfxReflectDrawItem(this, message, lParam, pResult))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
