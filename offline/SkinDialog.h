// Dialogs with the installer's drawn frame (see CSkinFrame).
#pragma once
#include <afxwin.h>
#include "SkinButton.h"
#include "SkinFrame.h"

class CSkinDialog : public CDialog {
public:
    CSkinDialog(UINT nIDTemplate, CWnd* pParent = NULL);

    const CSkinFrame& GetFrame() const { return m_frame; }

protected:
    BOOL OnInitDialog() override;
    void ApplyRoundedRegion();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CSkinFrame m_frame;

    DECLARE_MESSAGE_MAP()
};

// The message box of the installer: one line or two of text and an OK button.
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

// "Restart now?" at the end of an installation. IDOK restarts, IDCANCEL (and a close) waits.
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

class COfflineAboutDlg : public CDialog {
public:
    COfflineAboutDlg();
};
