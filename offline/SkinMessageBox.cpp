/*
 * Shows a text with an OK button and waits until it is closed; SetText works before the window
 * exists, because the text is stored and OnInitDialog puts it into the label.
 */
#include "SkinMessageBox.h"
#include "resource.h"

CSkinMessageBox::CSkinMessageBox(CWnd* pParent) : CSkinDialog(IDD_SKIN_MESSAGE, pParent)
{
}

void CSkinMessageBox::SetText(LPCTSTR text)
{
    m_strText = text;
    if (m_text.GetSafeHwnd()) {
        m_text.SetWindowText(m_strText);
        m_text.Invalidate();
    }
}

BOOL CSkinMessageBox::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_text.SubclassDlgItem(IDC_MESSAGE_TEXT, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_text.SetWindowText(m_strText);
    return TRUE;
}

void ShowSkinMessage(LPCTSTR text)
{
    CSkinMessageBox box(NULL);
    box.SetText(text);
    box.DoModal();
}
