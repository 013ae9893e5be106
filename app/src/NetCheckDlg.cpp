/*
 * Runs the connectivity probe on its own thread and polls for its end with a timer, so the window
 * keeps responding. OnInitDialog fills a ProbeRecord and starts the thread; the thread writes the
 * result and signals the event; OnTimer copies the result and ends the dialog. Window and thread
 * each hold one reference to the record, so either may finish first.
 */
#include "NetCheckDlg.h"

#include "CommonDlg.h"
#include "NetworkProbe.h"

// What the probe thread shares with the window; the last of the two to let go frees it.
struct CNetCheckDlg::ProbeRecord {
  // One reference for the window and one for the thread; each calls Release exactly once.
  LONG refs = 2;
  HANDLE done = ::CreateEventA(NULL, FALSE, FALSE, NULL);
  tagPROXYSET proxy;
  volatile LONG result = FALSE;
  ~ProbeRecord() {
    if (done)
      ::CloseHandle(done);
  }
  void Release() {
    if (::InterlockedDecrement(&refs) == 0)
      delete this;
  }
};

BOOL IsSwallowedDialogKey(const MSG* pMsg) {
  return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

BEGIN_MESSAGE_MAP(CNetCheckDlg, CNewSkinDlgEx)
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CNetCheckDlg::CNetCheckDlg(CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent), m_bDone(FALSE), m_bResult(FALSE), m_pTestProxy(NULL), m_pRecord(NULL) {
  m_strThemeFile = "theme3.xml";
}

CNetCheckDlg::~CNetCheckDlg() {
  if (m_pRecord)
    m_pRecord->Release();
}

BOOL CNetCheckDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  CreateRegionFromBkgnd();
  m_bDone = FALSE;
  SetTimer(TIMER_POLL, 200, NULL);
  CenterWindow();
  m_pRecord = new ProbeRecord;
  if (m_pTestProxy)
    m_pRecord->proxy = *m_pTestProxy;
  else
    CGlobalData::Instance()->GetProxy(&m_pRecord->proxy);
  HANDLE thread = ::CreateThread(NULL, 0, ProbeThread, m_pRecord, 0, NULL);
  if (thread)
    ::CloseHandle(thread);
  else
    m_pRecord->Release();  // no thread: the timer never sees the probe end; the user closes
  return TRUE;
}

DWORD WINAPI CNetCheckDlg::ProbeThread(LPVOID parameter) {
  ProbeRecord* record = (ProbeRecord*)parameter;
  // The result is stored before the event is set, so a woken window reads the final value. Release
  // comes last, as it may free the record.
  BOOL ok = TestProxyConnection(record->proxy.bEnable, record->proxy.strHost, (int)record->proxy.nPort);
  ::InterlockedExchange(&record->result, ok);
  ::SetEvent(record->done);
  record->Release();
  return 0;
}

void CNetCheckDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TIMER_POLL) {
    CNewSkinDlgEx::OnTimer(nIDEvent);
    return;
  }
  // A tick waits 10 ms at most. With ticks every 200 ms, a probe that ends after 450 ms is noticed
  // at about 600.
  if (m_pRecord && m_pRecord->done && ::WaitForSingleObject(m_pRecord->done, 10) == WAIT_OBJECT_0) {
    KillTimer(TIMER_POLL);
    m_bResult = (BOOL)m_pRecord->result;
    m_bDone = TRUE;
    ShowWindow(SW_HIDE);
    // IDOK means only that the probe ended; a failed connection shows in m_bResult, which is set
    // before the dialog closes.
    EndDialog(IDOK);
  }
}

void CNetCheckDlg::OnDestroy() {
  KillTimer(TIMER_POLL);
  CNewSkinDlgEx::OnDestroy();
}

BOOL CNetCheckDlg::PreTranslateMessage(MSG* pMsg) {
  // Caught before the base class, since dialog handling would turn these keys into IDOK and
  // IDCANCEL.
  if (IsSwallowedDialogKey(pMsg))
    return TRUE;
  return CNewSkinDlgEx::PreTranslateMessage(pMsg);
}

void CNetCheckDlg::DrawOther(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(255, 255, 255));
}

HBRUSH CNetCheckDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  // The base class goes first and this overrides it: the texts get a white brush to match the
  // white that DrawOther paints.
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetBkMode(TRANSPARENT);
    return PageWhiteBrush();
  }
  return brush;
}
