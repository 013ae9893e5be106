// The message centre's windows: the centre's rows and clicks, the notice's slide and buttons,
// the poll thread against the stand-in, and the main window's handling of a poll's reply.
#include <gtest/gtest.h>

#include <windows.h>

#include <GlobalData.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "BackgroundThreads.h"
#include "ListTestSupport.h"
#include "MessageTestSupport.h"
#include "MessagePoll.h"
#include "MsgCenterDlg.h"
#include "MsgWnd.h"
#include "NoticeSlide.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

struct RecordingShell : IMessageShell {
  std::vector<std::string> opened;
  void Open(const CString& url) override { opened.push_back((LPCSTR)url); }
};

const char kTwoMessages[] =
    "<?xml version=\"1.0\" encoding=\"gbk\" ?>\r\n<data>"
    "<item id=\"1\" read=\"0\" url=\"http://a/1\" content=\"c1\" datetime=\"2013-05-21\">旧消息</item>"
    "<item id=\"2\" read=\"1\" url=\"http://a/2\" content=\"c2\" datetime=\"2013-05-22 10:00:00\">新消息</item>"
    "</data>\r\n";

const char kServerMessage[] = "5@@@新驱动@@@显卡驱动已更新@@@http://www.example.com/5@@@2013-05-21@@@";

class MessageWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousShell = SetMessageShell(&shell);
    CNoticeSlide::SetHeight(0);
  }
  void TearDown() override { SetMessageShell(m_previousShell); }

  RecordingShell shell;
  IMessageShell* m_previousShell = NULL;
};

void Click(CWnd& window, CPoint point, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
  window.SendMessage(down, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  window.SendMessage(up, 0, MAKELPARAM(point.x, point.y));
}

CPoint RowPoint(CListBox& list, int row, int x) {
  CRect rect;
  list.GetItemRect(row, &rect);
  return CPoint(x, rect.top + rect.Height() / 2);
}

// ---- the message centre --------------------------------------------------------------------

TEST_F(MessageWindowsTest, CentreListsTheStoreNewestFirstAndOpensAndDeletesThroughItsWindow) {
  CString store = TempFolder("centre") + "Messages.xml";
  WriteBytes(store, kTwoMessages);
  CMsgCenterDlg centre(NULL, store);
  std::vector<int> counts;
  centre.SetUnreadCountSink([&](int count) { counts.push_back(count); });
  // Not shown: hiding a shown window costs seconds under the test display, and the list takes
  // its mouse messages and paints all the same.
  ASSERT_TRUE(centre.Create());
  centre.LoadMessages();
  CMsgCenterListCtrl& list = centre.List();

  ASSERT_EQ(2, list.GetCount());
  EXPECT_EQ(2, list.RowId(0));
  EXPECT_EQ(1, list.RowUnread(0));
  EXPECT_EQ(1, list.RowId(1));
  EXPECT_EQ(0, list.RowId(5));  // a bad row
  EXPECT_TRUE(list.RowUrl(-1).IsEmpty());
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(1, counts.back());
  CRect client, placed;
  centre.GetClientRect(&client);
  list.GetWindowRect(&placed);
  centre.ScreenToClient(&placed);
  EXPECT_EQ(CRect(10, 54, client.right - 10, client.bottom - 10), placed);

  // The "查看" link: x 419 up to 449, 20 pixels high in the middle of the 24-pixel row.
  CRect row0;
  list.GetItemRect(0, &row0);
  EXPECT_EQ(24, row0.Height());
  struct Case {
    int x, y, row;
  } cases[] = {{418, row0.top + 12, -1}, {419, row0.top + 12, 0}, {448, row0.top + 12, 0}, {450, row0.top + 12, -1},
               {430, row0.top + 1, -1},  {430, row0.top + 2, 0},  {430, row0.top + 21, 0}, {430, row0.top + 36, 1},
               {430, row0.top + 24 * 2 + 12, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.row, list.HitTestViewLink(CPoint(c.x, c.y))) << c.x << "," << c.y;

  // A press on one row's link released on another's opens nothing; press and release on the
  // read row's link open it without changing the count.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(430, RowPoint(list, 0, 430).y));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(430, RowPoint(list, 1, 430).y));
  EXPECT_TRUE(shell.opened.empty());
  Click(list, RowPoint(list, 1, 430));
  ASSERT_EQ(1u, shell.opened.size());
  EXPECT_EQ("http://a/1", shell.opened[0]);
  EXPECT_EQ(1, centre.GetUnreadCount());

  // A double click on the unread row opens it and marks it read, in the row and the file.
  Click(list, RowPoint(list, 0, 100));
  Click(list, RowPoint(list, 0, 100), WM_LBUTTONDBLCLK);
  ASSERT_EQ(2u, shell.opened.size());
  EXPECT_EQ("http://a/2", shell.opened[1]);
  EXPECT_EQ(0, list.RowUnread(0));
  EXPECT_EQ(0, counts.back());
  EXPECT_NE(std::string::npos, ReadBytes(store).find("<item id=\"2\" read=\"0\""));

  // The selected row is drawn on its own colour, the others on white.
  list.SetCurSel(0);
  CClientDC screen(&list);
  CDC canvas;
  canvas.CreateCompatibleDC(&screen);
  CBitmap picture;
  picture.CreateCompatibleBitmap(&screen, 600, 100);
  CBitmap* old = canvas.SelectObject(&picture);
  list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.GetSafeHdc(), PRF_CLIENT);
  EXPECT_EQ(RGB(255, 220, 150), canvas.GetPixel(row0.left + 2, row0.top + 1));
  EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(row0.left + 2, row0.top + 24 + 1));
  canvas.SelectObject(old);

  // "删除消息" deletes the selected row and its item; with nothing selected it does nothing.
  list.SetCurSel(1);
  CWnd* button = centre.GetDlgItem(IDC_DELETE_MESSAGE);
  ASSERT_TRUE(button != NULL);
  button->SendMessage(BM_CLICK);
  EXPECT_EQ(1, list.GetCount());
  EXPECT_EQ(2, list.RowId(0));
  EXPECT_EQ(std::string::npos, ReadBytes(store).find("id=\"1\""));
  list.SetCurSel(-1);
  button->SendMessage(BM_CLICK);
  EXPECT_EQ(1, list.GetCount());
  centre.DestroyWindow();
}

