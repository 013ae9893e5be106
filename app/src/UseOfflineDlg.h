// CUseOfflineDlg: the wizard's offline page. It lists the driver configuration files (".xml"
// files with a DiskName) of a folder of drivers downloaded earlier; the chosen file's path is
// the page's result.
#pragma once

#include <ButtonUtility.h>
#include <FlatEditX.h>
#include <OptionListBox.h>
#include <OwnerDrawButton.h>

#include <vector>

#include "CommonDlg.h"
#include "resource.h"

class CUseOfflineDlg : public CCommonDlg {
 public:
  enum { IDD = IDD_USE_OFFLINE };
  explicit CUseOfflineDlg(CWnd* pParent = NULL);

  // Lists the configuration files of a folder (not its sub-folders); the number listed.
  int ListConfigFiles(const CString& folder);
  void ClearConfigList();
  void DrawPage(CDC* pDC) override;
  void SetDefaultFocus() override;
  int GetListedCount() const { return (int)m_paths.size(); }
  CString GetListedName(int row);

  int m_nConfigCount;
  CString m_strChosenPath;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnConfirmConfig();
  afx_msg void OnConfigDoubleClick();
  afx_msg void OnBrowseFolder();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowNoConfigMessage();

  CFlatEditX m_editPath;
  COptionListBox m_listConfigs;
  CFont m_fontHeading, m_fontList;
  CButtonUtility m_btnBrowse;
  COwnerDrawButton m_btnOk;
  std::vector<CString> m_paths;  // the full path of each row, by its item value
};

// The DiskName of a driver configuration file (its first line that holds both tags),
// converted from UTF-8; empty when the file cannot be read or names none.
CString ReadConfigDiskName(const CString& path);
