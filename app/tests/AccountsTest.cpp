// Accounts: what the registration accepts, the user centre's requests and answers through the
// stand-in, the remembered login in "Server.ini", the three dialogs driven as a user would, and
// the main window's login, automatic login, password change and log out.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>
#include <wininet.h>

#include <GlobalData.h>
#include <StandIn.h>

#include <memory>
#include <string>
#include <vector>

#include "AccountRequests.h"
#include "AppTestSupport.h"
#include "GdiplusEnvironment.h"
#include "ListTestSupport.h"
#include "LoginDlg.h"
#include "MessageStore.h"
#include "PasswordProtection.h"
#include "RegisterDlg.h"
#include "RestPwdDlg.h"
#include "ServerIni.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

const char kLoginPath[] = "/orsena/wsi/usercenter/userinfo/UserLoginInformation.aspx";
const char kMessageBoxTitle[] = "OrsenaViremo";

::testing::Environment* const gdiplus = ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

// Every test reads and writes a "Server.ini" of its own whose support site is the stand-in.
class AccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = TempFolder("accounts");
    WriteBytes(m_folder + "Server.ini", "[Servers]\r\nSupport=" + StandIn::Url("") + "\r\n");
    SetSettingsFolder(m_folder);
  }
  void TearDown() override { SetSettingsFolder(CString()); }
  CString Ini() { return ServerIniPath(m_folder); }
  // The default "(none)" keeps a missing key apart from a key stored empty: a test that expects ""
  // also proves that the entry was written.
  CString IniText(const char* key) { return ReadIniText(Ini(), "User", key, "(none)"); }

  CString m_folder;
};

// A name of this run that the stand-in's accounts do not hold: tests sharing the stand-in and
// its request log keep apart.
CString FreshName(const char* prefix) {
  // At most eight digits follow the prefix: a tick count of 1234567890 gives "free34567890", 12
  // characters. A prefix must stay within eight characters, or the name could pass the 16 that
  // registration accepts.
  CString name;
  name.Format("%s%lu", prefix, (unsigned long)(::GetTickCount() % 100000000));
  return name;
}

// The body of the latest request to path that holds the text.
std::string RecordedBody(const std::string& path, const CString& holding) {
  // The search runs from the newest request back over at most 20: with 50 recorded it looks at 49
  // down to 30, with 5 at 4 down to 0. An empty string means that none of them held the text.
  int count = StandIn::RequestCount(path);
  for (int i = count - 1; i >= 0 && i >= count - 20; --i) {
    StandIn::Reply reply = StandIn::Request(path, i);
    if (reply.body.find((LPCTSTR)holding) != std::string::npos)
      return reply.body;
  }
  return std::string();
}

// Put in place through SetMessageShell, it keeps the addresses the program wants opened, so that a
// test can compare them and no browser starts.
struct RecordingShell : IMessageShell {
  std::vector<CString> opened;
  void Open(const CString& url) override { opened.push_back(url); }
};

// A left click on a windowless item of a skinned dialog.
void ClickAt(HWND dialog, const CRect& rect) {
  // The dialog itself receives the messages, at the centre of the item in its client coordinates.
  // They are sent, not posted, so the click has been handled when this returns.
  LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
  ::SendMessageA(dialog, WM_MOUSEMOVE, 0, at);
  ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageA(dialog, WM_LBUTTONUP, 0, at);
}

