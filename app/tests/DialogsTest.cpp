// The message box (size by text width, buttons, icons, answers), the status page (views,
// progress, stop button and retry link) and the completion dialog (restart choice, with the
// restart behind its seam).
#include <gtest/gtest.h>

#include <GlobalData.h>

#include <functional>

#include "AppTestSupport.h"
#include "DlgFinished.h"
#include "SharedHelpers.h"
#include "TemplateDlg.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"
#include "WindowsRestart.h"

using app_test::ModalDriver;
using app_test::PumpUntil;

namespace {

// A 32-bit top-down picture to paint into and read back.
class Canvas {
 public:
  // The negative height makes the picture top-down. The odd fill colour is neither white nor a
  // colour the tests look for, so a pixel nobody painted cannot pass for a white background.
  Canvas(int w, int h) {
    m_image.Create(w, -h, 32);
    m_dc.Attach(m_image.GetDC());
    CRect all(0, 0, w, h);
    m_dc.FillSolidRect(&all, RGB(1, 2, 3));
  }
  ~Canvas() {
    // The device context belongs to the picture. It must be detached first, or the CDC destructor
    // would delete it, and then given back with ReleaseDC to match the GetDC in the constructor.
    m_dc.Detach();
    m_image.ReleaseDC();
  }
  CDC* dc() { return &m_dc; }
  // GDI may hold drawing calls back in a batch, so they are flushed before the pixel is read from
  // the bitmap.
  COLORREF Pixel(int x, int y) {
    ::GdiFlush();
    return m_image.GetPixel(x, y);
  }

 private:
  CImage m_image;
  CDC m_dc;
};

bool IsWhite(COLORREF c) { return c == RGB(255, 255, 255); }

// The message font of the box, to build texts of a chosen width.
int TextWidth(const CString& text) {
  // Height and face have to equal those the box uses, including the choice by Windows version, or
  // the expected widths below would be computed from another text size.
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                  CGlobalData::Instance()->GetOSversion() > OS_WINXP_64 ? "微软雅黑" : "宋体");
  CClientDC dc(CWnd::GetDesktopWindow());
  CFont* old = dc.SelectObject(&font);
  int width = dc.GetTextExtent(text).cx;
  // The old font goes back before the local one is destroyed, because a font cannot be deleted
  // while a device context holds it.
  dc.SelectObject(old);
  return width;
}

CString TextOfWidth(int pixels) {
  // Adds one character at a time until the next would pass the limit. The result can be up to one
  // character short of the wish, and is empty if not even one fits, so callers measure it again.
  CString text;
  while (TextWidth(text + "驱") <= pixels)
    text += "驱";
  return text;
}

// The using lines take over the constructors and make DrawOther public, so that a test can paint
// the icon without showing the box.
struct TestBox : CWXMessageBox {
  using CWXMessageBox::CWXMessageBox;
  using CWXMessageBox::DrawOther;
};

