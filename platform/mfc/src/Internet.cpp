// HTTP over WinINet under the MFC-style names: sessions, connections, request files, errors.
#include "afxinet.h"

#include <string.h>

#include <algorithm>

// Wraps WinINet handles in objects and turns most failures into thrown CInternetException
// pointers. A CInternetSession opens the root handle; from it come a CHttpConnection, whose
// OpenRequest makes a CHttpFile to be sent and then read, or OpenURL, which does it all in one
// step. Reading goes through a buffer in CInternetFile shared by the line reads, Read and Seek, so
// they can be mixed on one file. Connections keep a raw pointer to their session and files a raw
// handle, so the session should outlive both.
IMPLEMENT_DYNAMIC(CInternetException, CException)
IMPLEMENT_DYNAMIC(CInternetFile, CStdioFile)
IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)
IMPLEMENT_DYNAMIC(CInternetConnection, CObject)
IMPLEMENT_DYNAMIC(CHttpConnection, CInternetConnection)
IMPLEMENT_DYNAMIC(CInternetSession, CObject)

namespace {

const UINT kDefaultReadBuffer = 4096;

// Schemes without a service of their own map to AFX_INET_SERVICE_UNK, which makes AfxParseURLEx
// report failure.
DWORD ServiceOfScheme(INTERNET_SCHEME scheme) {
  switch (scheme) {
    case INTERNET_SCHEME_HTTP: return AFX_INET_SERVICE_HTTP;
    case INTERNET_SCHEME_HTTPS: return AFX_INET_SERVICE_HTTPS;
    case INTERNET_SCHEME_FTP: return AFX_INET_SERVICE_FTP;
    case INTERNET_SCHEME_GOPHER: return AFX_INET_SERVICE_GOPHER;
    case INTERNET_SCHEME_FILE: return AFX_INET_SERVICE_FILE;
    case INTERNET_SCHEME_NEWS: return AFX_INET_SERVICE_NEWS;
    case INTERNET_SCHEME_MAILTO: return AFX_INET_SERVICE_MAILTO;
    case INTERNET_SCHEME_SOCKS: return AFX_INET_SERVICE_UNK;
    default: return AFX_INET_SERVICE_UNK;
  }
}

// Derives a default user agent from the running program: "C:\apps\viewer.exe" becomes "viewer".
// Without a backslash ReverseFind returns -1, so Mid starts at 0 and keeps the whole name.
CString AgentName() {
  char path[MAX_PATH] = {0};
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  CString name(path);
  name = name.Mid(name.ReverseFind('\\') + 1);
  const int dot = name.ReverseFind('.');
  if (dot > 0) name = name.Left(dot);
  return name.IsEmpty() ? CString("Internet client") : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                          INTERNET_PORT& nPort, CString& strUsername, CString& strPassword, DWORD dwFlags) {
  // The outputs are cleared up front, so a URL that cannot be split leaves nothing stale in them.
  // When it splits but has an unknown service or no host, the result is FALSE with the parts
  // filled in.
  dwServiceType = AFX_INET_SERVICE_UNK;
  strServer.Empty();
  strObject.Empty();
  strUsername.Empty();
  strPassword.Empty();
  nPort = 0;
  // Forms without "://", such as "mailto:someone", are turned away before WinINet sees them.
  if (!pstrURL || !strstr(pstrURL, "://")) return FALSE;

  CString url(pstrURL);
  url.Trim();
  const int len = url.GetLength();
  CString scheme, host, user, pass, path, extra;
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof(parts);
  // No component is expected to outgrow the URL, so every buffer gets its full length; the lengths
  // passed in are one larger because they count the terminating null.
  parts.lpszScheme = scheme.GetBuffer(len);
  parts.dwSchemeLength = len + 1;
  parts.lpszHostName = host.GetBuffer(len);
  parts.dwHostNameLength = len + 1;
  parts.lpszUserName = user.GetBuffer(len);
  parts.dwUserNameLength = len + 1;
  parts.lpszPassword = pass.GetBuffer(len);
  parts.dwPasswordLength = len + 1;
  parts.lpszUrlPath = path.GetBuffer(len);
  parts.dwUrlPathLength = len + 1;
  parts.lpszExtraInfo = extra.GetBuffer(len);
  parts.dwExtraInfoLength = len + 1;
  const BOOL ok = ::InternetCrackUrlA(url, (DWORD)len, dwFlags, &parts);
  // After success the lengths exclude the null and set the string sizes. After failure the buffers
  // hold nothing usable and are cut to zero, but each must still be released.
  scheme.ReleaseBuffer(ok ? (int)parts.dwSchemeLength : 0);
  host.ReleaseBuffer(ok ? (int)parts.dwHostNameLength : 0);
  user.ReleaseBuffer(ok ? (int)parts.dwUserNameLength : 0);
  pass.ReleaseBuffer(ok ? (int)parts.dwPasswordLength : 0);
  path.ReleaseBuffer(ok ? (int)parts.dwUrlPathLength : 0);
  extra.ReleaseBuffer(ok ? (int)parts.dwExtraInfoLength : 0);
  if (!ok) return FALSE;

  dwServiceType = ServiceOfScheme(parts.nScheme);
  strServer = host;
  strObject = path + extra;
  if (strObject.IsEmpty() || strObject[0] != '/') strObject.Insert(0, '/');
  strUsername = user;
  strPassword = pass;
  nPort = parts.nPort;
  return dwServiceType != AFX_INET_SERVICE_UNK && !strServer.IsEmpty();
}

BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                        INTERNET_PORT& nPort) {
  // Any user name and password in the URL are parsed and then dropped; callers who need them use
  // the Ex form.
  CString user, pass;
  return AfxParseURLEx(pstrURL, dwServiceType, strServer, strObject, nPort, user, pass, 0);
}

