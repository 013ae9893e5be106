#include "StatisticsPost.h"

#include <wininet.h>

#include <cstdio>
#include <vector>

#include "soap/InternetHandle.h"

using soap::InternetHandle;

namespace {

// The reply is only drained, never used; stop draining a server that does not stop.
const DWORD kMaxReplyBytes = 64 * 1024;

void AddField(std::string& body, const char* name, const std::string& value) {
    body += "&";
    body += FormEncode(name);
    body += "=";
    body += FormEncode(value);
}

std::string Decimal(int value) {
    char buf[16];
    snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

}  // namespace

std::string FormEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string StatisticsFormBody(const std::string& sn, int dcount, int ucount, int icount,
                               const std::string& clientversion) {
    std::string body = "p=tessaroservinfor&s=1&f=" + Decimal(14);
    AddField(body, "sn", sn);
    AddField(body, "dcount", Decimal(dcount));
    AddField(body, "ucount", Decimal(ucount));
    AddField(body, "icount", Decimal(icount));
    AddField(body, "clientversion", clientversion);
    AddField(body, "fromsys", "3");
    return body;
}

bool PostStatisticsForm(const std::string& url, const std::string& body, DWORD timeoutMs) {
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {0};
    std::vector<char> path(url.size() + 2), extra(url.size() + 2);
    URL_COMPONENTSA uc = {};
    uc.dwStructSize = sizeof uc;
    uc.lpszHostName = host;
    uc.dwHostNameLength = sizeof host;
    uc.lpszUrlPath = path.data();
    uc.dwUrlPathLength = (DWORD)path.size();
    uc.lpszExtraInfo = extra.data();
    uc.dwExtraInfoLength = (DWORD)extra.size();
    if (!InternetCrackUrlA(url.c_str(), (DWORD)url.size(), 0, &uc) || !host[0]) return false;
    std::string object = std::string(path.data()) + extra.data();

    InternetHandle session(InternetOpenA(NULL, INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0));
    if (!session) return false;
    // Runs on the caller's thread: a silent server must not hold it for long.
    soap::SetInternetTimeouts(session.Get(), timeoutMs);
    InternetHandle connection(InternetConnectA(session.Get(), host, uc.nPort, NULL, NULL, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    InternetHandle request(HttpOpenRequestA(connection.Get(), "POST", object.c_str(), NULL, NULL, NULL,
                                            INTERNET_FLAG_EXISTING_CONNECT, 1));
    if (!request) return false;
    soap::SetInternetTimeouts(request.Get(), timeoutMs);
    static const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded\r\nAccept: */*\r\n";
    HttpAddRequestHeadersA(request.Get(), kHeaders, (DWORD)-1, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    static const char kExtra[] = "Content-Type: application/x-www-form-urlencoded\r\nAccept-Language:zh-cn";
    if (!HttpSendRequestA(request.Get(), kExtra, (DWORD)strlen(kExtra), const_cast<char*>(body.data()),
                          (DWORD)body.size()))
        return false;
    DWORD status = 0, len = sizeof status;
    HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, NULL);
    char piece[1000];
    DWORD got = 0, total = 0;
    while (total < kMaxReplyBytes && InternetReadFile(request.Get(), piece, sizeof piece, &got) && got) total += got;
    return status == 200;
}
