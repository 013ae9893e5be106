// CInternetSession, CHttpConnection and CHttpFile against the server stand-in: GET and POST,
// status codes, line and block reads, options, and the exceptions of the error paths.
#include <winsock2.h>

#include <afxinet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIn.h"

namespace {

// Replaces an earlier fixture of the same name. The ASSERT needs a void function, and when it
// fails it leaves only this helper, so the calling test runs on.
void WriteWww(const std::string& name, const std::string& bytes) {
  // An existing directory makes this call fail, which does not matter; a directory that is really
  // missing shows up at CreateFileA.
  CreateDirectoryA(StandIn::WwwDir().c_str(), NULL);
  const std::string path = StandIn::WwwDir() + "\\" + name;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
  CloseHandle(h);
}

// A port on which nothing listens: bound once by us, then released.
INTERNET_PORT ClosedPort() {
  // Winsock has to be started before the first socket call.
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed addr asks for port 0, which lets the system pick a free port; getsockname then
  // reads back which one it was.
  bind(s, (sockaddr*)&addr, sizeof addr);
  int len = sizeof addr;
  getsockname(s, (sockaddr*)&addr, &len);
  // From here on nothing holds the port, so a connect to it is refused. Use it soon, as the system
  // may hand it out again.
  closesocket(s);
  return ntohs(addr.sin_port);
}

// Reads until Read returns 0, the end of the body. The chunk size changes the number of calls, not
// the result: the 10 bytes of "reply body" come back whole though they are read at most 3 at a
// time.
std::string ReadAll(CInternetFile* file, UINT chunk) {
  std::string body;
  std::vector<char> buf(chunk);
  UINT n;
  while ((n = file->Read(buf.data(), chunk)) > 0) body.append(buf.data(), n);
  return body;
}

TEST(AfxParseURL, SplitsUrls) {
  // The object keeps the query, as in "/a/b.txt?10000", and is "/" when the URL has no path. A
  // port missing from the URL comes from the scheme, 80 for http and 21 for ftp, and "user:pw@"
  // does not end up in the server name.
  struct Case {
    const char* url;
    BOOL ok;
    DWORD service;
    const char* server;
    const char* object;
    INTERNET_PORT port;
  } cases[] = {
      {"http://host.example/webservice/api/x.aspx", TRUE, AFX_INET_SERVICE_HTTP, "host.example", "/webservice/api/x.aspx", 80},
      {"http://127.0.0.1:8080/a/b.txt?10000", TRUE, AFX_INET_SERVICE_HTTP, "127.0.0.1", "/a/b.txt?10000", 8080},
      {"http://host.example", TRUE, AFX_INET_SERVICE_HTTP, "host.example", "/", 80},
      {"https://secure.example:8443/p", TRUE, AFX_INET_SERVICE_HTTPS, "secure.example", "/p", 8443},
      {"ftp://user:pw@files.example/f.zip", TRUE, AFX_INET_SERVICE_FTP, "files.example", "/f.zip", 21},
      {"host.example/no/scheme", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
  };
  for (const Case& c : cases) {
    // The outputs start with junk, so a failed parse must be seen to reset them:
    // "host.example/no/scheme" has to leave the unknown service, two empty strings and port 0.
    DWORD service = 12345;
    CString server("x"), object("y");
    INTERNET_PORT port = 1;
    EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok) << c.url;
    EXPECT_EQ(service, c.service) << c.url;
    EXPECT_STREQ(server, c.server) << c.url;
    EXPECT_STREQ(object, c.object) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
}

// The body mixes "\r\n" with a bare "\n", has an empty line and ends without a line break.
// ReadString strips both endings, returns the empty line as "", and still delivers "last" before
// it reports the end.
TEST(CInternetSession, OpenUrlReadsLinesWhateverTheLineEnds) {
  WriteWww("mfcinet_lines.txt", "first\r\n驱动\\誠\nthird\r\n\r\nlast");
  CInternetSession session;
  CStdioFile* file = session.OpenURL(StandIn::Url("/mfcinet_lines.txt").c_str());
  ASSERT_NE(file, nullptr);
  // OpenURL returns the base class, but the status code is a matter of CHttpFile, so the cast also
  // proves that an http URL gave that type.
  CHttpFile* http = dynamic_cast<CHttpFile*>(file);
  ASSERT_NE(http, nullptr);
  DWORD status = 0;
  EXPECT_TRUE(http->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  // This counts the bytes ready at the moment, which depends on what has arrived, hence a range
  // instead of one value.
  const ULONGLONG available = file->GetLength();
  EXPECT_GT(available, 0u) << "bytes ready to read";
  EXPECT_LE(available, 34u);
  std::vector<std::string> lines;
  CString line;
  while (file->ReadString(line)) lines.push_back(line.GetString());
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "驱动\\誠", "third", "", "last"}));
  file->Close();
  // Close ends the transfer but leaves the object, which the caller of OpenURL has to delete.
  delete file;
  session.Close();
}