// ---------------------------------------------------------------------------------------------

void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
  // Zero means "take the thread's last error", so such a call has to come straight after the
  // failed one, before anything else can overwrite it.
  if (dwError == 0) dwError = ::GetLastError();
  // Thrown by pointer, as MFC exceptions are, so whoever catches it has to delete it.
  CInternetException* e = new CInternetException(dwError);
  e->m_dwContext = dwContext;
  throw e;
}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  CString text;
  // For this code the explanation comes from the server, not from a message table. The first query
  // has no buffer and just returns the length.
  if (m_dwError == ERROR_INTERNET_EXTENDED_ERROR) {
    DWORD code = 0, size = 0;
    ::InternetGetLastResponseInfoA(&code, NULL, &size);
    if (size) {
      // The reported length leaves out the terminating null, so room for it is added before the
      // second call.
      ++size;
      ::InternetGetLastResponseInfoA(&code, text.GetBuffer((int)size), &size);
      text.ReleaseBuffer((int)size);
    }
  }
  if (text.IsEmpty()) {
    char* msg = NULL;
    // WinINet's own messages live in wininet.dll, ordinary Windows errors in the system table;
    // both are searched. The function allocates the text, hence the LocalFree.
    const DWORD from = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_FROM_HMODULE;
    if (::FormatMessageA(from, ::GetModuleHandleA("wininet.dll"), m_dwError, 0, (LPSTR)&msg, 0, NULL) && msg) {
      text = msg;
      ::LocalFree(msg);
    }
  }
  // System messages end in a line break, which is trimmed. If nothing remains, the bare number is
  // reported.
  text.TrimRight();
  if (text.IsEmpty()) text.Format("Internet error %lu.", m_dwError);
  // Cuts the text to nMaxError - 1 characters and terminates it, so TRUE does not promise the full
  // message.
  lstrcpynA(lpszError, text, (int)nMaxError);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CInternetSession

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD dwFlags)
    : m_hSession(NULL), m_dwContext(dwContext), m_dwFlags(dwFlags) {
  // A null or empty agent is replaced by the program's name.
  m_strAgent = (pstrAgent && *pstrAgent) ? CString(pstrAgent) : AgentName();
  m_hSession = ::InternetOpenA(m_strAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
  if (!m_hSession) AfxThrowInternetException(m_dwContext);
}

CInternetSession::~CInternetSession() { Close(); }

// Can be called repeatedly. It also closes the handles ReopenWithProxy set aside, and with them
// any connection or request still open beneath them.
void CInternetSession::Close() {
  if (m_hSession) ::InternetCloseHandle(m_hSession);
  m_hSession = NULL;
  for (HINTERNET h : m_retiredSessions) ::InternetCloseHandle(h);
  m_retiredSessions.clear();
}

BOOL CInternetSession::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  (void)dwFlags;
  if (::InternetSetOptionA(m_hSession, dwOption, lpBuffer, dwBufferLength)) {
    // DWORD-sized settings are remembered so that ReopenWithProxy can replay them on a new handle;
    // larger or pointer-based options are not carried over.
    if (lpBuffer && dwBufferLength == sizeof(DWORD)) m_dwordOptions.emplace_back(dwOption, *(const DWORD*)lpBuffer);
    return TRUE;
  }
  // Some handles refuse a change of proxy after opening. For that one error the session is
  // reopened with the proxy instead; any other failure is returned as FALSE.
  if (dwOption == INTERNET_OPTION_PROXY && ::GetLastError() == ERROR_INTERNET_INVALID_OPTION && lpBuffer &&
      dwBufferLength >= sizeof(INTERNET_PROXY_INFO)) {
    return ReopenWithProxy(*static_cast<const INTERNET_PROXY_INFO*>(lpBuffer));
  }
  return FALSE;
}

