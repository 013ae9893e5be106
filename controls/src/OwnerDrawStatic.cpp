/*
 * Paints a static control itself: background, an optional two-pixel edge, an icon at the left and
 * one line of text after it. OnPaint works from left to right, moving the left side of the text
 * rectangle past the edge and the icon as it draws them. The setters only store values, so a new
 * colour or icon shows at the next paint.
 */
#include "OwnerDrawStatic.h"

#include "ControlsShared.h"

IMPLEMENT_DYNAMIC(COwnerDrawStatic, CStatic)

BEGIN_MESSAGE_MAP(COwnerDrawStatic, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

COwnerDrawStatic::COwnerDrawStatic() : m_pIcon(NULL), m_crBkgnd(RGB(209, 226, 232)), m_crText(RGB(10, 20, 30)) {
  if (controls::IsNtSixOrLater())
    controls::CreateSimpleFont(m_font, -18, FW_NORMAL, "微软雅黑");
  else
    controls::CreateSimpleFont(m_font, 18, FW_NORMAL, "宋体");
}

COwnerDrawStatic::~COwnerDrawStatic() {}

void COwnerDrawStatic::SetBkgndColor(COLORREF cr) { m_crBkgnd = cr; }
void COwnerDrawStatic::SetForegndColor(COLORREF cr) { m_crText = cr; }
// Not owned: the destructor leaves the image alone, so the caller must keep it alive while the
// control can paint.
void COwnerDrawStatic::SetImageIcon(CImage* pIcon) { m_pIcon = pIcon; }

void COwnerDrawStatic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_crBkgnd);
  CRect text(client);
  if ((GetStyle() & WS_BORDER) || (GetExStyle() & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE))) {
    dc.Draw3dRect(&client, RGB(152, 170, 182), RGB(152, 170, 182));
    CRect ring(client);
    ring.DeflateRect(1, 1);
    dc.Draw3dRect(&ring, m_crBkgnd, m_crBkgnd);
    text.left += 2;
  }
  if (m_pIcon && !m_pIcon->IsNull()) {
    int ih = m_pIcon->GetHeight();
    m_pIcon->Draw(dc.GetSafeHdc(), text.left, text.top + (text.Height() - ih) / 2);
    text.left += m_pIcon->GetWidth() + 4;
  }
  CString caption;
  GetWindowText(caption);
  CFont* pOldFont = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER);
  dc.SelectObject(pOldFont);
}
