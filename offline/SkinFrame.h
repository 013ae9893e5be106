// The installer's drawn window frame: white client area, red title bar with the product
// title, borders, and a close spot in the top right corner.
#pragma once
#include <afxwin.h>

// The one white brush of the program (control backgrounds); created on first use, kept.
HBRUSH SkinWhiteBrush();

class CSkinFrame {
public:
    CSkinFrame();

    // Draws the whole frame over the client rectangle and remembers the close spot.
    void Paint(CDC* pDC, const CRect& client, LPCTSTR title);
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    const CRect& GetCloseRect() const { return m_rcClose; }
    // The caption strip without the close spot: pressing there drags the window.
    BOOL IsInDragArea(const CRect& client, CPoint point) const;
    BOOL IsInCloseSpot(CPoint point) const { return m_rcClose.PtInRect(point); }

    // Colours for edit and static controls; NULL for other kinds (default colours).
    static HBRUSH ControlColor(CDC* pDC, UINT nCtlColor);

private:
    void Stretch(CDC* pDC, CDC* pMem, CBitmap& bitmap, int left, int top, int right, int bottom);

    CFont m_fontTitle;
    CBitmap m_bmpTitle;   // 133
    CBitmap m_bmpLeft;    // 131
    CBitmap m_bmpRight;   // 132
    CBitmap m_bmpBottom;  // 135
    CBitmap m_bmpClose;   // 134
    int m_nCaptionHeight;
    CRect m_rcClose;
};

extern const char kSkinTitle[];