// Swaps in a new session handle that uses the given proxy. If opening it fails, the current handle
// stays in use.
BOOL CInternetSession::ReopenWithProxy(const INTERNET_PROXY_INFO& info) {
  if (!m_hSession) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Proxy and bypass names are passed on for a named proxy alone; the other access types get NULL
  // for both.
  const bool named = info.dwAccessType == INTERNET_OPEN_TYPE_PROXY;
  HINTERNET h = ::InternetOpenA(m_strAgent, info.dwAccessType, named ? (LPCSTR)info.lpszProxy : NULL,
                                named ? (LPCSTR)info.lpszProxyBypass : NULL, m_dwFlags);
  if (!h) return FALSE;
  // Replayed in the order they were set, so when an option was set twice the later value wins
  // again.
  for (const auto& option : m_dwordOptions) {
    DWORD value = option.second;
    ::InternetSetOptionA(h, option.first, &value, sizeof(value));
  }
  // The old handle is kept rather than closed, because closing it would invalidate the connections
  // and requests opened from it. Those continue with the old proxy; later ones use the new handle.
  m_retiredSessions.push_back(m_hSession);
  m_hSession = h;
  return TRUE;
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
  return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return ::InternetQueryOptionA(m_hSession, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const {
  DWORD len = sizeof(dwValue);
  return QueryOption(dwOption, &dwValue, &len);
}

// Opens a URL in one step and returns a file the caller must delete. Failures throw, so the result
// is not null.
CStdioFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags, LPCTSTR pstrHeaders,
                                      DWORD dwHeadersLength) {
  DWORD service = 0;
  CString server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(pstrURL, service, server, object, port)) AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
  // WinINet could parse other schemes, but just these three yield a file this function can wrap.
  if (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS && service != AFX_INET_SERVICE_FTP)
    AfxThrowInternetException(dwContext, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  // A length of 0 alongside a header string means "measure it", so callers need not count.
  if (pstrHeaders && dwHeadersLength == 0) dwHeadersLength = (DWORD)strlen(pstrHeaders);

  HINTERNET h = ::InternetOpenUrlA(m_hSession, pstrURL, pstrHeaders, dwHeadersLength, dwFlags, dwContext);
  if (!h) AfxThrowInternetException(dwContext);
  // FTP gets the plain file class. For HTTP the GET has already been sent by InternetOpenUrl, so
  // the returned CHttpFile can be read without SendRequest.
  if (service == AFX_INET_SERVICE_FTP) return new CInternetFile(h, m_hSession, object, server, dwContext, TRUE);
  return new CHttpFile(h, m_hSession, object, server, "GET", dwContext);
}

// The caller owns the connection, which refers back to this session by pointer. Failure to connect
// throws from the constructor.
CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword) {
  return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword, m_dwContext);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword) {
  return new CHttpConnection(this, pstrServer, dwFlags, nPort, pstrUserName, pstrPassword, m_dwContext);
}

