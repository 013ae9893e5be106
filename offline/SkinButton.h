// A push button drawn from the three-frame bitmap 136 (normal, hover, pressed).
#pragma once
#include <afxwin.h>

class CSkinButton : public CButton {
public:
    CSkinButton();

    // Frame of bitmap 136 for a state: 0 normal, 1 hovered, 2 hovered and pressed.
    static int FrameIndex(BOOL hover, BOOL pressed) { return !hover ? 0 : (pressed ? 2 : 1); }
    BOOL IsHovered() const { return m_bHover; }
    BOOL IsTracking() const { return m_bTracking; }

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bmpButton;
    COLORREF m_crTransparent;
    CFont m_font;
    BOOL m_bHover;
    BOOL m_bTracking;
};
