// Feedback: the input rules, the dialog with the machine behind a seam (what is sent, and that
// the thank-you follows only a feedback that was sent), and the real sender through Corvane.dll
// against the stand-in's feedback operation. This program runs from a folder of its own with
// copies of the libraries and a settings file of the web-service library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GlobalData.h>

#include "AppTestSupport.h"
#include "FeedbackDlg.h"
#include "SharedHelpers.h"
#include "StandIn.h"

using app_test::ModalDriver;
using app_test::WriteBytes;

namespace {

const char kThanks[] = "谢谢您的宝贵意见和建议，我们将尽快解决。";
const char kNotSent[] = "用户意见和建议没有提交成功，请稍后再试。";

std::string RunId() {
  // Computed once per process: the settings file and LogService() must name the same path, and a
  // second tick count would give another one.
  static const std::string id = std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount());
  return id;
}
std::string SoapPrefix() { return "/soaptest/feedback-" + RunId(); }
std::string LogService() { return SoapPrefix() + "/webservice/CDLogWebService.asmx"; }

// Corvane.dll beside this program reads its settings when the global object makes its clients.
CGlobalData* Data() {
  static CGlobalData* data = NULL;
  if (data) return data;
  // Has to come before Instance(), since the clients take their address from this file. Later
  // calls return the kept pointer and write nothing.
  WriteBytes(GetModuleDirectory() + "Corvane.ini", StandIn::WebServiceIni(SoapPrefix()));
  data = CGlobalData::Instance();
  return data;
}

TEST(FeedbackInput, EmailAndFiveCharacters) {
  struct Case {
    const char* email;
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "驱动装不上怎么办", "为了方便我们给您回复，请填写Email。"},
      {"a@b.cn", "四个汉字", "意见或者建议的文字个数少于5个字。"},
      {"a@b.cn", "  abcd \r\n", "意见或者建议的文字个数少于5个字。"},
      {"a@b.cn", "五个汉字啊", ""},
      {"a@b.cn", "abcde", ""},
  };
  // Characters count, not bytes: four Chinese characters are refused although they take more than
  // five bytes. Surrounding white space does not count either, so "  abcd \r\n" is four
  // characters.
  for (const Case& c : cases) EXPECT_STREQ(c.problem, FeedbackInputProblem(c.email, c.text)) << c.text;
  // With no category the mark still leads the content, and the text is trimmed before it is
  // joined.
  EXPECT_STREQ("#装不上", FeedbackContent("", "  装不上 "));
  EXPECT_STREQ("无法安装#装不上", FeedbackContent("无法安装", "装不上"));
}

struct FakeFeedback : IFeedbackServices {
  CString address = "10.1.2.3";
  BOOL answer = TRUE;
  std::vector<CString> messages;
  std::vector<FeedbackRequest> sent;
  void ShowMessage(CWnd*, const CString& text, int) override { messages.push_back(text); }
  BOOL LocalAddress(CString& a) override {
    a = address;
    return !address.IsEmpty();
  }
  BOOL Send(const FeedbackRequest& request) override {
    // Recorded before the answer is given, so a send that fails is counted too.
    sent.push_back(request);
    return answer;
  }
};

// Fills the dialog and presses OK.
void Submit(HWND hwnd, const char* email, const char* mobile, const char* text) {
  ::SetDlgItemTextA(hwnd, IDC_FEEDBACK_EMAIL, email);
  ::SetDlgItemTextA(hwnd, IDC_FEEDBACK_MOBILE, mobile);
  ::SetDlgItemTextA(hwnd, IDC_FEEDBACK_TEXT, text);
  ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
}

TEST(FeedbackDialog, WithoutACategoryTheContentStartsWithTheMarkAndTheThanksFollows) {
  // Set before the dialog runs, because the request is expected to carry this value from the
  // shared global object.
  Data()->m_strDiskFolder = "P1001";
  FakeFeedback machine;
  CFeedbackDlg dialog(NULL, &machine);
  ModalDriver driver("用户反馈", [&](HWND hwnd) {
    EXPECT_EQ(NULL, dialog.SelectedCategory());
    Submit(hwnd, "a@b.cn", "13900000000", "  驱动装不上  ");
  });
  // The callback posts no cancel, so the dialog has to close itself with IDOK after the successful
  // send.
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(1u, machine.sent.size());
  const FeedbackRequest& r = machine.sent[0];
  EXPECT_STREQ("#驱动装不上", r.content);
  EXPECT_STREQ("a@b.cn", r.email);
  EXPECT_STREQ("13900000000", r.mobile);
  EXPECT_STREQ("10.1.2.3", r.address);
  EXPECT_STREQ("P1001", r.diskFolder);
  EXPECT_STREQ(Data()->GetSystem(), r.system);
  EXPECT_EQ((std::vector<CString>{kThanks}), machine.messages);
}