// ---------------------------------------------------------------------------------------------
// CInternetConnection, CHttpConnection

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                         DWORD_PTR dwContext)
    : m_hConnection(NULL), m_dwContext(dwContext), m_pSession(pSession), m_strServerName(pstrServer), m_nPort(nPort) {}

CInternetConnection::~CInternetConnection() { Close(); }

// Clearing the handle makes a second call, or the destructor after an explicit Close, harmless.
void CInternetConnection::Close() {
  if (m_hConnection) ::InternetCloseHandle(m_hConnection);
  m_hConnection = NULL;
}

BOOL CInternetConnection::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  (void)dwFlags;
  return ::InternetSetOptionA(m_hConnection, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetConnection::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
  return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

BOOL CInternetConnection::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return ::InternetQueryOptionA(m_hConnection, dwOption, lpBuffer, lpdwBufLen);
}

// Adopts a handle that is already connected; Close will close it. The port is unknown here and
// recorded as invalid.
CHttpConnection::CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer,
                                 DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, INTERNET_INVALID_PORT_NUMBER, dwContext), m_dwServiceFlags(0) {
  m_hConnection = hConnected;
}

// No flags are kept, so requests are secure only if OpenRequest itself is given
// INTERNET_FLAG_SECURE, whatever the port.
CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext), m_dwServiceFlags(0) {
  Connect(pstrServer, nPort, pstrUserName, pstrPassword, 0);
}

// Of the flags just INTERNET_FLAG_SECURE is remembered, because WinINet expects it on the request;
// OpenRequest adds it each time.
CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext), m_dwServiceFlags(dwFlags & INTERNET_FLAG_SECURE) {
  Connect(pstrServer, nPort, pstrUserName, pstrPassword, dwFlags);
}

CHttpConnection::~CHttpConnection() {}

