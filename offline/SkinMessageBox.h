// The message box of the installer: one line or two of text and an OK button.
#pragma once
#include <afxwin.h>
#include "SkinButton.h"
#include "SkinDialog.h"

class CSkinMessageBox : public CSkinDialog {
public:
    explicit CSkinMessageBox(CWnd* pParent = NULL);
    void SetText(LPCTSTR text);

protected:
    BOOL OnInitDialog() override;

private:
    CStatic m_text;
    CSkinButton m_btnOK;
    CString m_strText;
};

void ShowSkinMessage(LPCTSTR text);
