/*
 * Replaces a dialog's standard frame with one drawn from a theme file. OnInitDialog loads the
 * images and button rectangles and strips the system caption styles, OnNcPaint draws the title
 * bar, and the non-client mouse handlers turn presses into system or custom commands. Hit codes
 * tie these together: OnNcHitTest produces them, the mouse handlers store them as hover and
 * pressed codes, and ButtonState turns them into an image cell. In the client area, registered
 * buttons are drawn and fed mouse events; the dialog does not delete them, so they must stay alive
 * while listed.
 */
#include "NewSkinDlgEx.h"

#include <stdlib.h>
#include <tinyxml.h>
#include <xml/XmlLimits.h>

#include "ControlsShared.h"
#include "MemDC1.h"

namespace {

// A theme is a few dozen lines, four levels deep.
const XmlLimits kThemeLimits = {1024 * 1024, 32};

// The x coordinate is the distance from the window's right edge to the button's left edge. The
// width is a third of the image, which holds three state cells side by side: an image 90 wide at x
// = 100 gives 70 to 100, both measured from the right edge.
RECT RightRelative(int xCoord, int yCoord, const CImage& image) {
  RECT rc = {xCoord - image.GetWidth() / 3, yCoord, xCoord, yCoord + image.GetHeight()};
  return rc;
}

// A right-edge-relative rectangle placed in a window W pixels wide.
CRect OnWindow(const RECT& rc, int nWindowWidth) {
  // Left and right swap roles here: 70 to 100 from the right edge of a window 400 wide becomes 300
  // to 330. Since only the width enters, buttons follow the right edge on a resize without
  // reloading the theme.
  return CRect(nWindowWidth - rc.right, rc.top, nWindowWidth - rc.left, rc.bottom);
}

// The node kind is checked because a comment or text node can carry the same value as the tag
// name.
TiXmlElement* FirstElementNamed(TiXmlNode* pParent, const char* name) {
  for (TiXmlNode* p = pParent->FirstChild(name); p; p = p->NextSibling(name)) {
    if (p->ToElement())
      return p->ToElement();
  }
  return NULL;
}

// The edit-control brushes are the same for every dialog of the process.
controls::CachedBrush& WhiteBrush() {
  static controls::CachedBrush brush;
  return brush;
}

// Kept apart from the white brush: with one shared slot, alternating between enabled and disabled
// edits would destroy and create a brush each time.
controls::CachedBrush& GreyBrush() {
  static controls::CachedBrush brush;
  return brush;
}

}  // namespace

IMPLEMENT_DYNAMIC(CNewSkinDlgEx, CDialog)

BEGIN_MESSAGE_MAP(CNewSkinDlgEx, CDialog)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONUP()
  ON_WM_SYSCOMMAND()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNewSkinDlgEx::CNewSkinDlgEx(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_strThemeFile("theme.xml"), m_nTopHeight(0), m_nLeftWidth(0),
      m_nRightWidth(0), m_nBottomHeight(0), m_nTextShift(0), m_nTextShiftVert(0), m_bHasMaxBox(FALSE),
      m_bHasMinBox(FALSE), m_bResizable(FALSE), m_crCaptionText(RGB(255, 255, 255)), m_nHoverCode(0),
      m_nPressedCode(0), m_nLastHoverCode(0), m_crBkgnd(RGB(255, 255, 255)), m_nPressOrigin(0),
      m_hBkgndBrush(NULL), m_crBkgndBrush(0) {
  const char* face = controls::IsNtSixOrLater() ? "微软雅黑" : "宋体";
  // A negative height asks for the height of the characters, without the internal leading that a
  // positive height includes.
  controls::CreateSimpleFont(m_captionFont, -14, FW_BOLD, face);
  controls::CreateSimpleFont(m_buttonFont, -12, FW_NORMAL, face);
  ::SetRectEmpty(&m_rcMin);
  ::SetRectEmpty(&m_rcMax);
  ::SetRectEmpty(&m_rcClose);
  ::SetRectEmpty(&m_rcRestore);
}

CNewSkinDlgEx::~CNewSkinDlgEx() {
  ClearCaptionButtons();
  m_buttons.RemoveAll();
  if (m_hBkgndBrush)
    ::DeleteObject(m_hBkgndBrush);
}

void CNewSkinDlgEx::DoDataExchange(CDataExchange* pDX) { (void)pDX; }

BOOL CNewSkinDlgEx::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadSkin(controls::ProgramFolder() + "Skins\\" + m_strThemeFile);

  DWORD style = GetStyle();
  // The flags must be read before the styles are removed below, because drawing and hit testing
  // rely on them once the window no longer carries the minimise and maximise bits.
  m_bResizable = (style & WS_THICKFRAME) != 0;
  m_bHasMinBox = (style & WS_MINIMIZEBOX) != 0;
  m_bHasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
  // The thick frame bit is kept. The SWP_FRAMECHANGED call that follows makes the window
  // recalculate its frame under the new style.
  style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CAPTION);
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)style);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Theme.

