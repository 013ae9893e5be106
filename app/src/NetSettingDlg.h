// CNetSettingDlg: the wizard's page when the network does not answer: retry, configure the
// proxy (the settings centre), or use the program offline.
#pragma once

#include <OwnerDrawButton.h>

#include "CommonDlg.h"
#include "resource.h"

class CNetSettingDlg : public CCommonDlg {
 public:
  enum { IDD = IDD_NET_SETTING };
  explicit CNetSettingDlg(CWnd* pParent = NULL);
  void SetDefaultFocus() override;

  BOOL m_bRetry;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRetry();
  afx_msg void OnConfigureProxy();
  DECLARE_MESSAGE_MAP()

 private:
  COwnerDrawButton m_btnRetry, m_btnProxy, m_btnOffline;
};