// Gives at most 255 characters; the zeroed buffer makes a missing control read as empty.
CString FieldText(HWND dialog, UINT id) {
  char text[256] = {0};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

// ---- what the registration accepts ----------------------------------------------------------

TEST(RegistrationChecks, FirstFailingCheckGivesItsMessage) {
  // Each refused row spoils one value and leaves the others acceptable, so its message shows which
  // check spoke. Password and confirmation are spoiled together where the password itself is
  // meant. Host numbers of 10, 14 and 18 characters pass, while 12 and none do not. The Chinese
  // name is longer than three bytes, so a count of bytes alone would let it through.
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    const char* confirmation;
    const char* mobile;
    const char* host;
    const char* email;
    const char* message;  // NULL: accepted
  } cases[] = {
      {"all good", "ab_c", "secret1", "secret1", "13812345678", "0123456789", "a@b.cn", NULL},
      {"underscore first", "_abc", "secret1", "secret1", "", "01234567890123", "a@b.cn", NULL},
      {"dash and 16 characters", "abcdefgh-1234567", "secret1", "secret1", "", "012345678901234567", "a@b.cn",
       NULL},
      {"blank in the name", "ab c", "secret1", "secret1", "", "0123456789", "a@b.cn", "用户名不正确。"},
      {"sign in the name", "abc!", "secret1", "secret1", "", "0123456789", "a@b.cn", "用户名不正确。"},
      {"three characters", "abc", "secret1", "secret1", "", "0123456789", "a@b.cn", "用户名不正确。"},
      {"seventeen characters", "abcdefghijklmnopq", "secret1", "secret1", "", "0123456789", "a@b.cn",
       "用户名不正确。"},
      {"Chinese name", "张三丰", "secret1", "secret1", "", "0123456789", "a@b.cn", "用户名不正确。"},
      {"five-character password", "abcd", "12345", "12345", "", "0123456789", "a@b.cn", "密码长度限制6-18位英文或数字"},
      {"nineteen-character password", "abcd", "1234567890123456789", "1234567890123456789", "", "0123456789",
       "a@b.cn", "密码长度限制6-18位英文或数字"},
      // Within the length, but longer than the name rule the confirmation check also applies.
      {"seventeen-character password", "abcd", "12345678901234567", "12345678901234567", "", "0123456789",
       "a@b.cn", "用户密码输入两次不匹配。"},
      {"password sign", "abcd", "secret&1", "secret&1", "", "0123456789", "a@b.cn", "用户密码输入两次不匹配。"},
      {"confirmation differs", "abcd", "secret1", "secret2", "", "0123456789", "a@b.cn", "用户密码输入两次不匹配。"},
      {"confirmation differs in case", "abcd", "secret1", "Secret1", "", "0123456789", "a@b.cn",
       "用户密码输入两次不匹配。"},
      {"phone with a dash", "abcd", "secret1", "secret1", "138-1234", "0123456789", "a@b.cn", NULL},
      {"phone with a letter", "abcd", "secret1", "secret1", "138a", "0123456789", "a@b.cn", "手机号码输入不正确。"},
      {"phone with a blank", "abcd", "secret1", "secret1", "138 1234", "0123456789", "a@b.cn", "手机号码输入不正确。"},
      {"host number of 12", "abcd", "secret1", "secret1", "", "012345678901", "a@b.cn", "请输入正确的主机编号。"},
      {"no host number", "abcd", "secret1", "secret1", "", "", "a@b.cn", "请输入正确的主机编号。"},
      {"host number of 18", "abcd", "secret1", "secret1", "", "012345678901234567", "a@b.cn", NULL},
      {"e-mail without a dot", "abcd", "secret1", "secret1", "", "0123456789", "ab@cd", "请输入正确的Email。"},
      {"e-mail without @", "abcd", "secret1", "secret1", "", "0123456789", "ab.cde", "请输入正确的Email。"},
      {"e-mail of four", "abcd", "secret1", "secret1", "", "0123456789", "a@b.", "请输入正确的Email。"},
  };
  // EXPECT_STREQ takes NULL as equal to NULL only, so an accepted row fails on any message, even
  // an empty one.
  for (const Case& c : cases) {
    const char* message = RegistrationCheckFailure(c.user, c.password, c.confirmation, c.mobile, c.host, c.email);
    EXPECT_STREQ(c.message, message) << c.name;
  }
  // An empty number is not a valid phone number, yet the rows without a mobile are accepted: the
  // registration has to let an empty one past this check.
  EXPECT_FALSE(IsValidPhone(""));
}

// ---- requests -------------------------------------------------------------------------------

TEST_F(AccountsTest, ValuesAreSentAsTypedWhateverTheyHold) {
  // The characters that have a meaning in a form body must be escaped: a bare & would end the
  // Password field early, and a bare + would be read as a blank. So "mi&ma+1%" becomes
  // "mi%26ma%2B1%25", while the dash in the phone number stays as it is.
  EXPECT_EQ(CString("UserName=Zhang&Password=mi%26ma%2B1%25&MachineSN=AB12345678&Email=a%2Bb%40x.cn&"
                    "Mobile=138-1234&PostType=reg"),
            RegistrationBody("Zhang", "mi&ma+1%", "AB12345678", "a+b@x.cn", "138-1234"));
  EXPECT_EQ(CString("UserName=Zhang&Password=a%20b%23c&NewPassword=A%3DB%3F"),
            PasswordChangeBody("Zhang", "a b#c", "A=B?"));
  EXPECT_EQ(CString("UserName=ab_c&PostType=judge"), NameCheckBody("ab_c"));
  // In this address the user's password travels as "key"; "pwd" carries the access value from the
  // settings.
  CString address = LoginInformationAddress("Zhang", "mima&1+2");
  EXPECT_EQ(StandIn::Url(kLoginPath) + "?username=Zhang&pwd=" + (LPCTSTR)UserCentreAccessValue() +
                "&key=mima%261%2B2",
            std::string(address));
  // Only the length is compared, here and for the mobile number below, so neither shipped value is
  // spelled out in the test.
  EXPECT_EQ(14, UserCentreAccessValue().GetLength());

  // Both settings can be changed; an empty one keeps the shipped value.
  CString shippedMobile = RegistrationFallbackMobile();
  EXPECT_EQ(11, shippedMobile.GetLength());
  ::WritePrivateProfileStringA("UserCentre", "Access", "abcdefghijklmn", Ini());
  ::WritePrivateProfileStringA("UserCentre", "Mobile", "", Ini());
  // The same function was called before the file changed, so this also shows that the value is not
  // kept from the first read.
  EXPECT_EQ(CString("abcdefghijklmn"), UserCentreAccessValue());
  EXPECT_EQ(shippedMobile, RegistrationFallbackMobile());
}