CString CNewSkinDlgEx::GetAttribute(TiXmlElement* pElement, LPCTSTR lpszName) {
  // A missing element and a missing attribute both give an empty string, which atoi reads as 0, so
  // LoadSkin can read optional entries without checking for them.
  if (!pElement)
    return CString();
  const char* value = pElement->Attribute(lpszName);
  return value ? CString(value) : CString();
}

CString CNewSkinDlgEx::GetPathName(LPCTSTR lpszPath) {
  CString path(lpszPath);
  int slash = path.ReverseFind('\\');
  // The backslash is kept so that LoadSkin can append an image name directly.
  return slash >= 0 ? path.Left(slash + 1) : CString();
}

void CNewSkinDlgEx::LoadCaptionButton(CImage& image, RECT& rect, const CString& path, int x, int y) {
  // A CImage must be empty before it loads another picture.
  image.Destroy();
  image.Load((LPCTSTR)path);
  rect = RightRelative(x, y, image);
}

// A theme loaded again into the same dialog brings its own caption buttons in place of the old.
void CNewSkinDlgEx::ClearCaptionButtons() {
  CImage* images[] = {&m_imgClose, &m_imgMax, &m_imgRestore, &m_imgMin, &m_imgCustom};
  for (size_t i = 0; i < sizeof(images) / sizeof(images[0]); ++i)
    images[i]->Destroy();
  ::SetRectEmpty(&m_rcMin);
  ::SetRectEmpty(&m_rcMax);
  ::SetRectEmpty(&m_rcClose);
  ::SetRectEmpty(&m_rcRestore);
  // GetNext moves the position on before it returns the item, so the item can be deleted at once.
  // The list owns these items.
  for (POSITION pos = m_sysButtons.GetHeadPosition(); pos;)
    delete m_sysButtons.GetNext(pos);
  m_sysButtons.RemoveAll();
}

