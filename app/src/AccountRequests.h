// The user centre of the support site: the login-information request, the registration and
// password-change forms, the checks made on what the user types before anything is sent, and
// the remembered login in "Server.ini" [User].
#pragma once

#include <afxwin.h>

// Results of QueryLoginInformation (also the codes of the main window's login reply).
enum { LOGIN_SUCCEEDED = 0, LOGIN_FAILED = 1, LOGIN_NETWORK_FAILURE = 2 };

// Remembered-login modes ([User] Auto).
enum { LOGIN_MODE_NONE = 0, LOGIN_MODE_REMEMBER = 1, LOGIN_MODE_AUTOMATIC = 2 };

// Replies and kinds of the registration and password-change requests.
#define WM_REGISTER_REPLY 0x0A89
#define WM_CHANGEPWD_REPLY 0x0A86
enum { REGISTER_NAME_CHECK = 17, REGISTER_ACCOUNT = 100 };
enum { REPLY_NAME_CHECK = 0, REPLY_REGISTRATION = 7 };

// Settings of the user centre in "Server.ini" [UserCentre] of the settings folder: the service
// access value every login request carries ("Access", 14 characters) and the mobile number a
// registration without one sends ("Mobile", 11 digits). Without a key the shipped value holds.
CString UserCentreAccessValue();
CString RegistrationFallbackMobile();

// The login-information address for a name and a password. The query keeps the server's form;
// the values are percent-encoded (letter case kept), so that "&", "+", "%" or "#" in a password
// reach the server as typed.
CString LoginInformationAddress(const CString& name, const CString& password);
// The verdict on the first line of a login answer (UTF-8): success when the lowered line holds
// "<retcode>0</retcode>" and a "<login_full_name>" element, whose text (lowered) becomes the
// full name.
int ParseLoginAnswerLine(const CString& utf8Line, CString& fullName);
// One login request; LOGIN_NETWORK_FAILURE when the server cannot be reached. The request and
// its answer are never written to the Internet cache (the address carries the password).
int QueryLoginInformation(const CString& name, const CString& password, CString& fullName);

// The forms, each value percent-encoded with its letter case kept.
CString NameCheckBody(const CString& name);
CString RegistrationBody(const CString& name, const CString& password, const CString& hostNumber,
                         const CString& email, const CString& mobile);
CString PasswordChangeBody(const CString& name, const CString& oldPassword, const CString& newPassword);
// Posts a form to a path of the support site; the reply text, empty on any failure.
CString PostUserCentre(const char* path, const CString& body);
extern const char kRegisterPath[];
extern const char kChangePasswordPath[];
extern const char kForgottenPasswordPath[];

// What the registration accepts.
BOOL IsValidUserName(const CString& name);
BOOL IsPasswordConfirmed(const CString& password, const CString& confirmation);
BOOL IsValidPhone(const CString& mobile);
BOOL IsValidEmail(const CString& email);
// The message of the first check that fails, in the registration's order; NULL when all pass.
// The values are the trimmed ones (the passwords as typed).
const char* RegistrationCheckFailure(const CString& name, const CString& password, const CString& confirmation,
                                     const CString& mobile, const CString& hostNumber, const CString& email);

// [User] of "Server.ini": the password is kept protected for the current Windows user and read
// only when the mode remembers it; every value is read whole.
struct RememberedLogin {
  int mode;
  CString name;
  CString password;
};
RememberedLogin ReadRememberedLogin(const CString& ini);
void WriteRememberedLogin(const CString& ini, int mode, const CString& name, const CString& password);
// The mode the login dialog's two boxes choose.
int LoginModeFromBoxes(BOOL rememberPassword, BOOL automaticLogin);