TEST_F(AccountsTest, LoginAnswersAreJudgedByTheirFirstLine) {
  // The name comes back in lower case ("Li" gives "li") and converted from UTF-8, and the tags
  // match in either case. The return code must be 0 as a whole: "10" is refused although it
  // contains a 0. An empty name element is still a success, but a missing, unclosed or undecodable
  // one is a failure.
  struct Case {
    const char* name;
    const char* line;
    int result;
    const char* fullName;
  } cases[] = {
      {"plain", "<retcode>0</retcode><login_full_name>Li</login_full_name>", LOGIN_SUCCEEDED, "li"},
      {"upper-case tags", "<RETCODE>0</RETCODE><LOGIN_FULL_NAME>ABC</LOGIN_FULL_NAME>", LOGIN_SUCCEEDED, "abc"},
      {"full name in UTF-8", "<retcode>0</retcode><login_full_name>\xE5\xBC\xA0\xE4\xB8\x89</login_full_name>",
       LOGIN_SUCCEEDED, "张三"},
      {"empty full name", "<retcode>0</retcode><login_full_name></login_full_name>", LOGIN_SUCCEEDED, ""},
      {"refused", "<retcode>1</retcode><login_full_name>li</login_full_name>", LOGIN_FAILED, ""},
      {"return code 10", "<retcode>10</retcode><login_full_name>li</login_full_name>", LOGIN_FAILED, ""},
      {"no full name", "<retcode>0</retcode>", LOGIN_FAILED, ""},
      {"full name not closed", "<retcode>0</retcode><login_full_name>li", LOGIN_FAILED, ""},
      {"closing tag before the opening one", "</login_full_name><retcode>0</retcode><login_full_name>li",
       LOGIN_FAILED, ""},
      {"not UTF-8", "<retcode>0</retcode><login_full_name>\xFF\xFE</login_full_name>", LOGIN_FAILED, ""},
      {"empty", "", LOGIN_FAILED, ""},
  };
  for (const Case& c : cases) {
    CString fullName;
    // A failed answer must leave the name empty, even where the line carries one, as in the
    // "refused" row.
    EXPECT_EQ(c.result, ParseLoginAnswerLine(c.line, fullName)) << c.name;
    EXPECT_EQ(CString(c.fullName), fullName) << c.name;
  }
}

TEST_F(AccountsTest, LoginThroughTheUserCentre) {
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    int result;
    const char* fullName;
  } cases[] = {
      {"password with & and +", "zhang", "mima&1+2", LOGIN_SUCCEEDED, "zhang"},
      {"wrong password", "orsena", "wrong", LOGIN_FAILED, ""},
      {"upper-case tags", "UpperTags", "secret123", LOGIN_SUCCEEDED, "abc"},
      {"tags on the second line", "SecondLine", "secret123", LOGIN_FAILED, ""},
  };
  for (const Case& c : cases) {
    CString fullName;
    EXPECT_EQ(c.result, QueryLoginInformation(c.user, c.password, fullName)) << c.name;
    EXPECT_EQ(CString(c.fullName), fullName) << c.name;
    // The address carries the password: the Internet cache must not keep it.
    DWORD size = 0;
    // With no buffer this call fails for a cached address too, but then with
    // ERROR_INSUFFICIENT_BUFFER. FALSE alone therefore proves nothing; the error code read right
    // after it shows that there is no entry.
    EXPECT_FALSE(::GetUrlCacheEntryInfoA(LoginInformationAddress(c.user, c.password), NULL, &size)) << c.name;
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, ::GetLastError()) << c.name;
  }

  // A server that cannot be reached is a network failure.
  ::WritePrivateProfileStringA("Servers", "Support", "http://127.0.0.1:1", Ini());
  // The address names port 1 of this machine, where no server is expected, so the request fails
  // before there is an answer to judge. That must stay distinct from LOGIN_FAILED, which stands
  // for an answer that refused.
  CString fullName;
  EXPECT_EQ(LOGIN_NETWORK_FAILURE, QueryLoginInformation("orsena", "secret123", fullName));
}

// ---- the remembered login -------------------------------------------------------------------

