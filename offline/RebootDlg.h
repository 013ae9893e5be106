// "Restart now?" at the end of an installation. IDOK restarts, IDCANCEL (and a close) waits.
#pragma once
#include <afxwin.h>
#include "SkinButton.h"
#include "SkinDialog.h"

class CRebootDlg : public CSkinDialog {
public:
    explicit CRebootDlg(CWnd* pParent = NULL);
    // With failed rows the prompt says that not everything was installed.
    void SetFailedCount(int failed) { m_nFailed = failed; }

    static const char* PromptText(int failed);

protected:
    BOOL OnInitDialog() override;

private:
    CSkinButton m_btnOK;
    CSkinButton m_btnCancel;
    int m_nFailed;
};
