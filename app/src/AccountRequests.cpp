/*
 * Builds the user centre's requests, sends them and judges the login answer, and keeps the
 * remembered login in an ini file. A login runs from LoginInformationAddress through one request
 * in QueryLoginInformation to ParseLoginAnswerLine, which yields a result code and a name. For
 * registration and password change the caller builds a body here and hands it to PostUserCentre.
 * Nothing on that path runs the input checks, so the caller must run them first. The functions
 * share no variables; what they have in common is the settings folder.
 */
#include "AccountRequests.h"

#include <afxinet.h>

#include <memory>
#include <vector>

#include "PasswordProtection.h"
#include "ServerAddresses.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "WebAddresses.h"

// The header's extern declarations give these three arrays external linkage. A const array is
// otherwise private to its source file, as the ones below are meant to be.
const char kRegisterPath[] = "/orsena/wsi/usercenter/register/ClientPostRegUser.aspx";
const char kChangePasswordPath[] = "/orsena/wsi/usercenter/register/ClientModifyOrsenaUserDetail.aspx";
const char kForgottenPasswordPath[] = "/orsena/wsi/usercenter/login/Forgetpsw.aspx";

namespace {

const char kLoginPath[] = "/orsena/wsi/usercenter/userinfo/UserLoginInformation.aspx";
const char kShippedAccessValue[] = "OrsenaUc201301";
const char kShippedMobile[] = "13800000000";
// Only the first line of a login answer counts; a longer one is no answer of the user centre.
const UINT kMaxLoginLine = 64 * 1024;

// A key that is present but blank counts as missing: after trimming, an empty value is replaced by
// the shipped one, so no request goes out with an empty setting.
CString UserCentreSetting(const char* key, const char* shipped) {
  CString value = ReadIniText(ServerIniPath(SettingsFolder()), "UserCentre", key, shipped);
  value.Trim();
  return value.IsEmpty() ? CString(shipped) : value;
}

// Strict: text that is not UTF-8 gives nothing rather than a guess.
CStringW Utf8ToWide(const CString& text) {
  if (text.IsEmpty())
    return CStringW();
  // The first call only measures. Because the length is passed explicitly, n leaves out the
  // terminator, and ReleaseBuffer(n) can set the length directly: a three-byte Chinese character
  // gives n = 1.
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, text.GetLength(), NULL, 0);
  if (n <= 0)
    return CStringW();
  CStringW wide;
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, text.GetLength(), wide.GetBuffer(n), n);
  wide.ReleaseBuffer(n);
  return wide;
}

// Works on bytes, so the bytes of a Chinese character fail unless they are listed in extra. Empty
// text passes, which is why callers check the length themselves.
BOOL AllCharacters(const CString& text, const char* extra) {
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned char c = (unsigned char)text[i];
    BOOL plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain && !strchr(extra, c))
      return FALSE;
  }
  return TRUE;
}

}  // namespace

CString UserCentreAccessValue() { return UserCentreSetting("Access", kShippedAccessValue); }

CString RegistrationFallbackMobile() { return UserCentreSetting("Mobile", kShippedMobile); }

// ---- login ----------------------------------------------------------------------------------

CString LoginInformationAddress(const CString& name, const CString& password) {
  CString address;
  // The argument order matters: pwd carries the service's access value and key carries the user's
  // password. The casts are needed because Format takes variable arguments, and the encoded
  // temporaries live until the call returns.
  address.Format("%s?username=%s&pwd=%s&key=%s", (LPCTSTR)ServerUrl(SERVER_SUPPORT, kLoginPath, SettingsFolder()),
                 (LPCTSTR)EncodeQueryValue(name), (LPCTSTR)EncodeQueryValue(UserCentreAccessValue()),
                 (LPCTSTR)EncodeQueryValue(password));
  return address;
}

// Any missing piece, including text that is not valid UTF-8 and so converts to an empty line,
// gives LOGIN_FAILED and leaves fullName untouched. An empty name element still counts as success.
int ParseLoginAnswerLine(const CString& utf8Line, CString& fullName) {
  CString line = WideToOem(Utf8ToWide(utf8Line));
  line.MakeLower();
  if (line.Find("<retcode>0</retcode>") < 0)
    return LOGIN_FAILED;
  const char kOpen[] = "<login_full_name>";
  int open = line.Find(kOpen);
  if (open < 0)
    return LOGIN_FAILED;
  int start = open + (int)strlen(kOpen);
  int close = line.Find("</login_full_name>", start);
  if (close < 0)
    return LOGIN_FAILED;
  // The search for the closing tag began at start, so the length cannot be negative.
  fullName = line.Mid(start, close - start);
  return LOGIN_SUCCEEDED;
}

int QueryLoginInformation(const CString& name, const CString& password, CString& fullName) {
  const CString address = LoginInformationAddress(name, password);
  CString line;
  try {
    // Declared before the file it opens, so the file is destroyed first, also when an exception
    // leaves the block.
    CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS);
    // The address holds the password: neither it nor the answer may stay in the user's cache.
    const DWORD flags =
        INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE;
    std::unique_ptr<CStdioFile> answer(session.OpenURL(address, 1, flags));
    // One byte more than the longest line, for the terminator. A failed read leaves line empty,
    // which the parser then reports as LOGIN_FAILED and not as a network failure.
    std::vector<char> buffer(kMaxLoginLine + 1);
    if (answer->ReadString(buffer.data(), (UINT)buffer.size()))
      line = buffer.data();
    answer->Close();
  } catch (CInternetException* e) {
    // MFC exceptions caught by pointer must be released with Delete. Only Internet exceptions are
    // turned into a result; others pass to the caller.
    e->Delete();
    return LOGIN_NETWORK_FAILURE;
  }
  line.TrimRight("\r\n");
  return ParseLoginAnswerLine(line, fullName);
}

