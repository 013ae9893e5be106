// CRegisterDlg: registration of a new account with the user centre. While the user types, the
// name is checked with the server as soon as the name field is left; OK checks every field,
// then sends the registration and waits for the server's answer with the dialog disabled.
#pragma once

#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CRegisterDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_REGISTER };
  // The status icons of the name check.
  enum { STATUS_NONE = 0, STATUS_ERROR = 1, STATUS_NAME_FREE = 2 };

  explicit CRegisterDlg(CWnd* pParent = NULL);

  // The values taken at OK (the trimmed ones; the fixed number for an empty mobile number).
  CString m_strName;
  CString m_strPassword;
  CString m_strEmail;
  CString m_strMobile;
  CString m_strHostNumber;

  int m_bNameChanged;
  int m_nStatusIcon;

  CString GetStatusText();
  BOOL IsStatusShown();
  // Leaving the name field after a change: the check the user's click or Tab starts.
  void CheckNameAfterChange();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawOther(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  afx_msg void OnNameChanged();
  afx_msg LRESULT OnRegisterReply(WPARAM kind, LPARAM reply);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowStatus(const char* text, int icon);
  void StartRequest(int kind, const CString& body);
  CRect FieldRect(UINT id);
  CRect StatusIconRect();

  CFlatEditX m_editName, m_editPassword, m_editConfirm, m_editHost, m_editEmail, m_editMobile;
  COwnerDrawButton m_btnOk;
  CImage m_imgStatus;
  CImage m_imgMark;
  CFont m_titleFont;
  CFont m_textFont;
};