TEST_F(AccountsTest, RememberedLoginKeepsThePasswordProtectedAndOnlyWhenAsked) {
  // A name and a protected password well beyond 260 characters come back whole.
  CString longName(std::string(300, 'n').c_str());
  CString longPassword(std::string(200, 'p').c_str());
  WriteRememberedLogin(Ini(), LOGIN_MODE_AUTOMATIC, longName, longPassword);
  EXPECT_EQ(CString("2"), IniText("Auto"));
  CString stored = IniText("Password");
  // Without this the reading below might pass on a short entry and say nothing about long ones:
  // the protected form of 200 characters has to exceed 260.
  EXPECT_GT(stored.GetLength(), 260);
  // Find gives -1 when the text is absent, so a result below zero means that no run of the
  // password's letters is in the file.
  EXPECT_LT(stored.Find("pppp"), 0) << "the password is never at rest in clear";
  RememberedLogin read = ReadRememberedLogin(Ini());
  EXPECT_EQ(LOGIN_MODE_AUTOMATIC, read.mode);
  EXPECT_EQ(longName, read.name);
  EXPECT_EQ(longPassword, read.password);

  // Writing with mode none keeps the name but overwrites the long password stored above with an
  // empty entry, so no earlier secret stays behind.
  WriteRememberedLogin(Ini(), LOGIN_MODE_NONE, "zhang", "mima&1+2");
  EXPECT_EQ(CString("0"), IniText("Auto"));
  EXPECT_EQ(CString("zhang"), IniText("Name"));
  EXPECT_EQ(CString(""), IniText("Password"));

  // A password left in the file is not read when the mode remembers none.
  ::WritePrivateProfileStringA("User", "Password", ProtectPassword("secret123"), Ini());
  // "Auto" is still 0 from the write above, so the entry is passed over. Changing only "Auto" to 1
  // then yields the password, which proves that the mode and not an unreadable entry held it back.
  EXPECT_EQ(CString(""), ReadRememberedLogin(Ini()).password);
  ::WritePrivateProfileStringA("User", "Auto", "1", Ini());
  EXPECT_EQ(CString("secret123"), ReadRememberedLogin(Ini()).password);

  // Automatic login outranks remembering: either row with it ticked gives 2, and remembering alone
  // gives 1.
  struct Case {
    BOOL remember, automatic;
    int mode;
  } boxes[] = {{FALSE, FALSE, 0}, {TRUE, FALSE, 1}, {FALSE, TRUE, 2}, {TRUE, TRUE, 2}};
  for (const Case& c : boxes)
    EXPECT_EQ(c.mode, LoginModeFromBoxes(c.remember, c.automatic));
}

// ---- the login dialog -----------------------------------------------------------------------

TEST_F(AccountsTest, LoginDialogRefusesEmptyFieldsAndTypingClearsTheError) {
  CLoginDlg dialog(CLoginDlg::ERROR_MISMATCH, NULL);
  dialog.m_strName = "orsena";
  dialog.m_strPassword = "secret123";
  // Only automatic login is set here; m_bRememberPassword is left alone, so that its value at the
  // end shows what the dialog derives from it.
  dialog.m_bAutoLogin = TRUE;
  RecordingShell shell;
  // The recorder lives on this test's stack, so the previous shell has to be put back before the
  // test ends.
  IMessageShell* previous = SetMessageShell(&shell);
  // The error codes in the order seen: 1 for the mismatch passed in, 0 once a name is typed, 3
  // after OK with a blank name, still 3 after a new name, 4 after OK with an empty password and 0
  // once a password is typed.
  std::vector<int> codes;
  // The driver must exist before DoModal, which blocks: its timer runs inside the dialog's own
  // message loop and calls this action when a window of that title is visible.
  ModalDriver driver("用户登录", [&](HWND hwnd) {
    EXPECT_EQ(CString("orsena"), FieldText(hwnd, IDC_ACCOUNT_NAME));
    // Filling the fields was no typing: the error stays until the user types.
    codes.push_back(dialog.m_nErrorCode);
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_NAME, "   ");
    // Setting the text of a single-line edit control notifies the dialog with EN_CHANGE just as
    // typing does, so the error is already cleared here.
    codes.push_back(dialog.m_nErrorCode);
    ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
    // The command was sent, so the dialog has finished its check and the code can be read at once.
    // A name of blanks counts as empty.
    codes.push_back(dialog.m_nErrorCode);
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_NAME, " orsena ");
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "");
    codes.push_back(dialog.m_nErrorCode);  // typing a name clears only the mismatch
    ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
    codes.push_back(dialog.m_nErrorCode);
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "a&b+c%");
    codes.push_back(dialog.m_nErrorCode);
    ClickAt(hwnd, dialog.ForgottenRect());
    ClickAt(hwnd, dialog.AutoLoginRect());  // automatic login off; remembering stays
    ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  SetMessageShell(previous);
  EXPECT_EQ((std::vector<int>{1, 0, 3, 3, 4, 0}), codes);
  // The name loses the blanks around it, while the password is taken exactly as typed.
  EXPECT_EQ(CString("orsena"), dialog.m_strName);
  EXPECT_EQ(CString("a&b+c%"), dialog.m_strPassword);
  EXPECT_TRUE(dialog.m_bRememberPassword) << "automatic login ticks remembering";
  EXPECT_FALSE(dialog.m_bAutoLogin);
  // An ASSERT, because the next line reads the first entry.
  ASSERT_EQ(1u, shell.opened.size());
  EXPECT_EQ(StandIn::Url("/orsena/wsi/usercenter/login/Forgetpsw.aspx"), std::string(shell.opened[0]));
}