// FALSE does not always mean that nothing changed. A file that cannot be read, or one without a
// root or Skin element, leaves the current theme in place, while a missing SysButton or Colours
// element is reported after the frame images have been replaced.
BOOL CNewSkinDlgEx::LoadSkin(LPCTSTR lpszThemePath) {
  CString folder = GetPathName(lpszThemePath);
  TiXmlDocument doc;
  if (LoadXmlFileWithin(doc, lpszThemePath, kThemeLimits, TIXML_ENCODING_LEGACY) != XML_OK)
    return FALSE;
  TiXmlElement* pRoot = doc.RootElement();
  if (!pRoot)
    return FALSE;
  TiXmlElement* pSkin = FirstElementNamed(pRoot, "Skin");
  if (!pSkin)
    return FALSE;
  // Done only after the Skin element is found, so an unusable file does not cost the dialog its
  // present buttons.
  ClearCaptionButtons();

  TiXmlNode* pMainNode = pSkin->FirstChild("Main");
  TiXmlElement* pMain = pMainNode ? pMainNode->ToElement() : NULL;
  struct { const char* name; CImage* image; } frames[] = {
      {"Top", &m_imgTop}, {"Left", &m_imgLeft}, {"Right", &m_imgRight}, {"Bottom", &m_imgBottom}};
  for (size_t i = 0; i < sizeof(frames) / sizeof(frames[0]); ++i) {
    frames[i].image->Destroy();
    CString value = GetAttribute(pMain, frames[i].name);
    if (!value.IsEmpty())
      frames[i].image->Load((LPCTSTR)(folder + value));
  }
  // The images decide the frame sizes. Without a top image the height is 0 and OnNcPaint skips the
  // title bar, buttons and caption included.
  m_nTopHeight = m_imgTop.IsNull() ? 0 : m_imgTop.GetHeight();
  m_nLeftWidth = 0;
  m_nRightWidth = 0;
  m_nBottomHeight = m_imgBottom.IsNull() ? 0 : m_imgBottom.GetHeight();

  TiXmlNode* pTitleNode = pSkin->FirstChild("Title");
  TiXmlElement* pTitle = pTitleNode ? pTitleNode->ToElement() : NULL;
  m_nTextShift = atoi(GetAttribute(pTitle, "TextShift"));
  m_nTextShiftVert = atoi(GetAttribute(pTitle, "TextShiftVert"));

  TiXmlElement* pSysButton = FirstElementNamed(pRoot, "SysButton");
  if (!pSysButton)
    return FALSE;
  for (TiXmlElement* p = pSysButton->FirstChildElement(); p; p = p->NextSiblingElement()) {
    CString image = folder + GetAttribute(p, "Image");
    int x = atoi(GetAttribute(p, "XCoord"));
    int y = atoi(GetAttribute(p, "YCoord"));
    // Action selects the slot: 0 close, 1 maximise, 2 restore, 3 minimise and 7 a custom button.
    // An entry without the attribute reads as 0 and is therefore taken as the close button.
    switch (atoi(GetAttribute(p, "Action"))) {
      case 0: LoadCaptionButton(m_imgClose, m_rcClose, image, x, y); break;
      case 1: LoadCaptionButton(m_imgMax, m_rcMax, image, x, y); break;
      case 2: LoadCaptionButton(m_imgRestore, m_rcRestore, image, x, y); break;
      case 3: LoadCaptionButton(m_imgMin, m_rcMin, image, x, y); break;
      case 7: {
        // Custom buttons share one picture, the first that loads, and each takes its size from it.
        // Later Image values are ignored until the buttons are cleared.
        if (m_imgCustom.IsNull())
          m_imgCustom.Load((LPCTSTR)image);
        _SYSBUTTONITEM* pItem = new _SYSBUTTONITEM;
        pItem->strText = GetAttribute(p, "Text");
        pItem->nCommand = atoi(GetAttribute(p, "Command"));
        pItem->rect = RightRelative(x, y, m_imgCustom);
        m_sysButtons.AddTail(pItem);
        break;
      }
      default: break;
    }
  }
  return FirstElementNamed(pRoot, "Colours") != NULL;
}

int CNewSkinDlgEx::GetCustomButtonCommand(int i) const {
  // An index past the end of the list finds no position and gives command 0.
  POSITION pos = m_sysButtons.FindIndex(i);
  return pos ? m_sysButtons.GetAt(pos)->nCommand : 0;
}

void CNewSkinDlgEx::AddControl(CButtonUtility* pButton) {
  // A button listed twice would be drawn twice and would receive each mouse event twice.
  if (pButton && !m_buttons.Find(pButton))
    m_buttons.AddTail(pButton);
}

void CNewSkinDlgEx::SetBkgndColor(COLORREF cr) { m_crBkgnd = cr; }
void CNewSkinDlgEx::CreateRegionFromBkgnd() {}

// These hooks do nothing here. DrawOther runs after the client buttons are drawn,
// DrawTitleBarOther just before the finished title bar is copied to the window, and DrawNcOther
// after that copy, directly on the window.
void CNewSkinDlgEx::DrawOther(CDC*) {}
void CNewSkinDlgEx::DrawNcOther(CDC*) {}
void CNewSkinDlgEx::DrawTitleBarOther(CDC*) {}
void CNewSkinDlgEx::OnButtonClicked(CButtonUtility*) {}

// ---------------------------------------------------------------------------------------------
// Caption buttons.

CRect CNewSkinDlgEx::CustomButtonRect(int i) {
  POSITION pos = m_sysButtons.FindIndex(i);
  if (!pos)
    return CRect(0, 0, 0, 0);
  CRect window(0, 0, 0, 0);
  if (m_hWnd)
    GetWindowRect(&window);
  // The result is relative to the window's top left corner, the coordinates used by both title bar
  // drawing and hit testing.
  return OnWindow(m_sysButtons.GetAt(pos)->rect, window.Width());
}

