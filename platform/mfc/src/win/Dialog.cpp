// CDialog: modal and modeless dialogs from templates.
#include "DialogTemplate.h"

// Runs dialogs built from templates, both modeless through Create and modal through DoModal. Both
// routes meet in CreateDlgIndirect, which creates a modeless system dialog; the modal effect comes
// from disabling the owner and running a message loop of its own. During creation WM_INITDIALOG
// reaches AfxDlgProc, which finds the CDialog and lets it create hosted items and load its
// controls. OnOK saves the controls back and OnCancel does not, and both finish through EndDialog.
// EndDialog only stores the result and stops the loop, while DoModal destroys the window.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  // A template name may be a number in pointer form; only then can it serve as the help id.
  if (IS_INTRESOURCE(lpszTemplateName))
    m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::~CDialog() {
  // Windows lets only the creating thread destroy a window, so another thread's window is left
  // alone, as is a handle that is no longer valid.
  if (m_hWnd && ::IsWindow(m_hWnd) && ::GetWindowThreadProcessId(m_hWnd, NULL) == ::GetCurrentThreadId())
    DestroyWindow();
  delete (AfxHostedItems*)m_pHostedItems;
}

// Acts only on WM_INITDIALOG; FALSE for other messages leaves them to the system's dialog
// handling. The result of OnInitDialog is passed back because it decides whether the system sets
// the initial focus.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (pDlg)
      return pDlg->HandleInitDialog(wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::HandleInitDialog(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  PreInitDialog();
  // Hosted items must exist before OnInitDialog, whose data exchange looks controls up by id.
  if (m_pHostedItems)
    AfxCreateHostedItems(m_hWnd, (AfxHostedItems*)m_pHostedItems);
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  // Members to controls; a failure here is not the user's, so it does not stop the dialog.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused value keeps the dialog open, with the user back at the field.
  if (!UpdateData(TRUE))
    return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Keyboard navigation (Tab, arrows, Enter, Esc, mnemonics) for this dialog's controls.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    // A nonzero result means the message was already processed and must not be translated or
    // dispatched again.
    return ::IsDialogMessage(m_hWnd, pMsg);
  }
  return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
  // An object can be created more than once, so the items of an earlier template are dropped
  // first.
  delete (AfxHostedItems*)m_pHostedItems;
  AfxHostedItems* hosted = AfxStripHostedItems(lpDialogTemplate);
  // Stored before creation, because HandleInitDialog reads it while CreateDialogIndirectParam is
  // still running.
  m_pHostedItems = hosted;
  LPCDLGTEMPLATE lpUse = hosted ? (LPCDLGTEMPLATE)hosted->stripped.data() : lpDialogTemplate;
  // Ties the new window to this object as it is being created. Without that, AfxDlgProc would find
  // no CDialog for the handle and OnInitDialog would not run.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParam(hInst, lpUse, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!hWnd) {
    // Creation can fail after the handle was attached; the object must not keep it.
    if (m_hWnd)
      Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A help id that is already set is kept.
  if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
    m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
  if (pParentWnd)
    m_pParentWnd = pParentWnd;
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
  HGLOBAL hTemplate = hRes ? ::LoadResource(hInst, hRes) : NULL;
  LPCDLGTEMPLATE lpTemplate = hTemplate ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
  if (!lpTemplate)
    return FALSE;
  return CreateDlgIndirect(lpTemplate, m_pParentWnd, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  (void)lpDialogInit;
  if (pParentWnd)
    m_pParentWnd = pParentWnd;
  return CreateDlgIndirect(lpDialogTemplate, m_pParentWnd, AfxGetInstanceHandle());
}

// Only stores the pointer, so the template must stay in memory until DoModal has used it.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  if (pParentWnd)
    m_pParentWnd = pParentWnd;
  return TRUE;
}

HWND CDialog::PreModal() {
  HWND hWndTop = NULL;
  CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
  m_hWndTop = hWndTop;
  HWND hOwner = pOwner->GetSafeHwnd();
  // A dialog cannot own itself, so that case counts as having no owner.
  return hOwner == m_hWnd ? NULL : hOwner;
}

void CDialog::PostModal() { m_hWndTop = NULL; }

INT_PTR CDialog::DoModal() {
  LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
  HINSTANCE hInst = AfxGetInstanceHandle();
  // A template given in memory takes precedence; otherwise it is loaded by name from the module
  // that holds it.
  if (!lpTemplate) {
    hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hRes = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hRes ? ::LoadResource(hInst, hRes) : NULL;
    lpTemplate = hTemplate ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
  }
  if (!lpTemplate)
    return -1;

  HWND hWndParent = PreModal();
  BOOL bEnableParent = FALSE;
  // Only an owner that was enabled is disabled, and remembered. One that was already disabled,
  // perhaps by another dialog, must stay so when this one closes.
  if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }
  // Also the return value if the window cannot be created, the same as for a template that is not
  // found.
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndParent), hInst)) {
    // OnInitDialog may already have called EndDialog. The flag is then off and the loop must not
    // start, as nothing would end it.
    if (m_nFlags & WF_CONTINUEMODAL)
      RunModalLoop(0);
  } else {
    m_nFlags &= ~WF_CONTINUEMODAL;
  }
  // Hide first, then give the owner back its input, so that activation returns to it.
  if (m_hWnd)
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (bEnableParent)
    ::EnableWindow(hWndParent, TRUE);
  if (hWndParent && ::GetActiveWindow() == m_hWnd)
    ::SetActiveWindow(hWndParent);
  // The window is destroyed only now, so the controls still exist while OnOK and the code after
  // EndDialog run.
  if (m_hWnd)
    DestroyWindow();
  PostModal();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  // Either flag will do: the second is set before the loop starts, which covers a call from
  // OnInitDialog.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nResult);
  if (m_hWnd)
    ::EndDialog(m_hWnd, nResult);
}
