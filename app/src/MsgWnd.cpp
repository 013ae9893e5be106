/*
 * Runs one notice from creation to deletion. CreateNotice makes an empty popup, ShowNotice starts
 * the slide-in timer, and each tick asks CNoticeSlide what to stop, start, move or close. The
 * button and the close picture are painted, not child windows, so the mouse handlers do their hit
 * tests by hand. Closing ends in OnTimer, which destroys the window and sets m_bClosed;
 * CNoticeList deletes the object in a later sweep.
 */
#include "MsgWnd.h"

#include <NewSkinDlgEx.h>

#include "MessageStore.h"
#include "MsgCenterListCtrl.h"
#include "NoticeSlide.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "resource.h"

namespace {
const COLORREF kCaptionBand = RGB(237, 28, 36);
const int kCaptionMessages = 114;  // the main window's message-centre command
const CRect kButtonRect(20, 170, 140, 199);

HBRUSH WhiteBrush() {
  // Created once and shared: the brush returned from OnCtlColor is not freed by the system, so a
  // new one for each message would pile up.
  static HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 255));
  return brush;
}
}  // namespace

BEGIN_MESSAGE_MAP(CMsgWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_KILLFOCUS()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMsgWnd::CMsgWnd(CWnd* owner)
    : m_pOwner(owner), m_nMode(MODE_SERVER), m_rcClose(0, 0, 0, 0), m_button(this), m_bMouseEntered(FALSE),
      m_bClosed(FALSE) {
  m_captionFont.CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, MessageFontFace());
  m_textFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, MessageFontFace());
  m_closePicture.LoadBitmap(IDB_NOTICE_CLOSE);
}

CMsgWnd::~CMsgWnd() {
  // Destroyed here, while the members that the message handlers use still exist.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CMsgWnd::CreateNotice() {
  LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
  // The popup starts with no size and gets its place from the first slide step. It has no
  // background brush, as OnPaint fills the whole client area.
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, NULL, 0)) return FALSE;
  SetWindowText("消息中心");
  CTessaroApp* app = TessaroApp();
  if (app && !app->m_imgButton2.IsNull())
    m_button.LoadButtonImage(&app->m_imgButton2, 1);
  else
    m_button.LoadButtonImage(GetModuleDirectory() + "Skins\\mybutton.bmp", 1);
  m_button.SetTextColor(RGB(255, 255, 255));
  m_button.MoveWnd(kButtonRect);
  // This gives 224 by 130 pixels from y = 35 to 165, five above the button at 170. OnPaint sets
  // the same place again, so change both together.
  CRect field(8, kCaptionHeight + 5, 8 + 224, kCaptionHeight + 5 + 160 - kCaptionHeight);
  if (!m_text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, field, this, IDC_NOTICE_TEXT))
    return FALSE;
  m_text.SetFont(&m_textFont);
  return TRUE;
}

void CMsgWnd::SetNoticeText(const CString& text) {
  m_strText = text;
  // Call this after CreateNotice, since the field gets its text only here.
  if (m_text.GetSafeHwnd()) m_text.SetWindowText(text);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CMsgWnd::ShowNotice(int mode, const CString* url) {
  m_nMode = mode;
  // Without an address the earlier one stays.
  if (url) m_strUrl = *url;
  m_button.SetTitle(mode == MODE_SERVER ? "详情请点击" : "打开消息盒子");
  SetTimer(CNoticeSlide::TIMER_SLIDE_IN, 10, NULL);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CMsgWnd::MoveToSlide() {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The slide's progress is kept by CNoticeSlide, not by the notice; a height below zero is taken
  // as 0.
  CRect place = CNoticeSlide::Placement(work);
  SetWindowPos(NULL, place.left, place.top, place.Width(), place.Height() > 0 ? place.Height() : 0,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMsgWnd::OnTimer(UINT_PTR nIDEvent) {
  // The button sees each tick first, even those of timers that the slide does not know.
  m_button.OnTimer((UINT)nIDEvent);
  if (nIDEvent != CNoticeSlide::TIMER_SLIDE_IN && nIDEvent != CNoticeSlide::TIMER_SLIDE_OUT &&
      nIDEvent != CNoticeSlide::TIMER_STAY)
    return;
  CNoticeSlide::Step step = CNoticeSlide::OnTimer((UINT)nIDEvent);
  // Stop comes before start: if a step named the same timer for both, the other order would kill
  // the one just set. Zero means none.
  if (step.stop) KillTimer(step.stop);
  if (step.start) SetTimer(step.start, step.period, NULL);
  if (step.move) {
    MoveToSlide();
    if (nIDEvent == CNoticeSlide::TIMER_SLIDE_IN) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
  }
  if (step.close) {
    DestroyWindow();
    // Set last, since a notice that reports closed may be deleted by the next sweep. The object
    // outlives DestroyWindow, so the member can still be written.
    m_bClosed = TRUE;
  }
}

void CMsgWnd::OnMouseMove(UINT nFlags, CPoint point) {
  m_bMouseEntered = TRUE;
  // Pointing at the notice ends its waiting time; a slide already under way goes on.
  KillTimer(CNoticeSlide::TIMER_STAY);
  m_button.OnMouseMove((int)nFlags, point);
}

void CMsgWnd::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  // Once the mouse has been over the notice, losing the focus starts a new wait of 3 seconds.
  if (m_bMouseEntered) SetTimer(CNoticeSlide::TIMER_STAY, 3000, NULL);
}

void CMsgWnd::OnLButtonDown(UINT nFlags, CPoint point) { m_button.OnLButtonDown((int)nFlags, point); }

void CMsgWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_rcClose.PtInRect(point)) {
    // The other two timers must not run against the slide-out. The notice then closes through
    // OnTimer like one that timed out.
    KillTimer(CNoticeSlide::TIMER_SLIDE_IN);
    KillTimer(CNoticeSlide::TIMER_STAY);
    SetTimer(CNoticeSlide::TIMER_SLIDE_OUT, 10, NULL);
    return;
  }
  BOOL onButton = m_button.HitTest(point);
  m_button.OnLButtonUp((int)nFlags, point);
  if (onButton) OnButtonClick();
}

void CMsgWnd::OnButtonClick() {
  if (m_nMode == MODE_WELCOME) {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_CAPTION_COMMAND, kCaptionMessages, 0);
  } else if (!m_strUrl.IsEmpty()) {
    OpenMessageAddress(m_strUrl);
  }
}

