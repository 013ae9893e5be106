// afxinet.h - HTTP over WinINet: CInternetSession, CHttpConnection, CInternetFile, CHttpFile,
// CInternetException and AfxParseURL.
//
// Error model: opening a URL, a connection or a request, sending a request and reading a
// reply throw CInternetException* (m_dwError is the WinINet or system error code; the catcher
// frees it with Delete()). Queries and options return BOOL. The objects that OpenURL,
// GetHttpConnection and OpenRequest return belong to the caller, who deletes them (before the
// session, and after Close if it wants to see close errors).
//
// Typical use:
//   CInternetSession session;
//   CHttpConnection* conn = session.GetHttpConnection("host", 80);
//   CHttpFile* file = conn->OpenRequest(CHttpConnection::HTTP_VERB_POST, "/path");
//   file->SendRequest(headers, (DWORD)strlen(headers), body, bodyLen);
//   DWORD status; file->QueryInfoStatusCode(status);
//   while ((n = file->Read(buf, sizeof buf)) > 0) ...
#pragma once

#include "afx.h"

#include <wininet.h>

#include <utility>
#include <vector>

// Service types reported by AfxParseURL.
#define AFX_INET_SERVICE_FTP INTERNET_SERVICE_FTP
#define AFX_INET_SERVICE_HTTP INTERNET_SERVICE_HTTP
#define AFX_INET_SERVICE_GOPHER INTERNET_SERVICE_GOPHER
#define AFX_INET_SERVICE_UNK 0x1000
#define AFX_INET_SERVICE_FILE (AFX_INET_SERVICE_UNK + 1)
#define AFX_INET_SERVICE_MAILTO (AFX_INET_SERVICE_UNK + 2)
#define AFX_INET_SERVICE_MID (AFX_INET_SERVICE_UNK + 3)
#define AFX_INET_SERVICE_CID (AFX_INET_SERVICE_UNK + 4)
#define AFX_INET_SERVICE_NEWS (AFX_INET_SERVICE_UNK + 5)
#define AFX_INET_SERVICE_NNTP (AFX_INET_SERVICE_UNK + 6)
#define AFX_INET_SERVICE_PROSPERO (AFX_INET_SERVICE_UNK + 7)
#define AFX_INET_SERVICE_TELNET (AFX_INET_SERVICE_UNK + 8)
#define AFX_INET_SERVICE_WAIS (AFX_INET_SERVICE_UNK + 9)
#define AFX_INET_SERVICE_AFS (AFX_INET_SERVICE_UNK + 10)
#define AFX_INET_SERVICE_HTTPS (AFX_INET_SERVICE_UNK + 11)

// Splits an absolute URL ("scheme://[user[:password]@]host[:port][/path][?query]") into its
// service, server, object ("/path?query", "/" when empty) and port (the scheme's default when
// none is given). FALSE, with AFX_INET_SERVICE_UNK, for a text that is not such a URL.
BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                        INTERNET_PORT& nPort);
BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                          INTERNET_PORT& nPort, CString& strUsername, CString& strPassword, DWORD dwFlags = 0);

class CInternetException : public CException {
  DECLARE_DYNAMIC(CInternetException)
 public:
  explicit CInternetException(DWORD dwError) : m_dwError(dwError), m_dwContext(0) {}
  // The WinINet (or system) description of m_dwError; the server's text for extended errors.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

  DWORD m_dwError;
  DWORD_PTR m_dwContext;
};

// Throws a CInternetException for dwError (GetLastError() when 0).
[[noreturn]] void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

class CInternetSession;
class CHttpConnection;

class CInternetFile : public CStdioFile {
  DECLARE_DYNAMIC(CInternetFile)
 public:
  CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName, LPCTSTR pstrServer,
                DWORD_PTR dwContext, BOOL bReadMode);
  ~CInternetFile() override;

  operator HINTERNET() const { return m_hFile; }
  DWORD_PTR GetContext() const { return m_dwContext; }

  BOOL SetReadBufferSize(UINT nReadSize);
  BOOL SetWriteBufferSize(UINT nWriteSize) { (void)nWriteSize; return TRUE; }
  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  // The next line without its line end (LF or CR LF); FALSE when the reply has no more bytes.
  BOOL ReadString(CString& rString) override;
  // At most nMax - 1 bytes of the next line as received, its line end included; NULL at the end.
  LPTSTR ReadString(LPTSTR pstr, UINT nMax) override;
  void WriteString(LPCTSTR pstr) override;
  ULONGLONG Seek(LONGLONG lOffset, UINT nFrom) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  // The number of bytes that can be read now without waiting (WinINet's data available).
  ULONGLONG GetLength() const override;
  void Flush() override {}
  void Close() override;
  void Abort() override;
  CString GetFileURL() const;

 protected:
  // Makes bytes available in the read buffer; FALSE at the end of the reply.
  bool FillBuffer();

  HINTERNET m_hSession;
  CString m_strServerName;
  DWORD_PTR m_dwContext;
  BOOL m_bReadMode;
  std::vector<char> m_readBuffer;
  UINT m_nReadPos;
  UINT m_nReadEnd;
  ULONGLONG m_nPosition;
};

