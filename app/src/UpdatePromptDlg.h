// CUpdatePromptDlg: tells the user that a newer program is available and shows its release
// notes; IDOK ("升级（推荐）") starts the updater, IDCANCEL ("暂不升级") does not.
#pragma once

#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CUpdatePromptDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_UPDATE_PROMPT };
  explicit CUpdatePromptDlg(CWnd* pParent = NULL);

  CString m_strNotes;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CFlatEditX m_editNotes;
  COwnerDrawButton m_btnOk;
  COwnerDrawButton m_btnCancel;
};