// Buttons are numbered 0 close, 1 maximise or restore and 2 minimise. This differs from the
// theme's Action values, where 2 is restore and 3 is minimise. A button without an image gets an
// empty rectangle, which no point can hit.
CRect CNewSkinDlgEx::GetButtonRect(int nButton) {
  CRect window(0, 0, 0, 0);
  if (m_hWnd)
    GetWindowRect(&window);
  int w = window.Width();
  switch (nButton) {
    case 0:
      return m_imgClose.IsNull() ? CRect(0, 0, 0, 0) : OnWindow(m_rcClose, w);
    case 1:
      if (m_imgMax.IsNull())
        return CRect(0, 0, 0, 0);
      // A zoomed window offers restore in place of maximise, provided the theme has an image for
      // it.
      return (m_hWnd && IsZoomed() && !m_imgRestore.IsNull()) ? OnWindow(m_rcRestore, w) : OnWindow(m_rcMax, w);
    case 2:
      return m_imgMin.IsNull() ? CRect(0, 0, 0, 0) : OnWindow(m_rcMin, w);
    default:
      return CRect(0, 0, 0, 0);
  }
}

// The result is an index into the three image cells: 0 normal, 1 pressed, 2 hovered. Pressed is
// tested first because OnNcLButtonDown stores the same code in both members.
int CNewSkinDlgEx::ButtonState(UINT nHitCode) const {
  if (m_nPressedCode == nHitCode)
    return 1;
  return m_nHoverCode == nHitCode ? 2 : 0;
}