void CHttpConnection::Connect(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName, LPCTSTR pstrPassword,
                              DWORD dwFlags) {
  // Catches a null session and one already closed, whose handle converts to NULL. HTTP connections
  // start no network traffic here, so an unreachable server typically shows up when a request is
  // sent.
  if (!m_pSession || !(HINTERNET)*m_pSession) AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
  m_hConnection = ::InternetConnectA(*m_pSession, pstrServer, nPort, pstrUserName, pstrPassword,
                                     INTERNET_SERVICE_HTTP, dwFlags, m_dwContext);
  if (!m_hConnection) AfxThrowInternetException(m_dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags) {
  // A null or empty object name asks for the root of the server.
  if (!pstrObjectName || !*pstrObjectName) pstrObjectName = "/";
  // This prepares the request without sending it; headers can still be added before SendRequest or
  // SendRequestEx.
  HINTERNET h = ::HttpOpenRequestA(m_hConnection, pstrVerb, pstrObjectName, pstrVersion, pstrReferer,
                                   ppstrAcceptTypes, dwFlags | m_dwServiceFlags, dwContext);
  if (!h) AfxThrowInternetException(dwContext);
  return new CHttpFile(h, m_pSession ? (HINTERNET)*m_pSession : NULL, pstrObjectName, m_strServerName,
                       pstrVerb ? pstrVerb : "GET", dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags) {
  // Indexed directly by nVerb, so the order must follow the numbering of the HTTP_VERB constants.
  // The range check has to come before the lookup.
  static const char* const verbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  if (nVerb < _HTTP_VERB_MIN || nVerb > _HTTP_VERB_MAX) AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
  return OpenRequest(verbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

// ---------------------------------------------------------------------------------------------
// CInternetFile

CInternetFile::CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName, LPCTSTR pstrServer,
                             DWORD_PTR dwContext, BOOL bReadMode)
    : m_hSession(hSession),
      m_strServerName(pstrServer),
      m_dwContext(dwContext),
      m_bReadMode(bReadMode),
      m_readBuffer(kDefaultReadBuffer),
      m_nReadPos(0),
      m_nReadEnd(0),
      m_nPosition(0) {
  // These members belong to a base class, so they are set here and not in the initialiser list.
  m_hFile = hFile;
  m_strFileName = pstrFileName;
  m_bCloseOnDelete = TRUE;
}

// Uses Abort because Close can throw, which a destructor must not do.
CInternetFile::~CInternetFile() { Abort(); }

void CInternetFile::Close() {
  if (m_hFile != hFileNull && m_hFile) {
    HINTERNET h = m_hFile;
    // The member is cleared before the handle is closed: if closing fails and throws, the
    // destructor finds nothing left and does not close it twice.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!::InternetCloseHandle(h)) AfxThrowInternetException(m_dwContext);
  }
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}

void CInternetFile::Abort() {
  if (m_hFile != hFileNull && m_hFile) ::InternetCloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}

BOOL CInternetFile::SetReadBufferSize(UINT nReadSize) {
  // Replacing the buffer would lose bytes already fetched but not yet read, so the size can change
  // just while none are pending. Zero is refused because FillBuffer could then never receive
  // anything.
  if (nReadSize == 0 || m_nReadPos != m_nReadEnd) return FALSE;
  m_readBuffer.assign(nReadSize, 0);
  m_nReadPos = m_nReadEnd = 0;
  return TRUE;
}

BOOL CInternetFile::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  (void)dwFlags;
  return ::InternetSetOptionA(m_hFile, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetFile::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
  return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

BOOL CInternetFile::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return ::InternetQueryOptionA(m_hFile, dwOption, lpBuffer, lpdwBufLen);
}

// Makes at least one byte available at m_nReadPos, or returns false at the end of the data. It
// refills when the buffer is used up, so unread bytes are not overwritten. WinINet signals the end
// by a successful read of 0 bytes; a real failure throws.
bool CInternetFile::FillBuffer() {
  if (m_nReadPos < m_nReadEnd) return true;
  DWORD got = 0;
  if (!::InternetReadFile(m_hFile, m_readBuffer.data(), (DWORD)m_readBuffer.size(), &got))
    AfxThrowInternetException(m_dwContext);
  m_nReadPos = 0;
  m_nReadEnd = got;
  return got > 0;
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  char* out = static_cast<char*>(lpBuf);
  UINT done = 0;
  // Bytes a line read has buffered come first.
  if (m_nReadPos < m_nReadEnd) {
    done = std::min<UINT>(nCount, m_nReadEnd - m_nReadPos);
    memcpy(out, m_readBuffer.data() + m_nReadPos, done);
    m_nReadPos += done;
  }
  if (done < nCount) {
    DWORD got = 0;
    // The remainder goes straight into the caller's memory. With 100 bytes buffered and 300
    // wanted, 100 are copied and up to 200 read. One read is made, so a short count need not mean
    // the end; 0 does.
    if (!::InternetReadFile(m_hFile, out + done, nCount - done, &got)) AfxThrowInternetException(m_dwContext);
    done += got;
  }
  m_nPosition += done;
  return done;
}

void CInternetFile::Write(const void* lpBuf, UINT nCount) {
  DWORD put = 0;
  // A partial write counts as failure and throws before m_nPosition moves. Writing zero bytes does
  // not touch WinINet.
  if (nCount && (!::InternetWriteFile(m_hFile, lpBuf, nCount, &put) || put != nCount))
    AfxThrowInternetException(m_dwContext);
  m_nPosition += put;
}

void CInternetFile::WriteString(LPCTSTR pstr) {
  if (!pstr) AfxThrowInvalidArgException();
  // Sends the characters without the terminating null and adds no line break.
  Write(pstr, (UINT)strlen(pstr));
}

LPTSTR CInternetFile::ReadString(LPTSTR pstr, UINT nMax) {
  if (!pstr || nMax == 0) return NULL;
  UINT n = 0;
  // Leaves room for the null. With nMax 5 the line "abcdef" plus newline arrives as "abcd", then
  // "ef" with the newline. Unlike the CString overload, this one keeps the line ending.
  while (n + 1 < nMax) {
    if (!FillBuffer()) break;
    const char c = m_readBuffer[m_nReadPos++];
    ++m_nPosition;
    pstr[n++] = c;
    if (c == '\n') break;
  }
  pstr[n] = 0;
  // NULL means no character was read, either at the end of the data or because nMax of 1 leaves
  // room for the null alone.
  return n ? pstr : NULL;
}

BOOL CInternetFile::ReadString(CString& rString) {
  rString.Empty();
  // Tells a blank line from the end of the data: both give an empty string, but a blank line has
  // consumed its line break and returns TRUE.
  bool any = false;
  while (FillBuffer()) {
    any = true;
    const char* start = m_readBuffer.data() + m_nReadPos;
    const UINT avail = m_nReadEnd - m_nReadPos;
    const char* nl = static_cast<const char*>(memchr(start, '\n', avail));
    // Takes everything through the newline, or the whole remainder if there is none; the loop then
    // refills and appends, so a line may span several buffers.
    const UINT take = nl ? (UINT)(nl - start) + 1 : avail;
    rString.Append(start, (int)take);
    m_nReadPos += take;
    m_nPosition += take;
    if (nl) break;
  }
  // Servers end lines with CR LF or LF alone; neither belongs to the line.
  int len = rString.GetLength();
  if (len && rString[len - 1] == '\n') --len;
  if (len && rString[len - 1] == '\r') --len;
  rString.Truncate(len);
  return any ? TRUE : FALSE;
}

ULONGLONG CInternetFile::Seek(LONGLONG lOffset, UINT nFrom) {
  const DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == end ? FILE_END : FILE_CURRENT;
  // WinINet's pointer is ahead of the caller by the unread bytes. After 4096 are fetched and 100
  // used, 3996 remain, so a move of +10 becomes -3986 and ends at 110.
  if (method == FILE_CURRENT) lOffset -= (LONGLONG)(m_nReadEnd - m_nReadPos);
  // The buffered bytes belong to the old position and must go; this has to follow the correction
  // above, which needs their count.
  m_nReadPos = m_nReadEnd = 0;
  const DWORD pos = ::InternetSetFilePointer(m_hFile, (LONG)lOffset, NULL, method, m_dwContext);
  if (pos == (DWORD)-1) AfxThrowInternetException(m_dwContext);
  m_nPosition = pos;
  return pos;
}

ULONGLONG CInternetFile::GetLength() const {
  DWORD avail = 0;
  if (!::InternetQueryDataAvailable(m_hFile, &avail, 0, 0)) AfxThrowInternetException(m_dwContext);
  // Adds the bytes waiting in the read buffer to those WinINet has ready. The sum is what can be
  // read now, not the size of the whole body.
  return (ULONGLONG)avail + (m_nReadEnd - m_nReadPos);
}

CString CInternetFile::GetFileURL() const { return m_strServerName + m_strFileName; }

// ---------------------------------------------------------------------------------------------
// CHttpFile

CHttpFile::CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
                     DWORD_PTR dwContext)
    : CInternetFile(hFile, hSession, pstrObject, pstrServer, dwContext, TRUE),
      m_strObject(pstrObject),
      m_strVerb(pstrVerb) {}

CHttpFile::~CHttpFile() {}

void CHttpFile::Close() { CInternetFile::Close(); }

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
  if (!pstrHeaders) return FALSE;
  // A negative length means a null-terminated string to be measured; zero is passed on as zero,
  // unlike in SendRequest.
  const DWORD len = dwHeadersLen < 0 ? (DWORD)strlen(pstrHeaders) : (DWORD)dwHeadersLen;
  return ::HttpAddRequestHeadersA(m_hFile, pstrHeaders, len, dwFlags);
}

BOOL CHttpFile::AddRequestHeaders(CString& str, DWORD dwFlags) {
  return AddRequestHeaders(str.GetString(), dwFlags, str.GetLength());
}

// Sends headers and an optional body held in memory in a single call. TRUE means an exchange took
// place; whether the server accepted it must be read from the status code.
BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
  if (pstrHeaders && dwHeadersLen == 0) dwHeadersLen = (DWORD)strlen(pstrHeaders);
  if (!::HttpSendRequestA(m_hFile, pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
    AfxThrowInternetException(m_dwContext);
  // A request handle can be sent again, so bytes buffered from an earlier response are discarded
  // and counting restarts.
  m_nReadPos = m_nReadEnd = 0;
  m_nPosition = 0;
  return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen) {
  return SendRequest(strHeaders.GetString(), (DWORD)strHeaders.GetLength(), lpOptional, dwOptionalLen);
}

// Starts a request whose body is supplied in pieces: call this, then Write until dwTotalLen bytes
// are sent, then EndRequest, and read the response after that.
BOOL CHttpFile::SendRequestEx(DWORD dwTotalLen, DWORD dwFlags, DWORD_PTR dwContext) {
  INTERNET_BUFFERSA buffers = {};
  buffers.dwStructSize = sizeof(buffers);
  // Just the total size is announced; headers must have been added beforehand with
  // AddRequestHeaders.
  buffers.dwBufferTotal = dwTotalLen;
  if (!::HttpSendRequestExA(m_hFile, &buffers, NULL, dwFlags, dwContext)) AfxThrowInternetException(dwContext);
  return TRUE;
}

BOOL CHttpFile::EndRequest(DWORD dwFlags, LPINTERNET_BUFFERSA lpBuffIn, DWORD_PTR dwContext) {
  if (!::HttpEndRequestA(m_hFile, lpBuffIn, dwFlags, dwContext)) AfxThrowInternetException(dwContext);
  m_nReadPos = m_nReadEnd = 0;
  // Write advanced the position while sending the body; from here on it counts bytes of the
  // response.
  m_nPosition = 0;
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const {
  return ::HttpQueryInfoA(m_hFile, dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD dwIndex) const {
  str.Empty();
  DWORD len = 0;
  DWORD index = dwIndex ? *dwIndex : 0;
  ::HttpQueryInfoA(m_hFile, dwInfoLevel, NULL, &len, &index);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || len == 0) return FALSE;
  // The index is loaded afresh in case the sizing call changed it. The caller's copy is updated
  // only on success, so repeated headers can be stepped through.
  index = dwIndex ? *dwIndex : 0;
  const BOOL ok = ::HttpQueryInfoA(m_hFile, dwInfoLevel, str.GetBuffer((int)len), &len, &index);
  // After success len no longer counts the terminating null, so it is the string's length.
  str.ReleaseBuffer(ok ? (int)len : 0);
  if (ok && dwIndex) *dwIndex = index;
  return ok;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const {
  DWORD len = sizeof(dwResult);
  // The flag makes WinINet convert the header text to a number, so this suits numeric headers such
  // as the content length.
  return ::HttpQueryInfoA(m_hFile, dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &len, lpdwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
  // Set first so that a failed query leaves 0, which is no valid HTTP status, instead of an old
  // value.
  dwStatusCode = 0;
  return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}

CString CHttpFile::GetFileURL() const {
  CString url = "http://" + m_strServerName;
  return url + m_strObject;
}