// Gives a control's rectangle in the parent's client coordinates, the ones the layout is computed
// in. The control must exist, as GetDlgItem is not checked.
CRect ChildRect(CWnd& parent, int id) {
  CRect rect;
  parent.GetDlgItem(id)->GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

TEST(MessageBoxTest, SizeFollowsTheTextWidthAndButtonsSitCentred) {
  struct Case {
    const char* name;
    int textWidth;
    BOOL cancel;
  } cases[] = {{"narrow, one button", 100, FALSE}, {"300 pixels, two buttons", 300, TRUE},
               {"500 pixels", 500, FALSE}};
  for (const Case& c : cases) {
    CString text = TextOfWidth(c.textWidth);
    int measured = TextWidth(text);
    // The box is 123 pixels wider than its text, held between 283 and 583. A text of 300 pixels
    // gives 423; one of 159 gives 283, where the sum would be 282; from 460 on the width stays
    // 583.
    int width = measured < 160 ? 283 : (measured + 123 > 582 ? 583 : measured + 123);
    CWXMessageBox box(c.cancel, NULL);
    box.SetMessageText(text);
    // Created modeless, so the layout can be measured without anyone answering the box. It
    // therefore has to be destroyed by hand at the end of each case.
    ASSERT_TRUE(box.Create(CWXMessageBox::IDD, NULL)) << c.name;
    CRect window;
    box.GetWindowRect(&window);
    EXPECT_EQ(width, window.Width()) << c.name << " (text " << measured << " px)";
    EXPECT_EQ(190, window.Height()) << c.name;
    // The two limits are also checked as plain numbers, so that the narrow and the wide case do
    // not rest on the formula above alone.
    if (c.textWidth == 100) {
      EXPECT_EQ(283, window.Width());
    }
    if (c.textWidth == 500) {
      EXPECT_EQ(583, window.Width());
    }

    CRect textRect = ChildRect(box, IDC_MESSAGE_TEXT), ok = ChildRect(box, IDOK), cancel = ChildRect(box, IDCANCEL);
    // The text control starts at 60 and runs to the right edge: in the narrowest box it is 223
    // wide and ends at 283.
    EXPECT_EQ(width - 60, textRect.Width()) << c.name;
    EXPECT_EQ(width, textRect.right) << c.name;  // ends at the edge, never past it
    CString shown;
    box.GetDlgItemText(IDC_MESSAGE_TEXT, shown);
    EXPECT_EQ(text, shown) << c.name;
    EXPECT_EQ(27, ok.Height()) << c.name;
    // OK is centred by itself even when Cancel is shown; Cancel is then placed 20 pixels to its
    // right and does not shift it.
    EXPECT_EQ((width - ok.Width()) / 2, ok.left) << c.name;
    // The style bit is read because IsWindowVisible would also depend on the box itself being
    // visible.
    EXPECT_EQ(c.cancel, (box.GetDlgItem(IDCANCEL)->GetStyle() & WS_VISIBLE) != 0) << c.name;
    if (c.cancel) {
      EXPECT_EQ(ok.right + 20, cancel.left) << c.name;
      EXPECT_EQ(ok.top, cancel.top) << c.name;
    }
    box.DestroyWindow();
  }
}

TEST(MessageBoxTest, IconKindsPickTheirPictureAndOthersShowNone) {
  // Kinds 0 to 3 have a picture. 7 has none, yet GetIconKind must still return it unchanged.
  for (int kind : {0, 1, 2, 3, 7}) {
    TestBox box(FALSE, NULL);
    box.SetIconKind(kind);
    EXPECT_EQ(kind, box.GetIconKind());
    EXPECT_EQ(kind <= 3, box.HasIconPicture()) << kind;
    Canvas canvas(80, 80);
    // On a white ground, a pixel that is no longer white proves that the picture was drawn there.
    canvas.dc()->FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
    box.DrawOther(canvas.dc());
    EXPECT_EQ(kind > 3, IsWhite(canvas.Pixel(30 + 8, 30 + 14))) << kind;  // on the disc, beside the glyph
    EXPECT_TRUE(IsWhite(canvas.Pixel(29, 29))) << kind;                   // the picture starts at (30, 30)
  }
  // The box starts with the information picture; asking for it again keeps it.
  TestBox box(FALSE, NULL);
  box.SetIconKind(0);
  EXPECT_TRUE(box.HasIconPicture());
}

TEST(MessageBoxTest, AnswersOkCancelAndTheCloseButton) {
  // Command 0 stands for the close button, which must give the same answer as Cancel.
  struct Case {
    const char* name;
    UINT command;
    INT_PTR expected;
  } cases[] = {{"OK", IDOK, IDOK}, {"Cancel", IDCANCEL, IDCANCEL}, {"close", 0, IDCANCEL}};
  for (const Case& c : cases) {
    CWXMessageBox box(TRUE, NULL);
    box.SetMessageText("是否继续？");
    box.SetButtonTexts("是", "否");
    CString okTitle;
    // The driver has to exist before DoModal, which blocks until the box is answered. Its callback
    // posts the answer instead of sending it, so the callback has returned before the box closes.
    ModalDriver driver("OrsenaViremo", [&](HWND hwnd) {
      ::GetDlgItemTextA(hwnd, IDOK, okTitle.GetBuffer(16), 16);
      okTitle.ReleaseBuffer();
      if (c.command)
        ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), (LPARAM)::GetDlgItem(hwnd, c.command));
      else
        ::PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(c.expected, box.DoModal()) << c.name;
    EXPECT_EQ(CString("是"), okTitle) << c.name;
  }
}

// A real but never shown window that serves as the page's parent, and counts the calls the page
// makes to its owner.
class FakeOwner : public CWnd, public IStatusPageOwner {
 public:
  FakeOwner() { CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 640, 420, NULL, NULL); }
  ~FakeOwner() override { DestroyWindow(); }
  void OnStopInstall() override { ++stops; }
  void OnRetryPage() override { ++retries; }
  int stops = 0;
  int retries = 0;
};

class StatusPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(page.Create(&owner));
    // The expected coordinates in the tests below are worked out for this page size.
    page.MoveWindow(0, 0, 600, 400);
  }
  void TearDown() override { page.DestroyWindow(); }
  void Paint(Canvas& canvas) { page.Paint(canvas.dc()); }
  // Sends only the button release, which is what the page acts on; no press is needed first.
  void Click(CPoint point) { page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y)); }
  CPoint StopCentre() { return page.StopButton().GetRect().CenterPoint(); }

  // The owner is declared before the page, so it is built first and destroyed last: the page keeps
  // using it as parent and listener.
  FakeOwner owner;
  CTemplateDlg page{&owner, &owner};
};

TEST_F(StatusPageTest, StartsUnreachableAndDrawsEachView) {
  EXPECT_EQ(CTemplateDlg::VIEW_UNREACHABLE, page.GetView());
  struct Case {
    int view;
    bool picture;  // the information picture left in the centred box
  } cases[] = {{0, true}, {1, true}, {9, true}, {2, false}};
  for (const Case& c : cases) {
    page.SetView(c.view);
    Canvas canvas(600, 400);
    Paint(canvas);
    // The content box is 350 x 123, centred: (125, 138); the picture is 10 pixels inside it.
    int pictureX = 125 + 5 + 10 + 8, pictureY = 138 + 61;
    EXPECT_EQ(!c.picture, IsWhite(canvas.Pixel(pictureX, pictureY))) << "view " << c.view;
    EXPECT_TRUE(IsWhite(canvas.Pixel(2, 2))) << "view " << c.view;
    // None of these views is 4, so the stop button must be hidden in each of them.
    EXPECT_EQ(c.view == 4, page.StopButton().IsVisible() != 0) << "view " << c.view;
  }
}

TEST_F(StatusPageTest, InstallProgressTextsAndBar) {
  // A call outside the install view must not even store the count, which is why it is still 0
  // here.
  page.SetProgress(1, 4);  // not in view 4: ignored
  EXPECT_EQ(0, page.GetItemCount());
  page.SetView(CTemplateDlg::VIEW_INSTALLING);
  // The share is cut, not rounded: 2 of 3 is 666 per mille and shown as 66.6%. A count of 0 gives
  // 0 and must not lead to a division by zero.
  struct Case {
    int index, count;
    const char* percent;
    int perMille;
  } cases[] = {{1, 4, "25.0%", 250}, {0, 0, "0.0%", 0}, {2, 3, "66.6%", 666}, {3, 3, "100.0%", 1000}};
  for (const Case& c : cases) {
    page.SetProgress(c.index, c.count);
    page.SetInstallItemTexts("声卡驱动", "6.0.1.7", "35.2MB");
    EXPECT_EQ(CString(c.percent), page.GetPercentText()) << c.percent;
    EXPECT_EQ(c.perMille, page.GetProgress()) << c.percent;
    Canvas canvas(600, 400);
    Paint(canvas);
    CRect bar = page.GetProgressBarRect();
    ASSERT_EQ(580, bar.Width()) << c.percent;
    ASSERT_EQ(12, bar.Height()) << c.percent;
    int barY = bar.top + 5;
    // The bar has a 3 pixel edge on both sides, leaving 574 to fill. At 250 per mille that is 143,
    // so the pixel at 141 must be blue and the one at 145 grey. An empty bar has no blue pixel to
    // test and a full one no grey.
    int filled = (580 - 6) * c.perMille / 1000;
    if (filled > 4) {
      EXPECT_EQ(RGB(0, 191, 245), canvas.Pixel(bar.left + 3 + filled - 2, barY)) << c.percent;
    }
    if (c.perMille < 1000) {
      EXPECT_EQ(RGB(225, 225, 225), canvas.Pixel(bar.left + 3 + filled + 2, barY)) << c.percent;
    }
  }
}