BOOL CNewSkinDlgEx::DrawButton(CDC* pDC, int nButton, int nState) {
  const CImage* pImage = NULL;
  CRect rect;
  int srcHeight = 0;
  if (nButton == 0) {
    pImage = m_imgClose.IsNull() ? NULL : &m_imgClose;
  } else if (nButton == 2) {
    pImage = (m_bHasMinBox && !m_imgMin.IsNull()) ? &m_imgMin : NULL;
  } else if (nButton == 1) {
    if (m_bHasMaxBox && !m_imgMax.IsNull()) {
      pImage = (IsZoomed() && !m_imgRestore.IsNull()) ? &m_imgRestore : &m_imgMax;
      srcHeight = m_imgMax.GetHeight();
    }
  } else if (nButton >= SKIN_CUSTOM_HIT_BASE) {
    int i = nButton - SKIN_CUSTOM_HIT_BASE;
    // This range check is what allows the list lookup further down to go without one.
    if (m_imgCustom.IsNull() || i >= m_sysButtons.GetCount())
      return TRUE;
    pImage = &m_imgCustom;
  }
  if (!pImage)
    return TRUE;
  rect = nButton >= SKIN_CUSTOM_HIT_BASE ? CustomButtonRect(nButton - SKIN_CUSTOM_HIT_BASE) : GetButtonRect(nButton);
  // With an image 90 wide each cell is 30, so the hovered state 2 copies from x = 60.
  int cell = pImage->GetWidth() / 3;
  if (!srcHeight)
    srcHeight = pImage->GetHeight();
  HDC hSrc = pImage->GetDC();
  ::TransparentBlt(pDC->GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height(), hSrc, nState * cell, 0, cell,
                   srcHeight, controls::kTransparentKey);
  pImage->ReleaseDC();
  if (nButton >= SKIN_CUSTOM_HIT_BASE) {
    _SYSBUTTONITEM* pItem = m_sysButtons.GetAt(m_sysButtons.FindIndex(nButton - SKIN_CUSTOM_HIT_BASE));
    CFont* pOldFont = pDC->SelectObject(&m_buttonFont);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColor = pDC->SetTextColor(RGB(255, 255, 255));
    pDC->DrawText(pItem->strText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(pOldFont);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Non-client area.

void CNewSkinDlgEx::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  // Adds 30 pixels of non-client space at the top for the title bar, whatever the height of the
  // theme's image. Default then continues from the changed rectangle, because lpncsp points at the
  // message's own data.
  if (bCalcValidRects) {
    lpncsp->rgrc[0].top += 30;
    lpncsp->rgrc[1] = lpncsp->rgrc[0];
  }
  Default();
}

void CNewSkinDlgEx::OnNcPaint() {
  CRect window;
  GetWindowRect(&window);
  if (window.right < 0 || window.bottom < 0)
    return;
  int w = window.Width(), h = window.Height();
  HDC hWindowDC = ::GetWindowDC(m_hWnd);
  if (!hWindowDC)
    return;
  // The interior is cut out of the clip region, so what is drawn below reaches only the strips
  // around it.
  int leftWidth = m_imgLeft.IsNull() ? 0 : m_imgLeft.GetWidth();
  ::ExcludeClipRect(hWindowDC, leftWidth, m_nTopHeight, w - leftWidth - 1, h - m_nBottomHeight);

  if (m_nTopHeight > 0 && w > 0) {
    // The bar is composed in memory and copied in one step, so the repaint on each hover change
    // does not flicker.
    CDC memDC;
    memDC.Attach(::CreateCompatibleDC(hWindowDC));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hWindowDC, w, m_nTopHeight);
    HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), hBitmap);
    m_imgTop.Draw(memDC.GetSafeHdc(), 0, 0, w, m_nTopHeight, 0, 0, m_imgTop.GetWidth(), m_imgTop.GetHeight());

    DrawButton(&memDC, 0, ButtonState(HTCLOSE));
    DrawButton(&memDC, 2, ButtonState(HTMINBUTTON));
    DrawButton(&memDC, 1, ButtonState(HTMAXBUTTON));
    for (int i = 0; i < m_sysButtons.GetCount(); ++i)
      DrawButton(&memDC, SKIN_CUSTOM_HIT_BASE + i, ButtonState(SKIN_CUSTOM_HIT_BASE + i));

    CString caption;
    GetWindowText(caption);
    // The text is centred between the vertical shift and the bottom of the bar: a shift of 4 in a
    // bar 30 high centres it on y = 17.
    CRect text(m_nTextShift, m_nTextShiftVert, w, m_nTopHeight);
    CFont* pOldFont = memDC.SelectObject(&m_captionFont);
    memDC.SetBkMode(TRANSPARENT);
    memDC.SetTextColor(m_crCaptionText);
    memDC.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
    memDC.SelectObject(pOldFont);

    DrawTitleBarOther(&memDC);
    ::BitBlt(hWindowDC, 0, 0, w, m_nTopHeight, memDC.GetSafeHdc(), 0, 0, SRCCOPY);
    ::SelectObject(memDC.GetSafeHdc(), hOld);
    ::DeleteObject(hBitmap);
  }

  CDC windowDC;
  windowDC.Attach(hWindowDC);
  DrawNcOther(&windowDC);
  // Detached because a window context must be released, not deleted as the CDC destructor would
  // do.
  windowDC.Detach();
  ::ReleaseDC(m_hWnd, hWindowDC);
}

LRESULT CNewSkinDlgEx::OnNcHitTest(CPoint point) {
  CRect window;
  GetWindowRect(&window);
  // Converts from screen to window coordinates, which the button rectangles use.
  CPoint p(point.x - window.left, point.y - window.top);
  int w = window.Width(), h = window.Height();

  // Buttons come before the edges and the caption, which cover the same area and would otherwise
  // claim the point.
  if (!m_imgClose.IsNull() && GetButtonRect(0).PtInRect(p))
    return HTCLOSE;
  if (!m_imgMin.IsNull() && m_bHasMinBox && GetButtonRect(2).PtInRect(p))
    return HTMINBUTTON;
  if (!m_imgMax.IsNull() && m_bHasMaxBox && GetButtonRect(1).PtInRect(p))
    return HTMAXBUTTON;
  for (int i = 0; i < m_sysButtons.GetCount(); ++i) {
    if (CustomButtonRect(i).PtInRect(p))
      return SKIN_CUSTOM_HIT_BASE + i;
  }
  if (CRect(0, 5, ::GetSystemMetrics(SM_CXSMICON), 5 + ::GetSystemMetrics(SM_CYSMICON)).PtInRect(p))
    return HTSYSMENU;
  // The bottom image's height serves as the grip size at both ends: at height 5 in a window 300
  // high, y from 295 to 299 resizes the bottom and y from 0 to 4 the top. A zoomed window has no
  // grips.
  if (m_bResizable && !IsZoomed()) {
    if (CRect(0, h - m_nBottomHeight, w, h).PtInRect(p))
      return HTBOTTOM;
    if (CRect(0, 0, w, m_nBottomHeight).PtInRect(p))
      return HTTOP;
  }
  if (CRect(0, 5, w, m_nTopHeight).PtInRect(p))
    return HTCAPTION;
  return HTCLIENT;
}