// ---- forms ----------------------------------------------------------------------------------

CString NameCheckBody(const CString& name) { return "UserName=" + EncodeQueryValue(name) + "&PostType=judge"; }

// An empty mobile is sent as an empty field: RegistrationFallbackMobile is not applied here, so
// the caller has to pass it in. PostType=reg sets this form apart from the name check's judge.
CString RegistrationBody(const CString& name, const CString& password, const CString& hostNumber,
                         const CString& email, const CString& mobile) {
  CString body;
  body.Format("UserName=%s&Password=%s&MachineSN=%s&Email=%s&Mobile=%s&PostType=reg",
              (LPCTSTR)EncodeQueryValue(name), (LPCTSTR)EncodeQueryValue(password),
              (LPCTSTR)EncodeQueryValue(hostNumber), (LPCTSTR)EncodeQueryValue(email),
              (LPCTSTR)EncodeQueryValue(mobile));
  return body;
}

CString PasswordChangeBody(const CString& name, const CString& oldPassword, const CString& newPassword) {
  CString body;
  body.Format("UserName=%s&Password=%s&NewPassword=%s", (LPCTSTR)EncodeQueryValue(name),
              (LPCTSTR)EncodeQueryValue(oldPassword), (LPCTSTR)EncodeQueryValue(newPassword));
  return body;
}

CString PostUserCentre(const char* path, const CString& body) {
  return PostFormToServer(SERVER_SUPPORT, path, body, SettingsFolder());
}

// ---- checks ---------------------------------------------------------------------------------

BOOL IsValidUserName(const CString& name) {
  return name.GetLength() >= 4 && name.GetLength() <= 16 && AllCharacters(name, "-_");
}

BOOL IsPasswordConfirmed(const CString& password, const CString& confirmation) {
  return password.GetLength() >= 6 && password.GetLength() <= 18 && IsValidUserName(password) &&
         password == confirmation;
}

// Digits and hyphens in any arrangement, such as 010-1234. Empty is refused here, so a caller for
// whom the number is optional must test for that first.
BOOL IsValidPhone(const CString& mobile) {
  if (mobile.IsEmpty())
    return FALSE;
  for (int i = 0; i < mobile.GetLength(); ++i)
    if (!(mobile[i] >= '0' && mobile[i] <= '9') && mobile[i] != '-')
      return FALSE;
  return TRUE;
}

BOOL IsValidEmail(const CString& email) {
  return email.GetLength() >= 5 && email.Find('@') >= 0 && email.Find('.') >= 0;
}

// The order decides which message the user sees when several fields are wrong: a bad name hides a
// bad email. The returned texts are literals and must not be freed.
const char* RegistrationCheckFailure(const CString& name, const CString& password, const CString& confirmation,
                                     const CString& mobile, const CString& hostNumber, const CString& email) {
  if (!IsValidUserName(name))
    return "用户名不正确。";
  if (password.GetLength() < 6 || password.GetLength() > 18)
    return "密码长度限制6-18位英文或数字";
  if (!IsPasswordConfirmed(password, confirmation))
    return "用户密码输入两次不匹配。";
  if (!mobile.IsEmpty() && !IsValidPhone(mobile))
    return "手机号码输入不正确。";
  int hostLength = hostNumber.GetLength();
  if (hostLength != 10 && hostLength != 14 && hostLength != 18)
    return "请输入正确的主机编号。";
  if (!IsValidEmail(email))
    return "请输入正确的Email。";
  return NULL;
}

// ---- the remembered login -------------------------------------------------------------------

RememberedLogin ReadRememberedLogin(const CString& ini) {
  RememberedLogin login;
  login.mode = ReadIniInt(ini, "User", "Auto", LOGIN_MODE_NONE);
  login.name = ReadIniText(ini, "User", "Name", "");
  // With LOGIN_MODE_NONE the password stays empty even if the file holds one, while the name is
  // still returned, so a dialog can fill it in.
  if (login.mode != LOGIN_MODE_NONE)
    login.password = UnprotectPassword(ReadIniText(ini, "User", "Password", ""));
  return login;
}

// Mode none writes an empty password over the stored one, so switching the memory off also removes
// what was kept. The name is written in every mode.
void WriteRememberedLogin(const CString& ini, int mode, const CString& name, const CString& password) {
  CString text;
  text.Format("%d", mode);
  ::WritePrivateProfileStringA("User", "Auto", text, ini);
  ::WritePrivateProfileStringA("User", "Name", name, ini);
  ::WritePrivateProfileStringA("User", "Password", mode != LOGIN_MODE_NONE ? ProtectPassword(password) : CString(),
                               ini);
}

// Automatic login wins over the other box, because it needs the stored password anyway: both boxes
// ticked, or only the automatic one, give 2, remember alone gives 1, neither gives 0.
int LoginModeFromBoxes(BOOL rememberPassword, BOOL automaticLogin) {
  return automaticLogin ? LOGIN_MODE_AUTOMATIC : rememberPassword ? LOGIN_MODE_REMEMBER : LOGIN_MODE_NONE;
}
