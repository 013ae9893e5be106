// CRestPwdDlg: the password change of the logged-in account. OK sends the change and waits for
// the server's answer with the dialog disabled; the dialog ends only when the server took it.
#pragma once

#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CRestPwdDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_CHANGE_PASSWORD };
  // loginName: the account whose password changes.
  CRestPwdDlg(const CString& loginName, CWnd* pParent = NULL);

  CString m_strOldPassword;
  CString m_strNewPassword;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawOther(CDC* pDC) override;
  void OnOK() override;
  afx_msg LRESULT OnChangePasswordReply(WPARAM, LPARAM reply);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strLoginName;
  CFlatEditX m_editOld, m_editNew, m_editConfirm;
  COwnerDrawButton m_btnOk, m_btnCancel;
};