void CNewSkinDlgEx::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  (void)point;
  m_nPressedCode = m_nHoverCode = nHitTest;
  // Kept apart from the pressed code because OnNcMouseMove clears that one, while the release
  // still has to be compared with the place of the press.
  m_nPressOrigin = nHitTest;
  OnNcPaint();
  // The pointer can leave the window without a further message to this dialog, so a timer checks
  // once a second and resets the highlight.
  if (nHitTest != HTCLIENT)
    SetTimer(SKIN_CAPTION_TIMER, 1000, NULL);
  // Only sizing codes, and the caption of a window that is not zoomed, go on to the default
  // handler, which starts the resize or move. Button codes are held back, since the system would
  // otherwise run its own button tracking.
  if ((nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) || (nHitTest == HTCAPTION && !IsZoomed()))
    Default();
}

void CNewSkinDlgEx::OnNcMouseMove(UINT nHitTest, CPoint point) {
  (void)point;
  m_nHoverCode = nHitTest;
  m_nPressedCode = 0;
  // Moves within the same area keep the same code and cause no repaint.
  if (nHitTest != m_nLastHoverCode) {
    OnNcPaint();
    m_nLastHoverCode = nHitTest;
    SetTimer(SKIN_CAPTION_TIMER, 1000, NULL);
  }
  Default();
}

void CNewSkinDlgEx::OnNcLButtonUp(UINT nHitTest, CPoint point) {
  (void)point;
  // A caption button acts only when it is released where it was pressed; a release that ends a
  // press elsewhere (or a drag that began in the client area) does nothing.
  UINT origin = m_nPressOrigin;
  // Cleared before the comparison, so one press can serve only one release.
  m_nPressOrigin = 0;
  if (nHitTest != origin)
    return;
  if (nHitTest == HTCLOSE) {
    // Posted, not sent, so this handler has returned before closing can destroy the window.
    PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  if (nHitTest == HTMINBUTTON) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (nHitTest == HTMAXBUTTON) {
    SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
  } else if (nHitTest >= SKIN_CUSTOM_HIT_BASE) {
    int i = (int)nHitTest - SKIN_CUSTOM_HIT_BASE;
    if (i >= m_sysButtons.GetCount())
      return;
    SendMessage(WM_CAPTION_COMMAND, (WPARAM)GetCustomButtonCommand(i), 0);
  } else {
    return;
  }
  // The messages above are sent, so their handlers have already run and may have destroyed the
  // window. Painting and the timer need it to exist.
  if (!::IsWindow(m_hWnd))
    return;
  m_nPressedCode = m_nHoverCode = 0;
  OnNcPaint();
  KillTimer(SKIN_CAPTION_TIMER);
  Default();
}

void CNewSkinDlgEx::OnSysCommand(UINT nID, LPARAM lParam) {
  Default();
  // The low four bits are masked off because the system uses them: a caption drag arrives as
  // 0xF012 and becomes SC_MOVE, 0xF010. The move loop inside Default consumes the real button
  // release, so one is posted to let OnNcLButtonUp clear the remembered press.
  if ((nID & 0xFFF0) == SC_MOVE && ::IsWindow(m_hWnd))
    PostMessage(WM_NCLBUTTONUP, HTCAPTION, lParam);
}

void CNewSkinDlgEx::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == SKIN_CAPTION_TIMER) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Once the pointer is outside, the press is forgotten too, so coming back and releasing over
    // the same button does nothing.
    if (!window.PtInRect(cursor)) {
      m_nPressedCode = m_nHoverCode = m_nLastHoverCode = 0;
      m_nPressOrigin = 0;
      KillTimer(SKIN_CAPTION_TIMER);
      OnNcPaint();
    }
  } else {
    // Timers other than the caption's are passed to every registered button, together with the
    // identifier.
    for (POSITION pos = m_buttons.GetHeadPosition(); pos;)
      m_buttons.GetNext(pos)->OnTimer((UINT)nIDEvent);
  }
  Default();
}

