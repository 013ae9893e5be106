/*
 * Shows the release notes through the dialog's data exchange, which copies m_strNotes into the
 * edit box at start-up, so callers fill it before DoModal.
 */
#include "UpdatePromptDlg.h"

CUpdatePromptDlg::CUpdatePromptDlg(CWnd* pParent) : CNewSkinDlgEx(IDD, pParent) { m_strThemeFile = "theme3.xml"; }

void CUpdatePromptDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NOTES, m_editNotes);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

BOOL CUpdatePromptDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  CreateRegionFromBkgnd();
  return TRUE;
}
