/*
 * Builds the body of the statistics form and posts it over WinINet through the MFC classes.
 * StatisticsFormBody joins the percent-encoded fields into one string, which PostStatisticsForm
 * sends once and judges by the status code alone. A URL that does not parse as plain HTTP, an MFC
 * exception or a status other than 200 yields false. No state is kept between calls.
 */
#include "StatisticsPost.h"

#include <afxinet.h>

#include <cstdio>
#include <memory>

#include "soap/InternetHandle.h"

namespace {

// The reply is only drained, never used; stop draining a server that does not stop.
const DWORD kMaxReplyBytes = 64 * 1024;

// Puts "&" in front of the pair, so the body must already begin with a first field.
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
    // The loop variable is unsigned because a code page byte above 127 would be negative as a
    // signed char and index outside hex. Byte 0xB1 becomes "%B1": 0xB1 >> 4 is 11, 'B', and 0xB1 &
    // 15 is 1. A space becomes "%20", not "+".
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
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
    // A URL of another kind, such as https, is refused here before any connection is opened.
    if (!AfxParseURL(url.c_str(), service, server, object, port) || service != AFX_INET_SERVICE_HTTP) return false;

    bool answered = false;
    try {
        CInternetSession session;
        // Declared after the session, so that they go before it on every way out.
        std::unique_ptr<CHttpConnection> connection;
        std::unique_ptr<CHttpFile> request;
        // Runs on the caller's thread: a silent server must not hold it for long.
        soap::SetInternetTimeouts(session, timeoutMs);
        connection.reset(session.GetHttpConnection(server, port));
        request.reset(connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, object, NULL, 1, NULL, NULL,
                                              INTERNET_FLAG_EXISTING_CONNECT));
        soap::SetInternetTimeouts(*request, timeoutMs);
        request->AddRequestHeaders("Content-Type: application/x-www-form-urlencoded", HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        request->AddRequestHeaders("Accept: */*", HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        CString extra = "Content-Type: application/x-www-form-urlencoded\r\nAccept-Language:zh-cn";
        // The length is passed explicitly, so no terminating zero is sent. The cast only satisfies
        // the non-const parameter.
        request->SendRequest(extra, const_cast<char*>(body.data()), (DWORD)body.size());
        DWORD status = 0;
        request->QueryInfoStatusCode(status);
        char piece[1000];
        // The limit is tested before each read, so the total may pass it by less than one piece:
        // with full pieces the loop stops at 66000 bytes.
        UINT got, total = 0;
        while (total < kMaxReplyBytes && (got = request->Read(piece, sizeof piece)) > 0) total += got;
        // Set after the draining, so a reply that breaks off with an exception counts as
        // unanswered even if its status was 200.
        answered = status == 200;
    } catch (CException* e) {  // CInternetException above all; nothing leaves the library
        // MFC exceptions are caught by pointer and have to be released through Delete().
        e->Delete();
        answered = false;
    }
    return answered;
}
