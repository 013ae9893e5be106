// CWXMessageBox: the skinned message box through which the driver manager tells the user
// something or asks a yes/no question. Construct on the stack, set the text (and the icon and
// button texts), DoModal, test for IDOK.
#pragma once

#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

class CWXMessageBox : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_WXMESSAGEBOX };
  enum { ICON_INFORMATION = 0, ICON_QUESTION = 1, ICON_WARNING = 2, ICON_STOP = 3 };

  CWXMessageBox(BOOL bShowCancel, CWnd* pParent = NULL);
  ~CWXMessageBox() override;

  void SetMessageText(const char* text);
  void SetIconKind(int kind);
  void SetButtonTexts(const char* okText, const char* cancelText);

  int GetIconKind() const { return m_nIconKind; }
  BOOL HasIconPicture() const { return !m_imgIcon.IsNull(); }
  // The box's size for the message text: 283 x 190, wider for a long one-line text.
  CSize CalcBoxSize();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawOther(CDC* pDC) override;
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadIconImage();
  void LayoutButtons(int width, int height);

  CFont m_font;
  int m_nIconKind;
  CImage m_imgIcon;
  BOOL m_bShowCancel;
  CString m_strOkText;
  CString m_strCancelText;
  CString m_strMessage;
  COwnerDrawButton m_btnOk;
  COwnerDrawButton m_btnCancel;
};
