// CProcessDlg: the start-up wizard. It checks the network first; when the network answers it
// asks for the identification of this computer and ends with IDOK, run mode 3 and the two
// result texts. When it does not, it offers a retry, the proxy settings and offline use from a
// folder of drivers downloaded earlier (IDOK, run mode 1, the chosen configuration file in the
// application's offline path). Any cancel ends it with IDCANCEL.
#pragma once

#include <NewSkinDlgEx.h>

#include <vector>

#include "NetSettingDlg.h"
#include "PageNetCheckDlg.h"
#include "SNReaderDlg.h"
#include "UseOfflineDlg.h"
#include "resource.h"

enum WizardPage { PAGE_NET_SETTING = 0, PAGE_OFFLINE = 1, PAGE_IDENTIFICATION = 3, PAGE_NET_CHECK = 179 };

class CProcessDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_PROCESS };
  CProcessDlg(int nPageAfterPass, int nRunModeAfterPass, const char* serialText, CWnd* pParent = NULL);

  void ShowPage(int index);
  void RelayoutPages();

  int GetCurrentPageIndex() const { return m_nCurrentPage; }
  CSNReaderDlg& IdentificationPage() { return m_pageIdentification; }
  CNetSettingDlg& NetSettingPage() { return m_pageNetSetting; }
  CUseOfflineDlg& OfflinePage() { return m_pageOffline; }
  CPageNetCheckDlg& NetCheckPage() { return m_pageNetCheck; }

  CString m_strResultIdentification;
  CString m_strResultMachineType;

 protected:
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnNetCheckResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageDone(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void EnterIdentification();
  void BackToNetSetting();
  void PageDoneOnNetSetting(WPARAM w);

  int m_nPageAfterPass;
  CWnd* m_pCurrentPage;
  int m_nCurrentPage;
  int m_nRunModeAfterPass;
  CNetSettingDlg m_pageNetSetting;
  CUseOfflineDlg m_pageOffline;
  CSNReaderDlg m_pageIdentification;
  CPageNetCheckDlg m_pageNetCheck;
  CString m_strSerialText;
  std::vector<CWnd*> m_pages;
};