// A 404 is an answer like any other: OpenURL returns a file, and the caller has to ask for the
// status.
TEST(CInternetSession, OpenUrlDoesNotJudgeTheStatus) {
  CInternetSession session("mfc test agent");
  CHttpFile* file = (CHttpFile*)session.OpenURL(StandIn::Url("/mfcinet_missing.txt").c_str());
  ASSERT_NE(file, nullptr);
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 404u);
  CString text;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_STATUS_TEXT, text));
  delete file;
  EXPECT_EQ(StandIn::Request("/mfcinet_missing.txt").headers["X-Standin-Header-User-Agent"], "mfc test agent");
}

TEST(CInternetSession, ReadsBlocksAndBufferedLinesInOrder) {
  std::string text;
  // Lines of 8, 9 and 10 bytes, 5890 in all and no two alike, so bytes lost or repeated between
  // line and block reads show up in the comparison.
  for (int i = 0; i < 600; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteWww("mfcinet_mixed.txt", text);
  CInternetSession session;
  CInternetFile* file = static_cast<CInternetFile*>(session.OpenURL(StandIn::Url("/mfcinet_mixed.txt").c_str()));
  ASSERT_NE(file, nullptr);
  // A line read buffers ahead; the block reads that follow must start right after the line.
  CString first;
  ASSERT_TRUE(file->ReadString(first));
  EXPECT_STREQ(first, "line 0");
  char raw[64];
  // This overload keeps the line end, as fgets does, while the CString overload above drops it.
  ASSERT_NE(file->ReadString(raw, sizeof raw), nullptr);
  EXPECT_STREQ(raw, "line 1\r\n");
  const std::string rest = ReadAll(file, 100);
  EXPECT_EQ(rest, text.substr(16));
  CString after;
  // At the end of the body the two line reads answer in their own ways, FALSE and a null pointer.
  EXPECT_FALSE(file->ReadString(after));
  EXPECT_EQ(file->ReadString(raw, sizeof raw), nullptr);
  delete file;
}

// 70000 bytes in blocks of up to 1000 need at least 70 reads, and the joins between them must not
// show. INTERNET_FLAG_RELOAD has the body fetched from the server and not from a cache.
TEST(CInternetSession, BinaryBodiesArriveWhole) {
  CInternetSession session;
  CInternetFile* file = static_cast<CInternetFile*>(
      session.OpenURL(StandIn::Url("/gen/70000.bin").c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD));
  ASSERT_NE(file, nullptr);
  const std::string body = ReadAll(file, 1000);
  ASSERT_EQ(body.size(), 70000u);
  // Stops at the first difference, since one lost byte would shift, and so report, the bytes after
  // it as well.
  for (size_t i = 0; i < body.size(); ++i) {
    if ((unsigned char)body[i] != StandIn::GenByte(i)) {
      ADD_FAILURE() << "byte " << i << " differs";
      break;
    }
  }
  delete file;
}

TEST(CHttpConnection, PostSendsHeadersAndBody) {
  WriteWww("mfcinet_post.txt", "reply body");
  const std::string body = "p=x&s=1&name=驱动";
  CInternetSession session;
  CHttpConnection* conn = session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)StandIn::Port());
  ASSERT_NE(conn, nullptr);
  CHttpFile* file = conn->OpenRequest(CHttpConnection::HTTP_VERB_POST, "/mfcinet_post.txt", NULL, 1, NULL, NULL,
                                      INTERNET_FLAG_EXISTING_CONNECT);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->AddRequestHeaders("Content-Type: application/x-www-form-urlencoded"));
  EXPECT_TRUE(file->AddRequestHeaders("Accept: */*"));
  // "\r\n" separates the headers and the last one has none. Accept-Language has no blank after its
  // colon and must arrive as "zh-cn" all the same.
  CString headers = "Content-Type: application/x-www-form-urlencoded\r\nAccept-Language:zh-cn";
  // The size is in bytes and goes without the terminator, so the double-byte name is sent just as
  // it is stored.
  EXPECT_TRUE(file->SendRequest(headers, (LPVOID)body.data(), (DWORD)body.size()));
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(ReadAll(file, 3), "reply body");
  file->Close();
  // The file goes before the connection it was opened on, and the session, a local object, goes
  // last.
  delete file;
  delete conn;

  StandIn::Reply seen = StandIn::Request("/mfcinet_post.txt");
  EXPECT_EQ(seen.headers["X-Standin-Method"], "POST");
  EXPECT_EQ(seen.body, body);
  EXPECT_EQ(seen.headers["X-Standin-Header-Content-Type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(seen.headers["X-Standin-Header-Accept-Language"], "zh-cn");
  EXPECT_EQ(seen.headers["X-Standin-Header-Accept"], "*/*");
}

TEST(CHttpConnection, GetReportsServerErrors) {
  StandIn::SetFault("/mfcinet_fault.txt", "status", 0, 0, 503);
  CInternetSession session;
  CHttpConnection* conn = session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)StandIn::Port());
  CHttpFile* file = conn->OpenRequest("GET", "/mfcinet_fault.txt");
  file->SendRequest();
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 503u);
  DWORD length = 0;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length));
  // The body of an error reply can be read like any other and has to be as long as its
  // Content-Length says.
  EXPECT_EQ(ReadAll(file, 100).size(), length);
  delete file;
  delete conn;
  StandIn::ClearFault("/mfcinet_fault.txt");
}

