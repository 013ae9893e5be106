// The remembered password in "Server.ini": protected for the current Windows user with the
// system's data-protection service and written as base64 text.
#pragma once

#include <afxwin.h>

// The protected form of a password; empty when the service refuses.
CString ProtectPassword(const CString& password);
// The clear password of a stored value. A value that does not unprotect is a password an
// earlier version stored in clear and is used unchanged, unless it is a protected value of
// another user (it then gives nothing: that value is no password of this user and must not go
// to the server).
CString UnprotectPassword(const CString& stored);
