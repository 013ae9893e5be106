// CPageNetCheckDlg: the wizard's first page. It probes the network on a thread with the
// core library's proxy and, when the network answers, asks the update server for a newer
// program; then it reports WM_NETCHECK_RESULT (wParam 1 or 0, lParam the shared result) to
// the wizard. The thread owns that record and knows the wizard only by its window handle:
// once the wizard's window is gone, the report goes nowhere and nothing of the page is touched.
#pragma once

#include "CommonDlg.h"
#include "resource.h"

// What the probe thread hands over; valid during the WM_NETCHECK_RESULT call.
struct NetCheckResult {
  HWND wizard = NULL;
  BOOL networkUp = FALSE;
  BOOL updateOffered = FALSE;
  CString updateNotes;
};

class CPageNetCheckDlg : public CCommonDlg {
 public:
  enum { IDD = IDD_PAGE_NETCHECK };
  explicit CPageNetCheckDlg(CWnd* pParent = NULL);

  int m_nUpdateResult;
  int m_nNetworkResult;

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  static DWORD WINAPI CheckThread(LPVOID parameter);
};
