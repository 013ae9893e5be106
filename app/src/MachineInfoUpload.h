// The machine-information form that the program posts to the update server once per start.
#pragma once

#include <afxwin.h>

#include <ctime>

// A system text this short says nothing about the machine and is not sent.
const int kMaxUnsentSystemText = 48;
BOOL IsSystemTextWorthSending(const CString& systemText);

// The form body: postVal, sn, user_name, post_action, temp_id, msg_info in this order. The
// serial number and the user name are percent-encoded with their letter case kept; the system
// text goes as UTF-8, percent-encoded by the program's shared encoder.
CString MachineInfoForm(const CString& reader, const CString& userName, time_t now, const CString& systemText);

// The system text of the hardware-information library.
CString ReadSystemString();

// Reads the system text and, when it is worth sending, posts the form to the update server
// whose address the program folder's settings give. The reply is not read. TRUE when posted.
BOOL UploadMachineInfo(const CString& programFolder, const CString& reader, const CString& userName);
