/*
 * Posts a form body over HTTP and returns the reply converted from UTF-8 to the ANSI code page.
 * Failures of the request, another status than 200 and an overlong reply come back as an empty
 * text, just like an empty reply.
 */
#include "SharedHelpers.h"

#include <afxinet.h>

#include <memory>

CString HttpPostForm(const char* host, const char* path, const char* body, const char* referer, INTERNET_PORT port) {
  CString headers = "Content-Type: application/x-www-form-urlencoded";
  headers += "\r\nAccept-Language:zh-cn";
  if (referer) {
    headers += "\r\nReferer:";
    headers += referer;
  }
  CString reply;
  DWORD status = 0;
  try {
    // Session, connection and request are declared in this order so that they are destroyed in
    // reverse, also when an exception leaves the block.
    CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS);
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(host, port));
    std::unique_ptr<CHttpFile> request(connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, path, NULL, 1, NULL,
                                                               NULL, INTERNET_FLAG_EXISTING_CONNECT));
    DWORD length = body ? (DWORD)strlen(body) : 0;
    if (!request->SendRequest(headers, (LPVOID)body, length))
      return CString();
    request->QueryInfoStatusCode(status);
    char chunk[100];
    UINT got;
    while ((got = request->Read(chunk, sizeof chunk)) > 0) {
      // Checked before appending: a reply over the limit is dropped whole, not cut.
      if ((DWORD)reply.GetLength() + got > kMaxFormReply)
        return CString();
      reply.Append(chunk, (int)got);
    }
  } catch (CInternetException* e) {
    e->Delete();
    return CString();
  }
  if (status != HTTP_STATUS_OK)
    return CString();
  CString converted;
  Utf8ToAnsi(reply, converted);
  return converted;
}
