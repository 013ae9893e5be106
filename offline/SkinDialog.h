// Dialogs with the installer's drawn frame (see CSkinFrame); the message box and the restart
// prompt build on it.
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