void CNewSkinDlgEx::OnSize(UINT nType, int cx, int cy) {
  (void)nType; (void)cx; (void)cy;
  Default();
}

// ---------------------------------------------------------------------------------------------
// Client area.

BOOL CNewSkinDlgEx::OnEraseBkgnd(CDC* pDC) {
  (void)pDC;
  // OnPaint covers the background itself, so nothing is erased here.
  return FALSE;
}

void CNewSkinDlgEx::OnPaint() {
  CPaintDC dc(this);
  // Declared after dc so that it is destroyed first, copying its bitmap while dc is still valid.
  CMemDC1 memDC(&dc);
  CRect client;
  GetClientRect(&client);
  memDC.FillSolidRect(&client, m_crBkgnd);
  // Buttons are drawn in the order they were added, so a later one covers an earlier one where
  // they overlap.
  for (POSITION pos = m_buttons.GetHeadPosition(); pos;)
    m_buttons.GetNext(pos)->Draw(&memDC);
  DrawOther(&memDC);
}

void CNewSkinDlgEx::OnMouseMove(UINT nFlags, CPoint point) {
  for (POSITION pos = m_buttons.GetHeadPosition(); pos;)
    m_buttons.GetNext(pos)->OnMouseMove((int)nFlags, point);
  Default();
}

void CNewSkinDlgEx::OnLButtonDown(UINT nFlags, CPoint point) {
  for (POSITION pos = m_buttons.GetHeadPosition(); pos;)
    m_buttons.GetNext(pos)->OnLButtonDown((int)nFlags, point);
  Default();
}

void CNewSkinDlgEx::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  for (POSITION pos = m_buttons.GetHeadPosition(); pos;) {
    CButtonUtility* pButton = m_buttons.GetNext(pos);
    pButton->OnLButtonUp((int)nFlags, point);
    // The mouse-down flag is read after the button has handled the release, so a click counts only
    // if the flag is still set at that point.
    if (pButton->IsEnabled() && pButton->IsVisible() && pButton->GetRect().PtInRect(point) && pButton->IsMouseDown())
      OnButtonClicked(pButton);
  }
}

BOOL CNewSkinDlgEx::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  (void)pWnd; (void)message;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // The registered buttons use client coordinates, while GetCursorPos reports screen coordinates.
  ScreenToClient(&cursor);
  BOOL hand = nHitTest == HTCLOSE || nHitTest == HTMINBUTTON || nHitTest == HTMAXBUTTON ||
              nHitTest >= SKIN_CUSTOM_HIT_BASE;
  for (POSITION pos = m_buttons.GetHeadPosition(); pos && !hand;) {
    CButtonUtility* pButton = m_buttons.GetNext(pos);
    hand = !pButton->IsLable() && pButton->HitTest(cursor);
  }
  if (hand) {
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    return TRUE;
  }
  return (BOOL)Default();
}

HBRUSH CNewSkinDlgEx::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hResult = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(m_crBkgnd);
    // One brush per dialog, replaced only when the background colour changes.
    if (!m_hBkgndBrush || m_crBkgndBrush != m_crBkgnd) {
      if (m_hBkgndBrush)
        ::DeleteObject(m_hBkgndBrush);
      m_hBkgndBrush = ::CreateSolidBrush(m_crBkgnd);
      m_crBkgndBrush = m_crBkgnd;
    }
    // The control paints with this brush after the handler returns, so the dialog keeps it and
    // deletes it only on a colour change or in the destructor.
    return m_hBkgndBrush;
  }
  if (nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(255, 255, 255));
    BOOL enabled = pWnd && ::IsWindowEnabled(pWnd->GetSafeHwnd());
    // The brush alone gives the field its colour, as transparent mode leaves the background behind
    // the text untouched.
    return enabled ? WhiteBrush().Get(RGB(255, 255, 255)) : GreyBrush().Get(RGB(240, 240, 242));
  }
  return hResult;
}