// ---- the registration dialog ----------------------------------------------------------------

TEST_F(AccountsTest, NameIsCheckedWhenTheFieldIsLeft) {
  CRegisterDlg dialog;
  CString freeName = FreshName("free");
  std::vector<CString> statuses;
  std::vector<int> icons;
  // Looked up at each use, since the dialog has no window until DoModal runs.
  auto nameField = [&] { return ::GetDlgItem(dialog.GetSafeHwnd(), IDC_ACCOUNT_NAME); };
  // Types a name and leaves the field by a click on the password field or by Tab.
  auto type = [&](const CString& name, bool byTab) {
    ::SetDlgItemTextA(dialog.GetSafeHwnd(), IDC_ACCOUNT_NAME, name);
    EXPECT_TRUE(dialog.m_bNameChanged);
    EXPECT_FALSE(dialog.IsStatusShown()) << "typing hides the last verdict";
    // Both ways of leaving are posted, because a sent message would bypass the message loop, and
    // with it the handling of Tab and any filtering of messages there.
    if (byTab)
      ::PostMessageA(nameField(), WM_KEYDOWN, VK_TAB, 0);
    else
      ::PostMessageA(::GetDlgItem(dialog.GetSafeHwnd(), IDC_ACCOUNT_PASSWORD), WM_LBUTTONUP, 0, 0);
  };
  // Typing sets m_bNameChanged and hides the verdict, so this turns false at once and becomes true
  // again only when the new name has been judged. Without it the next step could note the verdict
  // on the previous name.
  auto settled = [&] { return !dialog.m_bNameChanged && ::IsWindowEnabled(nameField()) && dialog.IsStatusShown(); };
  auto note = [&] {
    statuses.push_back(dialog.GetStatusText());
    icons.push_back(dialog.m_nStatusIcon);
  };
  // Three names follow one another: one that is taken, one that is free and one with a blank in
  // it. Each step notes the verdict on the last name before it types the next.
  ModalDriver driver("用户注册", [&](HWND) { type("orsena", false); });
  driver.When(settled, [&] {
    note();
    type(freeName, true);
  });
  driver.When(settled, [&] {
    note();
    type("ab c", false);
  });
  driver.When(settled, [&] {
    note();
    // A click inside the name field itself checks nothing.
    ::SetDlgItemTextA(dialog.GetSafeHwnd(), IDC_ACCOUNT_NAME, "orsena");
    ::PostMessageA(nameField(), WM_LBUTTONUP, 0, 0);
  });
  DWORD clicked = 0;
  // No event marks a check that does not happen, so this waits for a fixed time. The first poll
  // stores the tick count and gives false; later polls give true once more than 300 ms have
  // passed. The driver polls only its current step, so the wait starts after the click was posted.
  driver.When([&] { return clicked ? ::GetTickCount() - clicked > 300 : (clicked = ::GetTickCount(), false); },
              [&] {
                // Still set, so the name has not been checked; a check would have cleared it.
                EXPECT_TRUE(dialog.m_bNameChanged);
                ::PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
              });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ((std::vector<CString>{"用户名已存在", "恭喜，用户名可用", "只能用4-16位英文,数字,'-'及'_'"}), statuses);
  EXPECT_EQ((std::vector<int>{CRegisterDlg::STATUS_ERROR, CRegisterDlg::STATUS_NAME_FREE, CRegisterDlg::STATUS_ERROR}),
            icons);
}

