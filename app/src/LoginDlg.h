// CLoginDlg: the user centre's login dialog. The caller fills in the name, the password and the
// two boxes, runs it, and on OK takes them back and starts the login. It refuses an empty name
// or password itself and shows why, as it shows the error it was opened with.
#pragma once

#include <ButtonUtility.h>
#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CLoginDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_LOGIN };
  // Error codes: what the line above the button says.
  enum { ERROR_NONE = 0, ERROR_MISMATCH = 1, ERROR_NETWORK = 2, ERROR_NO_NAME = 3, ERROR_NO_PASSWORD = 4 };
  static const char* ErrorText(int code);

  explicit CLoginDlg(int errorCode, CWnd* pParent = NULL);

  int m_nErrorCode;
  CString m_strName;
  CString m_strPassword;
  BOOL m_bRememberPassword;
  BOOL m_bAutoLogin;

  // Where the items are, for clicks.
  CRect RememberRect() { return m_chkRemember.GetRect(); }
  CRect AutoLoginRect() { return m_chkAuto.GetRect(); }
  CRect ForgottenRect() { return m_linkForgotten.GetRect(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawOther(CDC* pDC) override;
  void OnButtonClicked(CButtonUtility* pButton) override;
  void OnOK() override;
  afx_msg void OnNameChanged();
  afx_msg void OnPasswordChanged();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void ClearError(int upTo);
  CRect FieldRect(CWnd& field);

  CButtonUtility m_lblName, m_lblPassword, m_linkForgotten, m_linkRegister, m_chkRemember, m_chkAuto;
  CFlatEditX m_editName, m_editPassword;
  COwnerDrawButton m_btnOk;
  CImage m_imgError;
  BOOL m_bFilling;
};