TEST_F(StatusPageTest, StopButtonActsOnlyInTheInstallView) {
  page.SetView(CTemplateDlg::VIEW_INSTALLING);
  // The point is taken once and clicked again later, so the further clicks hit the place where the
  // button was.
  CPoint stop = StopCentre();
  CRect client;
  page.GetClientRect(&client);
  EXPECT_EQ(client.bottom - 28, page.StopButton().GetRect().bottom);
  EXPECT_EQ(100, page.StopButton().GetRect().Width());
  Click(stop);
  EXPECT_EQ(1, owner.stops);
  EXPECT_FALSE(page.StopButton().IsVisible());  // it hides itself once pressed
  Click(stop);
  EXPECT_EQ(1, owner.stops);

  // Leaving the install view and entering it again brings back the button that hid itself.
  page.SetView(CTemplateDlg::VIEW_SEARCHING);
  page.SetView(CTemplateDlg::VIEW_INSTALLING);
  EXPECT_TRUE(page.StopButton().IsVisible());
  page.SetView(CTemplateDlg::VIEW_LOADING);
  Click(stop);
  EXPECT_EQ(1, owner.stops);
}

TEST_F(StatusPageTest, RetryLinkOnlyInTheUnreachableView) {
  Canvas canvas(600, 400);
  // The page is painted before the link's rectangle is read, and the assert below makes sure that
  // there is a link to click.
  Paint(canvas);
  CRect link = page.GetRetryRect();
  ASSERT_FALSE(link.IsRectEmpty());
  Click(link.CenterPoint());
  EXPECT_EQ(1, owner.retries);
  // Three pixels left of the link must do nothing; the link is only as wide as its rectangle.
  Click(CPoint(link.left - 3, link.CenterPoint().y));
  EXPECT_EQ(1, owner.retries);
  page.SetView(CTemplateDlg::VIEW_SEARCHING);
  // The rectangle from the earlier view is used on purpose: the same spot must be dead once the
  // view has changed.
  Click(link.CenterPoint());
  EXPECT_EQ(1, owner.retries);
}

// Takes the place of the real restart, so that the test counts the call and the machine keeps
// running.
class CountingRestart : public IWindowsRestart {
 public:
  void RestartWindows() override { ++restarts; }
  int restarts = 0;
};

TEST(CompletionDialogTest, RestartNowReachesTheRestartAndLaterDoesNot) {
  // The application object is only constructed, never run, so the test loads the two button
  // pictures itself.
  CTessaroApp app;
  app.m_imgButton1.Load(GetModuleDirectory() + "Skins\\commonbutton.bmp");
  app.m_imgButton2.Load(GetModuleDirectory() + "Skins\\mybutton.bmp");
  CountingRestart restart;
  // Has to be in place before the first dialog, since an IDOK answer below goes straight to the
  // restart.
  SetWindowsRestart(&restart);
  struct Case {
    const char* name;
    CPoint click;  // client point; (0, 0): the caption's close command
    INT_PTR expected;
  } cases[] = {{"马上重启", CPoint(320, 165), IDOK}, {"稍候再说", CPoint(450, 165), IDCANCEL},
               {"close", CPoint(0, 0), IDCANCEL}};
  for (const Case& c : cases) {
    CDlgFinished dlg;
    // Filled inside the callback, because the window no longer exists once DoModal returns.
    CRect window;
    ModalDriver driver("优化完成", [&](HWND hwnd) {
      ::GetWindowRect(hwnd, &window);
      if (c.click == CPoint(0, 0)) {
        ::PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
      }
      // Move, press and release are sent in the order a real mouse gives them.
      LPARAM at = MAKELPARAM(c.click.x, c.click.y);
      ::SendMessage(hwnd, WM_MOUSEMOVE, 0, at);
      ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(c.expected, result) << c.name;
    EXPECT_EQ(760, window.Width()) << c.name;
    EXPECT_EQ(250, window.Height()) << c.name;
    // What the main window does with the answer.
    if (result == IDOK) {
      FakeOwner owner;
      CTemplateDlg page(&owner, &owner);
      page.RestartComputer();
    }
  }
  // Of the three cases only the first answers IDOK, so exactly one restart is counted.
  EXPECT_EQ(1, restart.restarts);
  // The counter is a local object; without this reset the global pointer would outlive it.
  SetWindowsRestart(NULL);
}

}  // namespace