TEST_F(MessageWindowsTest, CentreTakesANewServerMessageOnceAndOnTop) {
  CString store = TempFolder("centre-new") + "Messages.xml";
  WriteBytes(store, kTwoMessages);
  CMsgCenterDlg centre(NULL, store);
  ASSERT_TRUE(centre.Create());
  centre.LoadMessages();
  MessageRecord message;
  ASSERT_TRUE(centre.TakeServerMessage(kServerMessage, message));
  EXPECT_EQ(3, centre.List().GetCount());
  EXPECT_EQ(5, centre.List().RowId(0));
  EXPECT_EQ(2, centre.GetUnreadCount());
  CString top;
  centre.List().GetText(0, top);
  EXPECT_STREQ("新驱动", top);
  EXPECT_FALSE(centre.TakeServerMessage(kServerMessage, message));
  EXPECT_EQ(3, centre.List().GetCount());
  centre.DestroyWindow();
}

// ---- notices -------------------------------------------------------------------------------

TEST_F(MessageWindowsTest, NoticeSlidesInStaysSlidesOutAndItsButtonOpensOnlyAWebAddress) {
  CMsgWnd notice(NULL);
  ASSERT_TRUE(notice.CreateNotice());
  CString title;
  notice.GetWindowText(title);
  EXPECT_STREQ("消息中心", title);
  EXPECT_TRUE(notice.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(notice.GetExStyle() & WS_EX_TOOLWINDOW);
  CWnd* field = notice.GetDlgItem(CMsgWnd::IDC_NOTICE_TEXT);
  ASSERT_TRUE(field != NULL);
  EXPECT_TRUE(field->GetStyle() & ES_READONLY);
  notice.SetNoticeText("显卡驱动已更新");
  CString text;
  field->GetWindowText(text);
  EXPECT_STREQ("显卡驱动已更新", text);

  CString url = "http://www.example.com/5";
  notice.ShowNotice(CMsgWnd::MODE_SERVER, &url);
  EXPECT_TRUE(notice.IsWindowVisible());
  EXPECT_STREQ("详情请点击", notice.Button().GetTitle());
  for (int tick = 0; tick < 41; ++tick) notice.SendMessage(WM_TIMER, CNoticeSlide::TIMER_SLIDE_IN);
  CRect work, placed;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  notice.GetWindowRect(&placed);
  EXPECT_EQ(CRect(work.right - 240, work.bottom - 205, work.right, work.bottom), placed);
  notice.UpdateWindow();
  CRect close = notice.GetCloseRect();
  EXPECT_EQ(239, close.right);
  EXPECT_EQ(0, close.top);
  EXPECT_FALSE(close.IsRectEmpty());
  CClientDC dc(&notice);
  EXPECT_EQ(RGB(237, 28, 36), dc.GetPixel(5, 5));  // the caption band

  Click(notice, CPoint(50, 180));
  ASSERT_EQ(1u, shell.opened.size());
  EXPECT_EQ("http://www.example.com/5", shell.opened[0]);
  CString program = "C:\\Windows\\notepad.exe";
  notice.ShowNotice(CMsgWnd::MODE_SERVER, &program);
  Click(notice, CPoint(50, 180));
  EXPECT_EQ(1u, shell.opened.size());

  // The close picture starts the slide-out, which ends with the window closed.
  Click(notice, close.CenterPoint());
  int ticks = 0;
  while (!notice.IsClosed() && ticks++ < 100) notice.SendMessage(WM_TIMER, CNoticeSlide::TIMER_SLIDE_OUT);
  EXPECT_TRUE(notice.IsClosed());
  EXPECT_EQ(NULL, notice.GetSafeHwnd());
}

TEST_F(MessageWindowsTest, WelcomeNoticeAsksItsOwnerForTheCentreAndTwoNoticesShareTheHeight) {
  RecorderWindow owner;
  CMsgWnd welcome(&owner), message(&owner);
  ASSERT_TRUE(welcome.CreateNotice());
  ASSERT_TRUE(message.CreateNotice());
  welcome.ShowNotice(CMsgWnd::MODE_WELCOME);
  EXPECT_STREQ("打开消息盒子", welcome.Button().GetTitle());
  welcome.SendMessage(WM_TIMER, CNoticeSlide::TIMER_SLIDE_IN);
  message.SendMessage(WM_TIMER, CNoticeSlide::TIMER_SLIDE_IN);
  EXPECT_EQ(10, CNoticeSlide::Height());
  CRect placed;
  message.GetWindowRect(&placed);
  EXPECT_EQ(10, placed.Height());

  Click(welcome, CPoint(50, 180));
  ASSERT_EQ(1u, owner.received.size());
  EXPECT_EQ((UINT)WM_CAPTION_COMMAND, owner.received[0].message);
  EXPECT_EQ(114u, owner.received[0].wParam);
  Click(message, CPoint(50, 180));  // a server notice without an address opens nothing
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(MessageWindowsTest, NoticeListDeletesOnlyClosedNotices) {
  CNoticeList notices;
  CMsgWnd* closing = new CMsgWnd(NULL);
  CMsgWnd* staying = new CMsgWnd(NULL);
  ASSERT_TRUE(closing->CreateNotice());
  ASSERT_TRUE(staying->CreateNotice());
  notices.Add(closing);
  notices.Add(staying);
  CNoticeSlide::SetHeight(-1);
  closing->SendMessage(WM_TIMER, CNoticeSlide::TIMER_SLIDE_OUT);
  ASSERT_TRUE(closing->IsClosed());
  notices.SweepClosed();
  EXPECT_EQ(1u, notices.Count());
  EXPECT_TRUE(::IsWindow(staying->GetSafeHwnd()));
}

// ---- the poll thread -----------------------------------------------------------------------

TEST(MessagePollTest, AsksWithMaxIdSendsTheReplyAndEndsWithTheProgram) {
  CString folder = MessageServerFolder("poll", 120);
  ServeMessages("PollSN1", "100@@@old@@@c@@@http://a/100@@@2026-01-01@@@\n130@@@new@@@c@@@http://a/130@@@2026-01-02@@@\n");

  RecorderWindow window;
  std::vector<std::string> replies;
  const char* machine = "PollSN1";
  int questions = 0;
  window.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_MESSAGE_POLL_IDENTITY) {
      MessagePollIdentity* identity = (MessagePollIdentity*)lParam;
      identity->userName = "li";
      identity->machineSn = machine;
      ++questions;
      return 1;
    }
    if (message == WM_WEB_REPLY && wParam == WEB_REPLY_MESSAGE) replies.push_back((const char*)lParam);
    return 0;
  };
  ASSERT_TRUE(StartMessagePoll(window.GetSafeHwnd(), folder, 20));
  PumpUntil(10000, [&] { return !replies.empty(); });
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(0u, replies[0].find("130@@@new@@@")) << replies[0];
  StandIn::Reply seen = StandIn::Request("/webservice/getMyMessageList.aspx");
  EXPECT_EQ(0u, seen.body.find("userId=li&maxId=120&machineSn=PollSN1&hardDiskId=")) << seen.body;

  // A reply of 9 characters or fewer holds no message: it is not handed over. (Once the thread
  // asked with the new machine, any reply to an earlier question has come in.)
  ServeMessages("PollSN2", "121@@@@@@\n");
  machine = "PollSN2";
  int asked = questions;
  ASSERT_TRUE(PumpUntil(5000, [&] { return questions > asked; }));
  replies.clear();
  asked = questions;
  // The next question comes only after the answer to this one was taken or dropped.
  ASSERT_TRUE(PumpUntil(5000, [&] { return questions > asked; }));
  EXPECT_TRUE(replies.empty());

  // The program's exit: the thread ends within the wait even while it is sending to this
  // thread, which stopped pumping (the next poll comes 20 ms later and waits for an answer).
  // Afterwards no poll starts.
  ::Sleep(200);
  EXPECT_TRUE(CBackgroundThreads::Instance().StopAll(3000));
  EXPECT_FALSE(StartMessagePoll(window.GetSafeHwnd(), folder, 20));
  CBackgroundThreads::Instance().Reset();
}