TEST(CInternetSession, RefusedConnectionThrowsInternetException) {
  const INTERNET_PORT port = ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x.txt";
  struct Case {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to; url and port are
    // therefore passed in.
    void (*run)(const std::string& url, INTERNET_PORT port);
  } cases[] = {
      {"OpenURL", [](const std::string& u, INTERNET_PORT) {
         CInternetSession s;
         delete s.OpenURL(u.c_str());
       }},
      {"SendRequest", [](const std::string&, INTERNET_PORT p) {
         CInternetSession s;
         CHttpConnection* c = s.GetHttpConnection("127.0.0.1", p);
         CHttpFile* f = c->OpenRequest(CHttpConnection::HTTP_VERB_POST, "/x.txt");
         // SendRequest is expected to throw, so the deletes sit in a destructor that runs while
         // the stack unwinds. owner is built after s and so destroyed before it, which frees file
         // and connection while the session still exists.
         struct Owner {
           CHttpFile* f;
           CHttpConnection* c;
           ~Owner() { delete f; delete c; }
         } owner = {f, c};
         f->SendRequest(NULL, 0, (LPVOID)"a=1", 3);
       }},
  };
  for (const Case& c : cases) {
    // Both start empty, so a case that throws nothing fails the two expectations after the catch.
    DWORD error = 0;
    char text[256] = "";
    try {
      c.run(url, port);
    } catch (CInternetException* e) {
      error = e->m_dwError;
      e->GetErrorMessage(text, sizeof text);
      // MFC throws pointers, and the handler that ends the exception frees it with Delete, after
      // the last use of e.
      e->Delete();
    }
    EXPECT_EQ(error, (DWORD)ERROR_INTERNET_CANNOT_CONNECT) << c.name;
    EXPECT_STRNE(text, "") << c.name;
  }
  // The exception is also a CException for handlers that catch the base.
  bool caught = false;
  try {
    CInternetSession s;
    delete s.OpenURL("gopher-like-nonsense");
  } catch (CException* e) {
    caught = e->IsKindOf(RUNTIME_CLASS(CInternetException));
    e->Delete();
  }
  EXPECT_TRUE(caught);
}

TEST(CInternetSession, ProxyOptionRoutesRequestsThroughTheProxy) {
  WriteWww("mfcinet_proxied.txt", "via proxy");
  CInternetSession session;
  // The stand-in serves absolute request URIs by their path, so it can act as the proxy for a
  // host that does not exist.
  const std::string proxy = "127.0.0.1:" + std::to_string(StandIn::Port());
  // info holds only a pointer to the proxy text, so the string must stay alive through SetOption.
  INTERNET_PROXY_INFO info = {INTERNET_OPEN_TYPE_PROXY, proxy.c_str(), NULL};
  EXPECT_TRUE(session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000));
  ASSERT_TRUE(session.SetOption(INTERNET_OPTION_PROXY, &info, sizeof info)) << GetLastError();
  DWORD timeout = 0;
  EXPECT_TRUE(session.QueryOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeout));
  EXPECT_EQ(timeout, 5000u) << "options set before the proxy still hold";
  // Names under .invalid never resolve, so a reply proves that the request went to the proxy.
  // INTERNET_FLAG_RELOAD rules out a cached copy.
  CStdioFile* file = session.OpenURL("http://no-such-host.invalid/mfcinet_proxied.txt", 1,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_ASCII);
  CString line;
  EXPECT_TRUE(file->ReadString(line));
  EXPECT_STREQ(line, "via proxy");
  delete file;
}

}  // namespace
