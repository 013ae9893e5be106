/*
 * Fetches one small file by GET and collects its body in a string. FetchHttpFile opens the
 * session, optionally through a proxy, and turns exceptions into FALSE, while ReadAnswer checks
 * the status and reads in steps of up to 4096 bytes.
 */
#include "HttpFile.h"

#include <afxinet.h>

namespace {

BOOL ReadAnswer(CInternetSession& session, const CString& url, UINT limit, bool availableOnly, std::string& bytes) {
  CStdioFile* file = session.OpenURL(url);
  CHttpFile* http = dynamic_cast<CHttpFile*>(file);
  DWORD status = 0;
  BOOL ok = http && http->QueryInfoStatusCode(status) && status == HTTP_STATUS_OK;
  if (ok) {
    UINT want = limit;
    if (availableOnly) {
      ULONGLONG n = file->GetLength();
      want = n < limit ? (UINT)n : limit;
    }
    char buf[4096];
    // The body is appended, so bytes already in the string on entry count towards the limit.
    while (bytes.size() < want) {
      UINT step = want - (UINT)bytes.size();
      UINT got = file->Read(buf, step < sizeof buf ? step : (UINT)sizeof buf);
      if (got == 0)
        break;
      bytes.append(buf, got);
    }
  }
  if (file) {
    file->Close();
    delete file;
  }
  return ok;
}

}  // namespace

BOOL FetchHttpFile(const CString& url, const CString* proxy, UINT limit, bool availableOnly, std::string& bytes) {
  BOOL ok = FALSE;
  CInternetSession* session = NULL;
  try {
    session = new CInternetSession();
    INTERNET_PROXY_INFO info = {INTERNET_OPEN_TYPE_PROXY, proxy ? (LPCTSTR)*proxy : NULL, NULL};
    if (!proxy || session->SetOption(INTERNET_OPTION_PROXY, &info, sizeof info))
      ok = ReadAnswer(*session, url, limit, availableOnly, bytes);
  } catch (CInternetException* e) {
    e->Delete();
    // A read that throws midway can leave part of the body in bytes, so only the return value
    // tells whether it is complete.
    ok = FALSE;
  }
  if (session) {
    session->Close();
    delete session;
  }
  return ok;
}