TEST(FeedbackDialog, ANotSentFeedbackKeepsTheDialogAndGetsNoThanks) {
  FakeFeedback machine;
  machine.answer = FALSE;
  CFeedbackDlg dialog(NULL, &machine);
  CString textAfter;
  ModalDriver driver("用户反馈", [&](HWND hwnd) {
    // A category is picked; picking it again keeps it.
    dialog.ClickCategory(dialog.Category(1));
    dialog.ClickCategory(dialog.Category(1));
    EXPECT_EQ(dialog.Category(1), dialog.SelectedCategory());
    EXPECT_TRUE(dialog.Category(1)->GetCheck());
    // Picking another category clears the earlier one; the content checked below starts with this
    // one's text.
    dialog.ClickCategory(dialog.Category(6));
    EXPECT_FALSE(dialog.Category(1)->GetCheck());
    Submit(hwnd, "a@b.cn", "", "程序自己关掉了");
  });
  // Waits for both the message and the end of the busy state, then reads the text while the window
  // still exists and cancels.
  driver.When([&] { return !machine.messages.empty() && !dialog.IsBusy(); },
              [&] {
                char text[256] = {0};
                ::GetDlgItemTextA(dialog.GetSafeHwnd(), IDC_FEEDBACK_TEXT, text, sizeof text);
                textAfter = text;
                ::PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
              });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  ASSERT_EQ(1u, machine.sent.size());
  EXPECT_STREQ("软件自动关闭#程序自己关掉了", machine.sent[0].content);
  EXPECT_EQ((std::vector<CString>{kNotSent}), machine.messages);
  EXPECT_STREQ("程序自己关掉了", textAfter);
}

TEST(FeedbackDialog, RefusedInputAndALoopbackAddressSendNothing) {
  FakeFeedback machine;
  CFeedbackDlg dialog(NULL, &machine);
  ModalDriver driver("用户反馈", [&](HWND hwnd) {
    Submit(hwnd, "a@b.cn", "", "四个汉字");
    Submit(hwnd, "", "", "五个汉字啊");
    // Changed after the two refusals, so that this third, otherwise valid input can be stopped by
    // its address alone.
    machine.address = "127.0.0.1";
    Submit(hwnd, "a@b.cn", "", "五个汉字啊");
    EXPECT_FALSE(dialog.IsBusy());
    ::PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_TRUE(machine.sent.empty());
  // Two messages for three attempts: the loopback address is turned down without one.
  EXPECT_EQ((std::vector<CString>{"意见或者建议的文字个数少于5个字。", "为了方便我们给您回复，请填写Email。"}),
            machine.messages);
}

// The real sender: the feedback operation's eight elements in their order, and a service that
// fails is no sent feedback.
TEST(FeedbackService, TheOperationCarriesTheRequestAndAFailureIsNoSuccess) {
  ASSERT_NE((IMSSoapHelper*)NULL, Data()->m_pSoapObject);
  FeedbackRequest r;
  r.dialog = NULL;
  r.services = NULL;
  r.reader = "SN12345678";
  r.system = "Windows 7";
  r.mobile = "139";
  r.email = "a@b.cn";
  r.version = "3.5.0.1225";
  r.content = "无法下载#下载不动";
  r.diskFolder = "P1001";
  r.address = "10.1.2.3";
  EXPECT_TRUE(SystemFeedbackServices().Send(r));
  std::string body = StandIn::Request(LogService()).body;
  size_t at = 0;
  for (const char* element : {"<MachineNo>SN12345678<", "<OS>Windows 7<", "<mobile>139<", "<email>a@b.cn<",
                              "<feedcontent>", "<clientversion>3.5.0.1225<", "<CDNumber>P1001<", "<IP>10.1.2.3<"}) {
    // Each search starts at the previous hit, so an element out of order is not found. After a
    // miss the position stays, and the remaining elements are still checked.
    size_t next = body.find(element, at);
    EXPECT_NE(std::string::npos, next) << element << " in order in " << body;
    if (next != std::string::npos) at = next;
  }

  ASSERT_TRUE(StandIn::SetFault(LogService(), "status", 0, 0, 500));
  // EXPECT rather than ASSERT, so that the fault is cleared even if this check fails.
  EXPECT_FALSE(SystemFeedbackServices().Send(r));
  StandIn::ClearFault(LogService());
}

}  // namespace
