/*
 * Carries one POST over WinINet, from the endpoint address to the complete answer. Send splits the
 * address, opens session, connection and request in turn, posts the envelope and reads the body in
 * blocks. One start tick is the base of the deadline checked around the reads. Failures leave
 * through Fail, which stores the code and returns false; the caller's answer is written only after
 * the last check, so a failed call leaves it as it was.
 */
#include "soap/SoapConnector.h"

#include <vector>

#include "soap/InternetHandle.h"

namespace soap {

namespace {

struct UrlParts {
    std::string host;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
    std::string object;  // path and query
    bool secure = false;
};

bool CrackUrl(const std::string& url, UrlParts& parts) {
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {0};
    // Path and query are pieces of the address, so its size bounds them; the extra bytes leave
    // room for the terminators.
    std::vector<char> path(url.size() + 2), extra(url.size() + 2);
    URL_COMPONENTSA uc = {};
    uc.dwStructSize = sizeof uc;
    uc.lpszHostName = host;
    uc.dwHostNameLength = sizeof host;
    uc.lpszUrlPath = path.data();
    uc.dwUrlPathLength = (DWORD)path.size();
    uc.lpszExtraInfo = extra.data();
    uc.dwExtraInfoLength = (DWORD)extra.size();
    if (!InternetCrackUrlA(url.c_str(), (DWORD)url.size(), 0, &uc)) return false;
    if (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS) return false;
    if (!host[0]) return false;
    parts.host = host;
    parts.port = uc.nPort;
    // The query travels with the path: /svc.asmx and ?op=1 give /svc.asmx?op=1.
    parts.object = std::string(path.data()) + extra.data();
    if (parts.object.empty()) parts.object = "/";
    parts.secure = uc.nScheme == INTERNET_SCHEME_HTTPS;
    return true;
}

DWORD Remaining(DWORD start, DWORD limit) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    DWORD spent = GetTickCount() - start;
    return spent >= limit ? 0 : limit - spent;
}

}  // namespace

bool SoapConnector::Fail(DWORD error) {
    // A failure that left no code still gets a nonzero one, so LastError() is 0 only without a
    // failure.
    m_lastError = error ? error : ERROR_INTERNET_INTERNAL_ERROR;
    return false;
}

bool SoapConnector::Send(const std::string& envelope, HttpAnswer& answer) {
    const DWORD start = GetTickCount();
    m_lastError = 0;
    UrlParts url;
    if (!CrackUrl(m_endPoint, url)) return Fail(ERROR_INTERNET_INVALID_URL);

    // The three handles are closed in reverse order of declaration, request first and session
    // last, on every return.
    InternetHandle session(m_proxy.empty()
        ? InternetOpenA("SOAP/1.1 client", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0)
        : InternetOpenA("SOAP/1.1 client", INTERNET_OPEN_TYPE_PROXY, m_proxy.c_str(), NULL, 0));
    if (!session) return Fail(GetLastError());
    SetInternetTimeouts(session.Get(), m_timeoutMs);

    InternetHandle connection(InternetConnectA(session.Get(), url.host.c_str(), url.port, NULL, NULL,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return Fail(GetLastError());
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
    if (url.secure) flags |= INTERNET_FLAG_SECURE;
    static const char* kAccept[] = {"text/xml", "*/*", NULL};
    InternetHandle request(HttpOpenRequestA(connection.Get(), "POST", url.object.c_str(), NULL, NULL,
                                            kAccept, flags, 0));
    if (!request) return Fail(GetLastError());
    SetInternetTimeouts(request.Get(), m_timeoutMs);

    std::string headers = "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + m_soapAction + "\"\r\n";
    if (!HttpSendRequestA(request.Get(), headers.c_str(), (DWORD)headers.size(),
                          const_cast<char*>(envelope.data()), (DWORD)envelope.size()))
        return Fail(GetLastError());

    DWORD status = 0, len = sizeof status;
    if (!HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, NULL))
        return Fail(GetLastError());

    std::string body;
    char buf[8192];
    for (;;) {
        // The receive time-out bounds a single wait; a server that trickles bytes is stopped here,
        // by the time since start.
        if (!Remaining(start, m_timeoutMs)) return Fail(ERROR_INTERNET_TIMEOUT);
        DWORD got = 0;
        if (!InternetReadFile(request.Get(), buf, sizeof buf, &got)) return Fail(GetLastError());
        if (!got) break;
        // Checked before appending, so body never outgrows the limit; exactly m_maxAnswer bytes
        // still pass.
        if (body.size() + got > m_maxAnswer) return Fail(ERROR_MORE_DATA);
        body.append(buf, got);
    }
    if (!Remaining(start, m_timeoutMs)) return Fail(ERROR_INTERNET_TIMEOUT);
    // A connection closed before the announced length is a cut answer, not a short one.
    DWORD announced = 0;
    // The status query wrote to len, so it is set again. An answer that announces no length fails
    // this query and skips the comparison.
    len = sizeof announced;
    if (HttpQueryInfoA(request.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &len, NULL) &&
        body.size() < announced)
        return Fail(ERROR_INTERNET_CONNECTION_RESET);
    answer.status = status;
    answer.body.swap(body);
    return true;
}

}  // namespace soap
