// CTryPackageDlg: "打包确认". It lists the driver list's rows whose packages are downloaded,
// ticked; OK asks where the driver package goes and packs the ticked rows on a thread of its
// own (CPackageBuilder), with a progress bar. While it packs, nothing in it can be used and it
// cannot be closed. A failed run says so.
#pragma once

#include <afxcmn.h>

#include <vector>

#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "PackageBuilder.h"
#include "resource.h"

class CDriverListCtrl;

// What the packaging dialog asks of the machine and the user besides the job's own needs; the
// real one is the default, tests give their own.
class IPackagingServices : public IPackageMachine {
 public:
  // The skinned message box; IDOK or IDCANCEL. icon: CWXMessageBox's icon kinds.
  virtual INT_PTR ShowMessage(CWnd* parent, const CString& text, int icon, BOOL withCancel) = 0;
  // The Save-As dialog; TRUE with the path the user chose.
  virtual BOOL ChooseSavePath(CWnd* parent, const CString& title, CString& path) = 0;
  // Whether the package of the address lies complete in the folder.
  virtual BOOL IsPackageComplete(const CString& url, const CString& folder) = 0;
};
IPackagingServices& SystemPackagingServices();

class CTryPackageDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_TRY_PACKAGE };
  // driverList: the main window's driver list; services NULL: the real machine.
  CTryPackageDlg(CDriverListCtrl* driverList, CWnd* pParent = NULL, IPackagingServices* services = NULL);
  ~CTryPackageDlg() override;

  // The folders of a run; the program's own and the core library's unless a test sets them.
  void SetFolders(const CString& programFolder, const CString& catalogue) {
    m_strProgramFolder = programFolder;
    m_strCatalogue = catalogue;
  }
  void SetLimits(DWORD toolMs, DWORD packerMs) {
    m_nToolLimitMs = toolMs;
    m_nPackerLimitMs = packerMs;
  }

  // What tests look at.
  CCheckListBox& CheckList() { return m_list; }
  CProgressCtrl& ProgressBar() { return m_progress; }
  BOOL IsBusy() const { return m_bBusy; }
  PackageOutcome LastOutcome() const { return m_outcome; }
  const CString& OutputPath() const { return m_strOutputPath; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  afx_msg void OnPackageOK();
  afx_msg LRESULT OnPackageProgress(WPARAM value, LPARAM outcome);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD WINAPI BuildPackage(LPVOID dialog);
  BOOL ConfirmOutputPath(const CString& chosen);
  void FillList();

  CDriverListCtrl* m_pDriverList;
  IPackagingServices& m_services;
  CString m_strOutputPath;
  BOOL m_bBusy;

  CCheckListBox m_list;
  CProgressCtrl m_progress;
  COwnerDrawButton m_btnOk, m_btnCancel;
  CString m_strProgramFolder, m_strCatalogue;
  DWORD m_nToolLimitMs, m_nPackerLimitMs;
  PackageJob m_job;  // its rows are the chosen rows
  PackageOutcome m_outcome;
};