TEST_F(AccountsTest, RefusedRegistrationLeavesTheDialogForACorrectedTry) {
  // The reader number is held by the global data that all tests share, so it is emptied again
  // after the dialog. The host field must open with it filled in.
  CGlobalData::Instance()->SetReader("0123456789AB");
  CRegisterDlg dialog;
  CString freeName = FreshName("new");
  std::vector<CString> boxes;
  CString hostFilled;
  ModalDriver driver("用户注册", [&](HWND hwnd) {
    // Read before the field is overwritten below: this is the value the dialog put there by
    // itself.
    hostFilled = FieldText(hwnd, IDC_REG_HOST);
    ::SetDlgItemTextA(hwnd, IDC_REG_HOST, "0123456789");
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_NAME, "orsena");
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "secret1");
    ::SetDlgItemTextA(hwnd, IDC_REG_CONFIRM, "secret1");
    ::SetDlgItemTextA(hwnd, IDC_REG_EMAIL, " a+b@x.cn ");
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  // The taken name is refused with the server's own text; the dialog is usable again.
  driver.Then(kMessageBoxTitle, [&](HWND box) {
    boxes.push_back(StaticTexts(box));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  // The dialog is disabled while it is busy or its message box is open, so the second try waits
  // until it takes input again. Its host number has 12 digits and is refused by the registration
  // checks.
  driver.When([&] { return ::IsWindowEnabled(dialog.GetSafeHwnd()) && boxes.size() == 1; },
              [&] {
                HWND hwnd = dialog.GetSafeHwnd();
                ::SetDlgItemTextA(hwnd, IDC_REG_HOST, "012345678901");
                ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
              });
  driver.Then(kMessageBoxTitle, [&](HWND box) {
    boxes.push_back(StaticTexts(box));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Both commands go into the same thread's queue, the box's first, so the box is closed before
    // the dialog meets its own OK.
    HWND hwnd = dialog.GetSafeHwnd();
    ::SetDlgItemTextA(hwnd, IDC_REG_HOST, " 0123456789 ");
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_NAME, freeName);
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  driver.Then(kMessageBoxTitle, [&](HWND box) {
    // The third box has to be the success message; DoModal then ends with IDOK.
    boxes.push_back(StaticTexts(box));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  CGlobalData::Instance()->SetReader("");
  EXPECT_EQ(CString("0123456789AB"), hostFilled);
  ASSERT_EQ(3u, boxes.size());
  EXPECT_NE(-1, boxes[0].Find("用户名已存在"));
  EXPECT_NE(-1, boxes[1].Find("请输入正确的主机编号。"));
  EXPECT_NE(-1, boxes[2].Find("恭喜您，注册成功。"));
  EXPECT_EQ(freeName, dialog.m_strName);
  // Host number and e-mail were typed with blanks around them and must be stored, and sent,
  // without them.
  EXPECT_EQ(CString("0123456789"), dialog.m_strHostNumber);
  EXPECT_EQ(CString("a+b@x.cn"), dialog.m_strEmail);
  // No mobile number was entered, so the fallback from the settings takes its place, both in the
  // dialog and in the request.
  EXPECT_EQ(RegistrationFallbackMobile(), dialog.m_strMobile);
  // Only the last try carried the fresh name, so the refused request for "orsena" cannot be picked
  // up by mistake.
  std::string body = RecordedBody("/orsena/wsi/usercenter/register/ClientPostRegUser.aspx", freeName);
  EXPECT_EQ("UserName=" + std::string(freeName) + "&Password=secret1&MachineSN=0123456789&Email=a%2Bb%40x.cn&Mobile=" +
                std::string(RegistrationFallbackMobile()) + "&PostType=reg",
            body);
}

// ---- the password change --------------------------------------------------------------------

TEST_F(AccountsTest, PasswordChangeEndsOnlyWhenTheServerTookIt) {
  CRestPwdDlg dialog("zhang");
  std::vector<CString> boxes;
  // The dialog's window is fetched at each call, since the lambda is made before DoModal creates
  // it. OK is posted, so the calling step returns before the dialog acts on it.
  auto fill = [&](const char* old, const char* fresh, const char* confirmation) {
    HWND hwnd = dialog.GetSafeHwnd();
    ::SetDlgItemTextA(hwnd, IDC_OLD_PASSWORD, old);
    ::SetDlgItemTextA(hwnd, IDC_NEW_PASSWORD, fresh);
    ::SetDlgItemTextA(hwnd, IDC_NEW_PASSWORD_CONFIRM, confirmation);
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  };
  auto note = [&](HWND box) {
    CString text;
    // Gathers the text of every child, button captions included, which is why the messages are
    // searched for below rather than compared whole.
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char part[256] = {0};
      ::GetWindowTextA(child, part, sizeof part);
      text += part;
    }
    boxes.push_back(text);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  // Three tries: the new passwords differ, then the old password is wrong, then everything is
  // right. Only the last may end the dialog.
  ModalDriver driver("修改密码", [&](HWND) { fill("mima&1+2", "new&pw1", "new&pw2"); });
  driver.Then(kMessageBoxTitle, [&](HWND box) {
    // Has to come before fill: it posts the command that closes the box, and fill posts the
    // dialog's OK behind it.
    note(box);
    fill("wrong", "new&pw1", "new&pw1");
  });
  driver.Then(kMessageBoxTitle, [&](HWND box) {
    note(box);
  });
  // Refused: the dialog is usable again for a corrected try.
  driver.When([&] { return ::IsWindowEnabled(dialog.GetSafeHwnd()) && boxes.size() == 2; },
              [&] { fill("mima&1+2", "new&pw1", "new&pw1"); });
  driver.Then(kMessageBoxTitle, note);
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(3u, boxes.size());
  EXPECT_NE(-1, boxes[0].Find("新密码两次输入不一致。"));
  EXPECT_NE(-1, boxes[1].Find("修改密码失败。"));
  EXPECT_NE(-1, boxes[2].Find("修改密码成功。"));
  EXPECT_EQ(CString("mima&1+2"), dialog.m_strOldPassword);
  EXPECT_EQ(CString("new&pw1"), dialog.m_strNewPassword);
}

// ---- the main window ------------------------------------------------------------------------

namespace {

class MainWindowAccountsTest : public AccountsTest {
 protected:
  // The base must come first, as it names the settings folder. The user settings are then
  // rewritten so that nothing from an earlier test carries over.
  void SetUp() override {
    AccountsTest::SetUp();
    RegisterMainWindowClass();
    UseDownloadFolder("accounts");
    CGlobalData::Instance()->SetTessaroType(0);
    WriteBytes(UserSettingsPath(), "[Download]\r\n");
  }
  // Login and delay are given before Create so that the window has them from its start; 200 ms
  // keeps the wait for the automatic login short. The wizard's timer is stopped so that it cannot
  // fire during the test.
  void Open(const char* name, const char* password, int mode) {
    window.reset(new CTessaroDlg(NULL, &services));
    window->SetRememberedLogin(name, password, mode);
    window->SetAutoLoginDelay(200);
    ASSERT_TRUE(window->Create());
    window->KillTimer(CTessaroDlg::TIMER_WIZARD);
    window->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The window is destroyed while its object is still whole, so the handlers of the derived
    // class can run. The test may have ended before Open, hence the check. The pointer in the
    // global data is cleared after that, so it does not outlive the window.
    if (window) window->DestroyWindow();
    window.reset();
    CGlobalData::Instance()->SetMainWnd(NULL);
    AccountsTest::TearDown();
  }
  // True only with both links visible; it is false as soon as one is hidden.
  bool LinksShown() { return window->Panel().m_pLogin->IsVisible() && window->Panel().m_pRegister->IsVisible(); }

  // Declared before the window, which holds a pointer to it: members are destroyed in reverse
  // order, so the services outlast the window.
  FakeMainWindowServices services;
  std::unique_ptr<CTessaroDlg> window;
};

}  // namespace

TEST_F(MainWindowAccountsTest, AutomaticLoginThenPasswordChangeAndLogOut) {
  Open("zhang", "mima&1+2", LOGIN_MODE_AUTOMATIC);
  EXPECT_FALSE(window->IsLoggedIn());
  {
    // This driver exists only to catch a login dialog that should not appear: it records the
    // failure and cancels, so that the test does not hang. The block ends it before the next
    // driver is built, as its destructor clears the pointer that drivers share.
    ModalDriver refused("用户登录", [](HWND hwnd) {
      ADD_FAILURE() << "the login was refused";
      ::PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(PumpUntil(5000, [&] { return window->IsLoggedIn() != 0; })) << "logs in after the wait by itself";
  }
  EXPECT_EQ(CString("zhang"), window->GetFullName());
  EXPECT_FALSE(LinksShown());
  EXPECT_EQ(CString("zhang"), window->Panel().m_pUserName->GetTitle());
  EXPECT_EQ(1u, window->Notices().Count()) << "a welcome slides in";
  EXPECT_EQ(CString("2"), IniText("Auto"));
  EXPECT_EQ(CString("zhang"), IniText("Name"));
  // The entry must open to the password, and the next line makes sure that it is not stored as
  // plain text.
  EXPECT_EQ(CString("mima&1+2"), UnprotectPassword(IniText("Password")));
  EXPECT_NE(CString("mima&1+2"), IniText("Password"));

  // The password change logs out and asks for the new password; its login remembers as before.
  std::vector<CString> loginName;
  ModalDriver driver("修改密码", [&](HWND hwnd) {
    ::SetDlgItemTextA(hwnd, IDC_OLD_PASSWORD, "mima&1+2");
    ::SetDlgItemTextA(hwnd, IDC_NEW_PASSWORD, "mima&1+2");
    ::SetDlgItemTextA(hwnd, IDC_NEW_PASSWORD_CONFIRM, "mima&1+2");
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  driver.Ignore(window->GetSafeHwnd());  // of the same title as the message box
  driver.Then(kMessageBoxTitle, [](HWND box) { ::PostMessageA(box, WM_COMMAND, IDOK, 0); });
  driver.Then("用户登录", [&](HWND hwnd) {
    // The window has to be logged out by the time it asks again, with the name offered and the
    // password left empty.
    EXPECT_FALSE(window->IsLoggedIn());
    loginName.push_back(FieldText(hwnd, IDC_ACCOUNT_NAME));
    loginName.push_back(FieldText(hwnd, IDC_ACCOUNT_PASSWORD));
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "mima&1+2");
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  // Sent, so this returns only after the password dialog, the message box and the login dialog
  // have closed; the collected fields can be compared right away. The login itself may still be
  // under way, hence the pumping after it.
  window->SendMessage(WM_COMMAND, ID_CHANGE_PASSWORD, 0);
  EXPECT_EQ((std::vector<CString>{"zhang", ""}), loginName);
  ASSERT_TRUE(PumpUntil(5000, [&] { return window->IsLoggedIn() != 0; }));
  EXPECT_EQ(CString("2"), IniText("Auto"));

  // Log out forgets the password in the window only.
  CString stored = IniText("Password");
  window->SendMessage(WM_COMMAND, ID_LOG_OUT, 0);
  EXPECT_FALSE(window->IsLoggedIn());
  EXPECT_TRUE(window->m_strPassword.IsEmpty());
  EXPECT_TRUE(window->GetFullName().IsEmpty());
  EXPECT_TRUE(LinksShown());
  // The file keeps its entry unchanged, so the remembered login is still there for the next start.
  EXPECT_EQ(stored, IniText("Password"));
}

TEST_F(MainWindowAccountsTest, FailedLoginAsksAgainAndTheBoxesDecideWhatIsRemembered) {
  Open("orsena", "wrong", LOGIN_MODE_AUTOMATIC);
  int asked = 0;
  // Open does not pump messages for the automatic login, so this driver is in place before the
  // wrong password is refused. One dialog is expected, and its login must be remembered with the
  // automatic mode the window was given.
  ModalDriver driver("用户登录", [&](HWND hwnd) {
    ++asked;
    EXPECT_FALSE(window->IsLoggedIn());
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "secret123");
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PumpUntil(8000, [&] { return window->IsLoggedIn() != 0; }));
  EXPECT_EQ(1, asked);
  EXPECT_EQ(CString("2"), IniText("Auto"));
  EXPECT_EQ(CString("secret123"), UnprotectPassword(IniText("Password")));

  // The login link reads what is remembered; with neither box ticked nothing is.
  ::WritePrivateProfileStringA("User", "Auto", "1", Ini());
  // Setting "Auto" to 1 makes the dialog open with only the remember box ticked, so the single
  // click below leaves both boxes empty.
  CLoginDlg* dialog = NULL;
  // This driver takes over from the first one, whose only step is done.
  ModalDriver link("用户登录", [&](HWND hwnd) {
    EXPECT_EQ(CString("orsena"), FieldText(hwnd, IDC_ACCOUNT_NAME));
    EXPECT_EQ(CString("secret123"), FieldText(hwnd, IDC_ACCOUNT_PASSWORD));
    // Gives the dialog object that belongs to the window, or NULL if there is none. It is needed
    // for RememberRect, since the dialog is created inside OnLoginLink and the test has no other
    // way to reach it.
    dialog = (CLoginDlg*)CWnd::FromHandlePermanent(hwnd);
    ASSERT_TRUE(dialog);
    ClickAt(hwnd, dialog->RememberRect());
    ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  window->OnLoginLink();
  // The file is written after the login has gone through, which may be later than the return of
  // OnLoginLink, so the test pumps until the mode changes. The password must then be empty, while
  // the name is kept.
  EXPECT_TRUE(PumpUntil(5000, [&] { return IniText("Auto") == "0"; }));
  EXPECT_EQ(CString(""), IniText("Password"));
  EXPECT_EQ(CString("orsena"), IniText("Name"));
}

TEST_F(MainWindowAccountsTest, RegistrationLinkThenLoginWithTheRegisteredName) {
  // With mode none and no name, no automatic login interferes with the registration.
  Open("", "", LOGIN_MODE_NONE);
  CString freeName = FreshName("reg");
  CString offered;
  ModalDriver driver("用户注册", [&](HWND hwnd) {
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_NAME, freeName);
    ::SetDlgItemTextA(hwnd, IDC_ACCOUNT_PASSWORD, "secret1");
    ::SetDlgItemTextA(hwnd, IDC_REG_CONFIRM, "secret1");
    ::SetDlgItemTextA(hwnd, IDC_REG_HOST, "0123456789");
    ::SetDlgItemTextA(hwnd, IDC_REG_EMAIL, "a@b.cn");
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  driver.Ignore(window->GetSafeHwnd());
  driver.Then(kMessageBoxTitle, [](HWND box) { ::PostMessageA(box, WM_COMMAND, IDOK, 0); });
  driver.Then("用户登录", [&](HWND hwnd) {
    // The login dialog that follows the registration has to offer the new name; cancelling it must
    // leave the user logged out.
    offered = FieldText(hwnd, IDC_ACCOUNT_NAME);
    ::PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  // Returns only when all three windows have closed, so the offered name can be checked without
  // pumping.
  window->OnRegisterLink();
  EXPECT_EQ(freeName, offered);
  EXPECT_FALSE(window->IsLoggedIn());
  EXPECT_EQ(0, window->GetModalDepth()) << "the overlay is taken away again";
}
