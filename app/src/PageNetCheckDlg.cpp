/*
 * Runs the network check on its own thread, so the page stays responsive while the probe waits.
 * OnInitDialog creates the record; CheckThread fills it, sends it to the wizard and then deletes
 * it. The send is synchronous, so the record stays valid while the wizard handles it.
 */
#include "PageNetCheckDlg.h"

#include <GlobalData.h>

#include "NetCheckDlg.h"
#include "NetworkProbe.h"
#include "ProgramUpdate.h"

CPageNetCheckDlg::CPageNetCheckDlg(CWnd* pParent) : CCommonDlg(IDD, pParent), m_nUpdateResult(0), m_nNetworkResult(0) {}

BOOL CPageNetCheckDlg::OnInitDialog() {
  CCommonDlg::OnInitDialog();
  m_nUpdateResult = 0;
  NetCheckResult* result = new NetCheckResult;
  result->wizard = GetParent()->GetSafeHwnd();
  HANDLE thread = ::CreateThread(NULL, 0, CheckThread, result, 0, NULL);
  // Closing the handle lets the thread run on; without a thread the record is still this method's
  // to delete, and no report is sent.
  if (thread)
    ::CloseHandle(thread);
  else
    delete result;
  return TRUE;
}

DWORD WINAPI CPageNetCheckDlg::CheckThread(LPVOID parameter) {
  NetCheckResult* result = (NetCheckResult*)parameter;
  tagPROXYSET proxy;
  CGlobalData::Instance()->GetProxy(&proxy);
  result->networkUp = TestProxyConnection(proxy.bEnable, proxy.strHost, (int)proxy.nPort);
  // The prompt itself is the wizard's, on its own thread.
  if (result->networkUp)
    result->updateOffered = FindProgramUpdate(result->updateNotes);
  if (::IsWindow(result->wizard))
    ::SendMessageA(result->wizard, WM_NETCHECK_RESULT, result->networkUp ? 1 : 0, (LPARAM)result);
  delete result;
  return 0;
}

BOOL CPageNetCheckDlg::PreTranslateMessage(MSG* pMsg) {
  if (IsSwallowedDialogKey(pMsg))
    return TRUE;
  return CCommonDlg::PreTranslateMessage(pMsg);
}
