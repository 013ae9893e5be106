/*
 * Turns the retry button into a WM_PAGE_DONE message with wParam 1 to the parent window; the proxy
 * button only runs a modal settings dialog and leaves this page up.
 */
#include "NetSettingDlg.h"

#include "ProxySettingDlg.h"

BEGIN_MESSAGE_MAP(CNetSettingDlg, CCommonDlg)
  ON_BN_CLICKED(IDC_RETRY, &CNetSettingDlg::OnRetry)
  ON_BN_CLICKED(IDC_CONFIGURE_PROXY, &CNetSettingDlg::OnConfigureProxy)
END_MESSAGE_MAP()

CNetSettingDlg::CNetSettingDlg(CWnd* pParent) : CCommonDlg(IDD, pParent), m_bRetry(FALSE) {}

void CNetSettingDlg::DoDataExchange(CDataExchange* pDX) {
  CCommonDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RETRY, m_btnRetry);
  DDX_Control(pDX, IDC_CONFIGURE_PROXY, m_btnProxy);
  DDX_Control(pDX, IDOK, m_btnOffline);
}

void CNetSettingDlg::SetDefaultFocus() { m_btnRetry.SetFocus(); }

void CNetSettingDlg::OnRetry() {
  // Set before the send, which returns only after the parent has handled the message.
  m_bRetry = TRUE;
  GetParent()->SendMessage(WM_PAGE_DONE, 1, 0);
}

void CNetSettingDlg::OnConfigureProxy() {
  CProxySettingDlg settings(NULL);
  settings.DoModal();
}
