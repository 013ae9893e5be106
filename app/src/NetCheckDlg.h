// CNetCheckDlg: the network check window. It runs the connectivity probe on a thread while it
// shows a waiting text, and ends with IDOK when the probe has ended; the caller then reads
// m_bResult. The probe uses the test proxy when one was set, else the proxy of the core
// library.
//
// The thread works on a record of its own that it shares with the window: when the window is
// closed before the probe ends, the late result stays in the record and the thread never
// touches the window.
#pragma once

#include <GlobalData.h>
#include <NewSkinDlgEx.h>

#include "resource.h"

class CNetCheckDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_NETCHECK };
  enum { TIMER_POLL = 170 };
  explicit CNetCheckDlg(CWnd* pParent = NULL);
  ~CNetCheckDlg() override;

  void SetTestProxy(tagPROXYSET* proxy) { m_pTestProxy = proxy; }

  BOOL m_bDone;
  BOOL m_bResult;

 protected:
  BOOL OnInitDialog() override;
  void DrawOther(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct ProbeRecord;
  static DWORD WINAPI ProbeThread(LPVOID parameter);
  tagPROXYSET* m_pTestProxy;
  ProbeRecord* m_pRecord;
};

// Enter and Esc key-downs, which the waiting windows swallow so that the keyboard cannot end
// them.
BOOL IsSwallowedDialogKey(const MSG* pMsg);
