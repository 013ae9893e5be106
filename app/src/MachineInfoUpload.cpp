/*
 * Reads the hardware library's system text, wraps it in a form and posts it to the update server.
 * UploadMachineInfo drives the steps and stops before any network traffic when the text is too
 * short or the address cannot be split.
 */
#include "MachineInfoUpload.h"

#include <HardwareInfo.h>

#include <vector>

#include "ServerAddresses.h"
#include "SharedHelpers.h"
#include "WebAddresses.h"

namespace {

// The library is told this size and gets a zeroed buffer one byte larger, so its text is
// always terminated whatever it writes.
const int kSystemStringSize = 259999;

}  // namespace

BOOL IsSystemTextWorthSending(const CString& systemText) {
  // Strictly greater: 48 characters are not sent, 49 are.
  return systemText.GetLength() > kMaxUnsentSystemText;
}

CString MachineInfoForm(const CString& reader, const CString& userName, time_t now, const CString& systemText) {
  CString body;
  // Encoding the values keeps an "&" or "=" inside them from being taken for a field boundary.
  body.Format("postVal=1&sn=%s&user_name=%s&post_action=GetSystemInfo&temp_id=%lld&msg_info=%s",
              (LPCSTR)EncodeQueryValue(reader), (LPCSTR)EncodeQueryValue(userName), (long long)now,
              (LPCSTR)WideToOem(UrlEncodeUtf8(AnsiToWide(systemText))));
  return body;
}

CString ReadSystemString() {
  std::vector<char> buffer(kSystemStringSize + 1, 0);
  GetSystemString(&buffer[0], kSystemStringSize);
  return CString(&buffer[0]);
}

BOOL UploadMachineInfo(const CString& programFolder, const CString& reader, const CString& userName) {
  CString systemText = ReadSystemString();
  if (!IsSystemTextWorthSending(systemText)) return FALSE;
  CString url = ServerUrl(SERVER_UPDATE, "/webservice/ViewMachine.aspx", programFolder);
  URL_COMPONENTSA parts = {sizeof parts};
  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {0};
  char path[INTERNET_MAX_PATH_LENGTH + 1] = {0};
  parts.lpszHostName = host;
  // Both lengths count the terminator, which is why the arrays are one larger than the maximum.
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  if (!::InternetCrackUrlA(url, 0, 0, &parts)) return FALSE;
  // The result is dropped, so TRUE says that the post was tried, not that the server accepted it.
  HttpPostForm(host, path, MachineInfoForm(reader, userName, ::time(NULL), systemText), NULL, parts.nPort);
  return TRUE;
}