// ---- the main window -----------------------------------------------------------------------

TEST_F(MessageWindowsTest, MainWindowAnnouncesANewServerMessageOnceAndShowsTheCentre) {
  RegisterMainWindowClass();
  UseDownloadFolder("messages");
  CGlobalData::Instance()->SetTessaroType(0);
  WriteBytes(UserSettingsPath(), "[Download]\r\n");
  CString store = GetModuleDirectory() + "Messages.xml";
  ::DeleteFileA(store);
  FakeMainWindowServices services;
  CTessaroDlg window(NULL, &services);
  ASSERT_TRUE(window.Create());
  ASSERT_TRUE(window.MessageCenter() != NULL);
  EXPECT_FALSE(window.MessageCenter()->IsWindowVisible());

  window.SendMessage(WM_WEB_REPLY, WEB_REPLY_MESSAGE, (LPARAM)kServerMessage);
  EXPECT_EQ(1u, window.Notices().Count());
  EXPECT_EQ(1, window.MessageCenter()->List().GetCount());
  EXPECT_EQ(1, window.Panel().GetMessageCount());
  EXPECT_NE(std::string::npos, ReadBytes(store).find("<item id=\"5\" read=\"1\""));
  // The server's latest message again, and one without an address: nothing new.
  window.SendMessage(WM_WEB_REPLY, WEB_REPLY_MESSAGE, (LPARAM)kServerMessage);
  window.SendMessage(WM_WEB_REPLY, WEB_REPLY_MESSAGE, (LPARAM) "6@@@t@@@c@@@@@@2013-05-21@@@");
  EXPECT_EQ(1u, window.Notices().Count());
  EXPECT_EQ(1, window.MessageCenter()->List().GetCount());

  MessagePollIdentity identity;
  identity.userName = "stale";
  EXPECT_EQ(1, window.SendMessage(WM_MESSAGE_POLL_IDENTITY, 0, (LPARAM)&identity));
  EXPECT_TRUE(identity.userName.IsEmpty());  // nobody is logged in
  EXPECT_STREQ(window.m_strIdentification, identity.machineSn);

  window.SendMessage(WM_CAPTION_COMMAND, CAPTION_MESSAGES, 0);
  EXPECT_TRUE(window.MessageCenter()->IsWindowVisible());

  window.KillTimer(CTessaroDlg::TIMER_WIZARD);
  window.DestroyWindow();
  CGlobalData::Instance()->SetMainWnd(NULL);
  ::DeleteFileA(store);
}

}  // namespace
