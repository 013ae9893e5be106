/*
 * Asks whether to restart after an installation; the prompt is chosen once in OnInitDialog, so the
 * failed count must be set before the dialog is shown.
 */
#include "RebootDlg.h"
#include "resource.h"

CRebootDlg::CRebootDlg(CWnd* pParent) : CSkinDialog(IDD_REBOOT, pParent), m_nFailed(0)
{
}

const char* CRebootDlg::PromptText(int failed)
{
    return failed > 0 ? "部分驱动安装失败，是否重启计算机？" : "安装驱动结束，是否现在重启计算机？";
}

BOOL CRebootDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    SetDlgItemText(IDC_MESSAGE_TEXT, PromptText(m_nFailed));
    return TRUE;
}
