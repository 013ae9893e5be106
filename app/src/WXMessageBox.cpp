/*
 * Shows a message with a picture, an OK button and an optional Cancel button, in a box sized to
 * its text. The text setters only store strings; OnInitDialog copies them into the controls, so
 * they have to be called before the dialog starts. OnInitDialog also measures the text and places
 * buttons and text from the resulting size. Painting then uses DrawOther for the picture and
 * OnCtlColor for the white behind the text.
 */
#include "WXMessageBox.h"

#include <GlobalData.h>

#include "SharedHelpers.h"

namespace {

const int kBoxWidth = 283;
const int kBoxHeight = 190;
// 160 plus kWidthExtra is 283, the normal width, so the box starts to grow without a jump.
const int kWideFrom = 160;     // one-line text width from which the box grows
const int kWidthExtra = 123;   // icon, margins and the text's own slack
const int kMaxWidth = 583;
const int kButtonHeight = 27;
const int kTextLeft = 60;  // the 28-pixel icon sits at (30, 30)

// Indexed by the ICON_ values, so the order has to follow that enum.
const char* const kIconFiles[] = {"information.png", "question.png", "warning.png", "stop.png"};

// One white brush for every box of the process (boxes come and go; the brush stays).
HBRUSH WhiteBrush() {
  static HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 255));
  return brush;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWXMessageBox, CNewSkinDlgEx)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWXMessageBox::CWXMessageBox(BOOL bShowCancel, CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent), m_nIconKind(ICON_INFORMATION), m_bShowCancel(bShowCancel), m_strOkText("确定"),
      m_strCancelText("取消") {
  m_strThemeFile = "theme3.xml";
  m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                    CGlobalData::Instance()->GetOSversion() > OS_WINXP_64 ? "微软雅黑" : "宋体");
  LoadIconImage();
}

CWXMessageBox::~CWXMessageBox() {}

void CWXMessageBox::SetMessageText(const char* text) { m_strMessage = text ? text : ""; }

// Before the window exists this only loads the picture; afterwards it repaints as well.
void CWXMessageBox::SetIconKind(int kind) {
  if (kind == m_nIconKind)
    return;
  m_nIconKind = kind;
  LoadIconImage();
  if (GetSafeHwnd())
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

void CWXMessageBox::SetButtonTexts(const char* okText, const char* cancelText) {
  m_strOkText = okText ? okText : "";
  m_strCancelText = cancelText ? cancelText : "";
}

void CWXMessageBox::LoadIconImage() {
  // The old picture goes first, so a kind outside the table leaves none and DrawOther draws
  // nothing.
  m_imgIcon.Destroy();
  if (m_nIconKind >= 0 && m_nIconKind < (int)(sizeof kIconFiles / sizeof kIconFiles[0]))
    LoadPngFile(GetModuleDirectory() + "Skins\\" + kIconFiles[m_nIconKind], m_imgIcon);
}

void CWXMessageBox::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MESSAGE_TEXT, m_strMessage);
}

CSize CWXMessageBox::CalcBoxSize() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  int textWidth = dc.GetTextExtent(m_strMessage).cx;
  dc.SelectObject(old);
  int width = kBoxWidth;
  if (textWidth >= kWideFrom) {
    // A text 300 pixels wide gives a box of 423; from 460 on the width stays at 583.
    width = textWidth + kWidthExtra;
    if (width > kMaxWidth - 1)
      width = kMaxWidth;
  }
  return CSize(width, kBoxHeight);
}

BOOL CWXMessageBox::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  m_btnOk.SubclassDlgItem(IDOK, this);
  m_btnCancel.SubclassDlgItem(IDCANCEL, this);
  // The buttons draw their window text.
  m_btnOk.SetWindowText(m_strOkText);
  m_btnCancel.SetWindowText(m_strCancelText);
  // The control keeps only the font's handle, so m_font has to outlive it.
  GetDlgItem(IDC_MESSAGE_TEXT)->SetFont(&m_font);

  CSize size = CalcBoxSize();
  SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  if (!m_bShowCancel)
    m_btnCancel.ShowWindow(SW_HIDE);
  LayoutButtons(size.cx, size.cy);

  UpdateData(FALSE);
  // The text starts 60 pixels from the left, right of the icon, so that a long text wrapped to
  // the box width less 60 ends at the box's edge instead of running past it.
  CWnd* text = GetDlgItem(IDC_MESSAGE_TEXT);
  CRect rect;
  text->GetWindowRect(&rect);
  // SetWindowPos wants a child's place in client coordinates; only the top and height are reused.
  ScreenToClient(&rect);
  text->SetWindowPos(NULL, kTextLeft, rect.top, size.cx - 60, rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

  CreateRegionFromBkgnd();
  CenterWindow();
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

// OK is centred even when Cancel shows; Cancel takes OK's width and stands 20 pixels to its right.
// At height 190 both sit at y = 120.
void CWXMessageBox::LayoutButtons(int width, int height) {
  CRect ok;
  m_btnOk.GetWindowRect(&ok);
  int w = ok.Width(), y = height - 70, x = (width - w) / 2;
  m_btnOk.SetWindowPos(NULL, x, y, w, kButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_bShowCancel)
    m_btnCancel.SetWindowPos(NULL, x + w + 20, y, w, kButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWXMessageBox::DrawOther(CDC* pDC) {
  if (!m_imgIcon.IsNull())
    m_imgIcon.AlphaBlend(pDC->GetSafeHdc(), 30, 30);
}

HBRUSH CWXMessageBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
    // Transparent text lets the white brush show between the letters; other control kinds keep the
    // base class's brush.
    pDC->SetBkMode(TRANSPARENT);
    return WhiteBrush();
  }
  return brush;
}
