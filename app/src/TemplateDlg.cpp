/*
 * Draws a status page over its client area, one view at a time, and turns clicks on it into calls
 * to its owner. SetView and SetProgress store state and invalidate; OnPaint then draws the current
 * view from that state. Drawing also records where the retry link and the progress bar ended up,
 * and the mouse handlers test the recorded link. The stop button gets its mouse and timer messages
 * forwarded from this window.
 */
#include "TemplateDlg.h"

#include <GlobalData.h>
#include <MemDC1.h>

#include "SharedHelpers.h"
#include "WindowsRestart.h"

namespace {

const int kBoxWidth = 350;
const int kBoxHeight = 123;
const COLORREF kMagenta = RGB(255, 0, 255);
// COLORREF values are 0x00BBGGRR, so red is the lowest byte: kLink 0x0000C8 is a red of 200, and
// kAccent 0xF5BF00 is RGB(0, 191, 245), a light blue.
const COLORREF kInk = 0x373737;
const COLORREF kDarkInk = 0x2D2D2D;
const COLORREF kLink = 0x0000C8;
const COLORREF kGrey = 0x505050;
const COLORREF kAccent = 0xF5BF00;
const COLORREF kCurrent = 0x516BF5;

void MakeFont(CFont& font, int height, int weight, BOOL underline, const char* face) {
  // The negative heights passed in ask for a character height in pixels, without the font's
  // internal leading.
  font.CreateFont(height, 0, 0, 0, weight, 0, underline, 0, 0, 0, 0, 0, 0, face);
}

void DrawImage(CDC* pDC, CImage& image, int x, int y) {
  if (image.IsNull())
    return;
  // AlphaBlend expects colours premultiplied by alpha, which the PNG loaders do for 32-bit images.
  // Images of fewer bits have no alpha and are copied opaquely.
  if (image.GetBPP() == 32)
    image.AlphaBlend(pDC->GetSafeHdc(), x, y);
  else
    image.BitBlt(pDC->GetSafeHdc(), x, y);
}

// Draws one line at (x, y) and returns its width.
int DrawAt(CDC* pDC, int x, int y, const CString& text, CFont& font, COLORREF colour) {
  CFont* old = pDC->SelectObject(&font);
  pDC->SetTextColor(colour);
  CSize size = pDC->GetTextExtent(text);
  CRect rect(x, y, x + size.cx, y + size.cy);
  pDC->DrawText(text, &rect, DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectObject(old);
  // The width lets the caller place the next piece of the same line directly behind this one.
  return size.cx;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTemplateDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CTemplateDlg::CTemplateDlg(CWnd* pOwner, CWnd* pParent)
    : CDialog(IDD, pParent), m_pOwner(pOwner), m_nView(VIEW_UNREACHABLE), m_btnStop(this), m_nItemIndex(0),
      m_nItemCount(0) {
  const char* face = CGlobalData::Instance()->GetOSversion() > OS_WINXP_64 ? "微软雅黑" : "Tahoma";
  MakeFont(m_fontText, -14, FW_BOLD, FALSE, face);
  MakeFont(m_fontLink, -14, FW_BOLD, TRUE, face);
  MakeFont(m_fontCount, -12, FW_NORMAL, FALSE, face);
  MakeFont(m_fontTitle, -24, FW_NORMAL, FALSE, face);
  MakeFont(m_fontItem, -18, FW_NORMAL, FALSE, face);
  LoadPngFile(GetModuleDirectory() + "Skins\\information.png", m_imgInformation);
  LoadPngResource(&m_imgInstall, IDR_INSTALL_PNG, "PNG");
  m_imgProgress.LoadFromResource(::GetModuleHandleA(NULL), IDB_PROGRESS_STRIP);
  m_btnStop.LoadButtonImage(GetModuleDirectory() + "Skins\\CommonButton.bmp", 1);
  m_btnStop.SetTitle("停止安装");
  m_btnStop.SetTextColor(RGB(255, 255, 255));
  m_btnStop.SetVisible(FALSE);
}

CTemplateDlg::~CTemplateDlg() {}

BOOL CTemplateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Earlier calls could not place the button because there was no client area to measure.
  LayoutButtons();
  return TRUE;
}

void CTemplateDlg::SetView(int view) {
  // The constructor starts with VIEW_UNREACHABLE, so choosing that view first changes nothing and
  // returns here.
  if (view == m_nView)
    return;
  m_nView = view;
  LayoutButtons();
  if (GetSafeHwnd())
    Invalidate(FALSE);
}

void CTemplateDlg::SetProgress(int index, int count) {
  // Progress counts just for the installing view, so SetView(VIEW_INSTALLING) has to come before
  // the first SetProgress.
  if (m_nView != VIEW_INSTALLING)
    return;
  m_nItemIndex = index;
  m_nItemCount = count;
  if (GetSafeHwnd())
    Invalidate(FALSE);
}

// Stores the texts without a repaint: call it before SetProgress, whose invalidation then shows
// them together with the new number. NULL becomes an empty text.
void CTemplateDlg::SetInstallItemTexts(const char* name, const char* version, const char* size) {
  m_strItemName = name ? name : "";
  m_strItemVersion = version ? version : "";
  m_strItemSize = size ? size : "";
}

// The leading :: picks the global function; without it the method would call itself.
void CTemplateDlg::RestartComputer() { ::RestartComputer(); }

// index is zero-based and so equals the number of items already finished: index 1 of 4 gives 1 *
// 1000 / 4 = 250, drawn as "25.0%". The first item shows 0.0%, and a count of 0 gives 0 instead of
// a division by zero.
int CTemplateDlg::GetProgress() const { return m_nItemCount > 0 ? m_nItemIndex * 1000 / m_nItemCount : 0; }

CString CTemplateDlg::GetPercentText() const {
  CString text;
  text.Format("%.01f%%", GetProgress() / 10.0);
  return text;
}

void CTemplateDlg::LayoutButtons() {
  // Without a window there is no client area, so just the visibility is set and the position waits
  // for OnInitDialog.
  if (!GetSafeHwnd()) {
    m_btnStop.SetVisible(m_nView == VIEW_INSTALLING);
    return;
  }
  CRect client;
  GetClientRect(&client);
  // Centred, with 28 pixels left below the button: a client area of 400 by 300 puts its top left
  // corner at (150, 247).
  m_btnStop.MoveWnd((client.Width() - 100) / 2, client.bottom - 28 - 25, 100, 25);
  m_btnStop.SetVisible(m_nView == VIEW_INSTALLING);
}

CRect CTemplateDlg::ContentBox() const {
  CRect client;
  GetClientRect(&client);
  // A client area of 800 by 600 gives the corner (225, 238). One smaller than the box gives
  // negative offsets, so the box then sticks out evenly on both sides.
  int x = client.left + (client.Width() - kBoxWidth) / 2, y = client.top + (client.Height() - kBoxHeight) / 2;
  return CRect(x, y, x + kBoxWidth, y + kBoxHeight);
}

void CTemplateDlg::OnPaint() {
  CPaintDC dc(this);
  CMemDC1 memDC(&dc);
  Paint(&memDC);
}

void CTemplateDlg::Paint(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The views invalidate with FALSE, which asks for no background erase; this fill is what removes
  // the previous view's drawing. An unknown view number therefore shows a plain white page.
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  m_rcContent = ContentBox();
  CRect box(m_rcContent);
  box.DeflateRect(5, 5);
  switch (m_nView) {
    case VIEW_SEARCHING:
    case VIEW_LOADING:
      DrawInformationView(pDC, box);
      break;
    case VIEW_UNREACHABLE:
      DrawUnreachableView(pDC, box);
      break;
    case VIEW_INSTALLING:
      DrawInstallingView(pDC);
      break;
    default:
      break;
  }
}

void CTemplateDlg::DrawInformationView(CDC* pDC, const CRect& box) {
  // Text positions are derived from the picture's size, so without the picture the view stays
  // blank.
  if (m_imgInformation.IsNull())
    return;
  int x = box.left + 10, y = box.top + (box.Height() - m_imgInformation.GetHeight()) / 2;
  DrawImage(pDC, m_imgInformation, x, y);
  const char* text = m_nView == VIEW_SEARCHING ? "正在查找适合您的驱动,请稍候......" : "正在加载驱动光盘,请稍候......";
  CFont* old = pDC->SelectObject(&m_fontText);
  pDC->SetTextColor(kInk);
  // As high as the picture, so that DT_VCENTER lines the text up with its middle. The 5 added on
  // the right undoes the deflation in Paint and reaches the edge of the content box.
  CRect rect(x + m_imgInformation.GetWidth() + 15, y, box.right + 5, y + m_imgInformation.GetHeight());
  pDC->DrawText(text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  pDC->SelectObject(old);
}

void CTemplateDlg::DrawUnreachableView(CDC* pDC, const CRect& box) {
  if (m_imgInformation.IsNull())
    return;
  int x = box.left + 10, y = box.top + (box.Height() - m_imgInformation.GetHeight()) / 2;
  DrawImage(pDC, m_imgInformation, x, y);
  int left = x + m_imgInformation.GetWidth() + 15, top = y - 6;
  DrawAt(pDC, left, top, "无法访问服务器请检查您的网络是否正", m_fontText, kInk);
  int at = left + DrawAt(pDC, left, top + 17, "常，确认正常后", m_fontText, kInk);
  int linkWidth = DrawAt(pDC, at, top + 17, "点击此处", m_fontLink, kLink);
  CFont* old = pDC->SelectObject(&m_fontLink);
  // Records the link's place for OnSetCursor and OnLButtonUp. The link font is selected again for
  // the height because DrawAt has put the previous font back.
  m_rcRetry.SetRect(at, top + 17, at + linkWidth, top + 17 + pDC->GetTextExtent(CString("点击此处")).cy);
  pDC->SelectObject(old);
  DrawAt(pDC, at + linkWidth, top + 17, "重新获取驱动", m_fontText, kDarkInk);
  DrawAt(pDC, left, top + 34, "信息。", m_fontText, kDarkInk);
}

int CTemplateDlg::DrawPieces(CDC* pDC, int centreX, int y, const char* whole, const char* const* pieces,
                             const COLORREF* colours, int count) {
  CFont* old = pDC->SelectObject(&m_fontCount);
  // whole is measured but not drawn: its width decides where the row starts. A width of 120 around
  // centre 200 starts at 140. It must match the joined pieces, otherwise the row is off centre.
  CSize size = pDC->GetTextExtent(CString(whole));
  int x = centreX - size.cx / 2;
  for (int i = 0; i < count; ++i) {
    pDC->SetTextColor(colours[i]);
    CString piece(pieces[i]);
    CSize pieceSize = pDC->GetTextExtent(piece);
    CRect rect(x, y, x + pieceSize.cx, y + pieceSize.cy);
    pDC->DrawText(piece, &rect, DT_SINGLELINE | DT_NOPREFIX);
    x += pieceSize.cx + 1;
  }
  pDC->SelectObject(old);
  return size.cy;
}

void CTemplateDlg::DrawInstallingView(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The page is laid out from top to bottom, each block placed from the bottom of the one before,
  // so changing one height moves everything below it.
  int progress = GetProgress();
  if (!m_imgInstall.IsNull())
    DrawImage(pDC, m_imgInstall, (client.Width() - m_imgInstall.GetWidth()) / 2, 10);

  CFont* old = pDC->SelectObject(&m_fontTitle);
  pDC->SetTextColor(kGrey);
  int titleHeight = pDC->GetTextExtent(CString("正在安装驱动")).cy;
  CRect title(client.left, 100, client.right, 100 + titleHeight);
  pDC->DrawText("正在安装驱动", -1, &title, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);

  pDC->SelectObject(&m_fontItem);
  pDC->SetTextColor(kAccent);
  CString item;
  item.Format("%s - %s - %s", (LPCTSTR)m_strItemName, (LPCTSTR)m_strItemVersion, (LPCTSTR)m_strItemSize);
  CRect line(client.left, title.bottom + 20, client.right, title.bottom + 20 + 33);
  pDC->DrawText(item, &line, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

  // A strip that failed to load counts as height 0; the texts below are still placed and drawn.
  int barHeight = m_imgProgress.IsNull() ? 0 : m_imgProgress.GetHeight();
  CRect bar(client.left + 10, line.bottom + 10, client.right - 10, line.bottom + 10 + barHeight);
  m_rcBar = bar;
  if (!m_imgProgress.IsNull()) {
    // The empty bar is stretched from the 4 columns at x = 0 of the strip, the filled part below
    // from the 4 columns at x = 15. Magenta pixels are left out.
    m_imgProgress.TransparentBlt(pDC->GetSafeHdc(), bar.left, bar.top, bar.Width(), barHeight, 0, 0, 4, barHeight,
                                 kMagenta);
    // Three pixels on each side stay free of the fill: a bar 406 wide has 400 to fill, and a
    // progress of 250 fills 100 of them.
    int filled = (bar.Width() - 6) * progress / 1000;
    if (filled > 0)
      m_imgProgress.TransparentBlt(pDC->GetSafeHdc(), bar.left + 3, bar.top, filled, barHeight, 15, 0, 4, barHeight,
                                   kMagenta);
  }

  pDC->SelectObject(&m_fontTitle);
  pDC->SetTextColor(kAccent);
  CRect percent(bar.left, bar.bottom + 10, bar.right, bar.bottom + 50);
  pDC->DrawText(GetPercentText(), &percent, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
  // old is still the font from before the title, since the later selections did not overwrite it.
  // Putting it back keeps the DC from holding one of this page's fonts.
  pDC->SelectObject(old);

  int centre = bar.left + bar.Width() / 2;
  CString count, current, whole;
  count.Format(" %d ", m_nItemCount);
  // The number shown is one-based: index 1 of 4 reads as the 2nd driver while the percentage is
  // still 25.0%.
  current.Format(" %d ", m_nItemIndex + 1);
  whole.Format("共 %d 个驱动需要安装", m_nItemCount);
  // The array holds pointers into the buffers of count and current, so neither string may be
  // changed until DrawPieces has used it. whole is not in the arrays and can be reformatted in
  // between.
  const char* first[] = {"共", count, "个驱动需要安装"};
  const COLORREF firstColours[] = {kGrey, kAccent, kGrey};
  int lineHeight = DrawPieces(pDC, centre, bar.bottom + 60, whole, first, firstColours, 3);
  whole.Format("正在安装第 %d 个驱动", m_nItemIndex + 1);
  const char* second[] = {"正在安装第", current, "个驱动"};
  const COLORREF secondColours[] = {kGrey, kCurrent, kGrey};
  DrawPieces(pDC, centre, bar.bottom + 60 + lineHeight + 5, whole, second, secondColours, 3);

  // The message map has no WM_SIZE entry, so the button's position is brought up to date with the
  // client area here, before it is drawn.
  LayoutButtons();
  m_btnStop.Draw(pDC);
}

void CTemplateDlg::OnMouseMove(UINT nFlags, CPoint point) {
  m_btnStop.OnMouseMove(nFlags, point);
  CDialog::OnMouseMove(nFlags, point);
}

BOOL CTemplateDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  // m_rcRetry keeps its last rectangle after the view changes, hence the view test here and in
  // OnLButtonUp.
  BOOL overLink = m_nView == VIEW_UNREACHABLE && m_rcRetry.PtInRect(point);
  BOOL overStop = m_nView == VIEW_INSTALLING && m_btnStop.HitTest(point);
  if (overLink || overStop) {
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    // TRUE ends the handling; the default would replace the hand with the class cursor.
    return TRUE;
  }
  return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CTemplateDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  // A cross cast from CWnd to the interface: it gives NULL when the owner is NULL or does not
  // implement it, and clicks then reach no owner.
  IStatusPageOwner* owner = dynamic_cast<IStatusPageOwner*>(m_pOwner);
  m_btnStop.OnLButtonUp(nFlags, point);
  if (m_btnStop.HitTest(point)) {
    m_btnStop.SetVisible(FALSE);
    if (owner)
      owner->OnStopInstall();
  }
  if (m_nView == VIEW_UNREACHABLE && m_rcRetry.PtInRect(point) && owner)
    owner->OnRetryPage();
  CDialog::OnLButtonUp(nFlags, point);
}

void CTemplateDlg::OnTimer(UINT_PTR nIDEvent) {
  // The stop button's hover watch runs on this window.
  m_btnStop.OnTimer((UINT)nIDEvent);
  CDialog::OnTimer(nIDEvent);
}