BOOL CMsgWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (m_rcClose.PtInRect(cursor) || m_button.HitTest(cursor)) {
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CMsgWnd::OnCtlColor(CDC* pDC, CWnd*, UINT) {
  // The read-only field shows its text straight on the notice's white.
  pDC->SetBkMode(TRANSPARENT);
  return WhiteBrush();
}

void CMsgWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Before the first slide step the window is empty, and a bitmap of that size would be of no use.
  // m_rcClose stays empty too, so no click can hit it.
  if (client.IsRectEmpty()) return;
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap canvas;
  canvas.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
  CBitmap* oldCanvas = mem.SelectObject(&canvas);

  mem.FillSolidRect(&client, RGB(255, 255, 255));
  mem.FillSolidRect(0, 0, client.Width(), kCaptionHeight, kCaptionBand);
  BITMAP picture = {};
  if (m_closePicture.GetSafeHandle() && m_closePicture.GetBitmap(&picture)) {
    // A 16 pixel picture in a client area 240 wide covers x = 223 to 239. The clicks and the
    // cursor use this rectangle, so it is renewed with each paint.
    m_rcClose = CRect(client.Width() - 1 - picture.bmWidth, 0, client.Width() - 1, picture.bmHeight);
    CDC source;
    source.CreateCompatibleDC(&paint);
    CBitmap* old = source.SelectObject(&m_closePicture);
    mem.BitBlt(m_rcClose.left, m_rcClose.top, picture.bmWidth, picture.bmHeight, &source, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the next paint needs it
    // released.
    source.SelectObject(old);
  }
  CString title;
  GetWindowText(title);
  CFont* oldFont = mem.SelectObject(&m_captionFont);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(RGB(255, 255, 255));
  CRect band(20, 0, client.Width(), kCaptionHeight);
  mem.DrawText(title, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  mem.SelectObject(oldFont);
  if (m_text.GetSafeHwnd())
    m_text.SetWindowPos(NULL, 8, kCaptionHeight + 5, 224, 160 - kCaptionHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_button.MoveWnd(kButtonRect);
  m_button.Draw(&mem);

  // The finished picture is copied in one go to avoid flicker; WS_CLIPCHILDREN keeps the copy off
  // the text field.
  paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  // The canvas must leave the context before both are destroyed, as a selected bitmap cannot be
  // deleted.
  mem.SelectObject(oldCanvas);
}

// ---- the notices of a window ----------------------------------------------------------------

CNoticeList::~CNoticeList() {
  // Notices still on screen go too: their destructor destroys the window.
  for (CMsgWnd* notice : m_notices) delete notice;
}

void CNoticeList::Add(CMsgWnd* notice) {
  CSingleLock lock(&m_lock, TRUE);
  m_notices.push_back(notice);
}

void CNoticeList::SweepClosed() {
  std::vector<CMsgWnd*> closed;
  {
    CSingleLock lock(&m_lock, TRUE);
    for (size_t i = 0; i < m_notices.size();) {
      if (m_notices[i]->IsClosed()) {
        closed.push_back(m_notices[i]);
        // The index stays put after an erase because the next notice moves into its place: with
        // two closed ones in front, both go at index 0.
        m_notices.erase(m_notices.begin() + i);
      } else {
        ++i;
      }
    }
  }
  // Deleted after the lock is released, so that no destructor runs while Add or Count waits.
  for (CMsgWnd* notice : closed) delete notice;
}

size_t CNoticeList::Count() {
  CSingleLock lock(&m_lock, TRUE);
  return m_notices.size();
}