class CHttpFile : public CInternetFile {
  DECLARE_DYNAMIC(CHttpFile)
 public:
  CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
            DWORD_PTR dwContext);
  ~CHttpFile() override;

  BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);
  BOOL AddRequestHeaders(CString& str, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);
  // Sends the request with extra headers (dwHeadersLen 0: up to the terminator) and body.
  BOOL SendRequest(LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLen = 0, LPVOID lpOptional = NULL,
                   DWORD dwOptionalLen = 0);
  BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0);
  BOOL SendRequestEx(DWORD dwTotalLen, DWORD dwFlags = HSR_INITIATE, DWORD_PTR dwContext = 1);
  BOOL EndRequest(DWORD dwFlags = 0, LPINTERNET_BUFFERSA lpBuffIn = NULL, DWORD_PTR dwContext = 1);

  BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = NULL) const;
  BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD dwIndex = NULL) const;
  BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = NULL) const;
  BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

  CString GetVerb() const { return m_strVerb; }
  CString GetObject() const { return m_strObject; }
  CString GetFileURL() const;
  void Close() override;

 protected:
  CString m_strObject;
  CString m_strVerb;
};

class CInternetConnection : public CObject {
  DECLARE_DYNAMIC(CInternetConnection)
 public:
  CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort, DWORD_PTR dwContext);
  ~CInternetConnection() override;

  operator HINTERNET() const { return m_hConnection; }
  DWORD_PTR GetContext() const { return m_dwContext; }
  CInternetSession* GetSession() const { return m_pSession; }
  CString GetServerName() const { return m_strServerName; }
  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
  virtual void Close();

 protected:
  HINTERNET m_hConnection;
  DWORD_PTR m_dwContext;
  CInternetSession* m_pSession;
  CString m_strServerName;
  INTERNET_PORT m_nPort;
};

class CHttpConnection : public CInternetConnection {
  DECLARE_DYNAMIC(CHttpConnection)
 public:
  enum {
    _HTTP_VERB_MIN = 0,
    HTTP_VERB_POST = 0,
    HTTP_VERB_GET = 1,
    HTTP_VERB_HEAD = 2,
    HTTP_VERB_PUT = 3,
    HTTP_VERB_LINK = 4,
    HTTP_VERB_DELETE = 5,
    HTTP_VERB_UNLINK = 6,
    _HTTP_VERB_MAX = 6,
  };

  // Throws CInternetException* when the connection handle cannot be made.
  CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer, DWORD_PTR dwContext);
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                  LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                  LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext);
  ~CHttpConnection() override;

  CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                         LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                         LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

 protected:
  void Connect(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD dwFlags);
  DWORD m_dwServiceFlags;  // INTERNET_FLAG_SECURE for https connections
};

class CInternetSession : public CObject {
  DECLARE_DYNAMIC(CInternetSession)
 public:
  // Opens the WinINet session (the program's file name as agent when none is given); throws
  // CInternetException* when WinINet refuses.
  explicit CInternetSession(LPCTSTR pstrAgent = NULL, DWORD_PTR dwContext = 1,
                            DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = NULL,
                            LPCTSTR pstrProxyBypass = NULL, DWORD dwFlags = 0);
  ~CInternetSession() override;

  // Options of the session (proxy, time-outs, ...), as InternetSetOption takes them.
  BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
  BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
  BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

  // Opens an http, https or ftp URL for reading; a CHttpFile for http and https. The status
  // of an HTTP reply is not checked. Throws CInternetException* when the URL cannot be opened.
  CStdioFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1, DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                      LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLength = 0);
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);

  virtual void Close();
  operator HINTERNET() const { return m_hSession; }
  DWORD_PTR GetContext() const { return m_dwContext; }

 protected:
  // For a WinINet that cannot change a session's proxy: a new session handle opened with the
  // proxy, carrying the options set so far. The old handle stays open until Close, as
  // connections made from it may still be in use.
  BOOL ReopenWithProxy(const INTERNET_PROXY_INFO& info);

  HINTERNET m_hSession;
  DWORD_PTR m_dwContext;
  CString m_strAgent;
  DWORD m_dwFlags;
  std::vector<HINTERNET> m_retiredSessions;
  std::vector<std::pair<DWORD, DWORD>> m_dwordOptions;
};
