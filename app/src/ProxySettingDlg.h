// CProxySettingDlg: the settings centre. Page 0 sets the proxy (the browser's settings, or an
// HTTP proxy with host and port) and tests the connection; page 1 sets the download folder.
// OK writes "Server.ini" [Proxy] and the core library's proxy and folder; after a folder
// change the driver list given (the main window's, or none) marks its rows downloaded or to
// download by whether their packages are in the new folder.
#pragma once

#include <ButtonUtility.h>
#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OptionListBox.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CDriverListCtrl;

class CProxySettingDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_PROXY_SETTING };
  explicit CProxySettingDlg(CDriverListCtrl* pDriverList, CWnd* pParent = NULL);
  ~CProxySettingDlg() override;

  void ShowSettingsPage(int page);
  // The radios as the user clicks them.
  void SelectBrowserProxy();
  void SelectHttpProxy();
  BOOL IsHttpProxySelected() const { return m_pRadioHttp && m_pRadioHttp->GetCheck(); }
  int GetCurrentPage() const { return m_nCurrentPage; }

  // Re-examines the rows of a driver list against the download folder; TRUE when a row
  // changed. Rows that are installing, install complete or installed stay as they are.
  static BOOL RecheckDriverRows(CDriverListCtrl* list);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawOther(CDC* pDC) override;
  void OnButtonClicked(CButtonUtility* pButton) override;
  void OnOK() override;
  afx_msg void OnPageSelected();
  afx_msg void OnBrowseDownloadFolder();
  afx_msg void OnTestConnection();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CImage m_imgMarker;
  CButtonUtility m_lblAddress, m_lblPort, m_lblFolder;
  CFlatEditX m_editAddress, m_editPort;
  COptionListBox m_listPages;
  CFlatEditX m_editPath;
  COwnerDrawButton m_btnBrowse;
  CButtonUtility m_linkOpenFolder;
  COwnerDrawButton m_btnTest, m_btnOk, m_btnCancel;
  int m_nStartPage;
  CDriverListCtrl* m_pDriverList;
  int m_nCurrentPage;
  CButtonUtility* m_pRadioBrowser;
  CButtonUtility* m_pRadioHttp;
};
