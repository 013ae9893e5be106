// What a test needs of the server stand-in (servers/standin.py): its address, its fault
// switches and what it received. Header-only, plain Win32 and WinINet, so that any test
// program can use it whatever its character set.
#pragma once
#include <windows.h>
#include <wininet.h>
#include <string>
#include <map>

namespace StandIn {

// The folder the stand-in keeps its state in, as a Windows path (Z:\...); STANDIN_DIR is
// set by the test runner.
inline std::string StateDir() {
    char unixDir[MAX_PATH * 2] = {0};
    if (!GetEnvironmentVariableA("STANDIN_DIR", unixDir, sizeof unixDir)) return std::string();
    std::string dir = unixDir;
    if (!dir.empty() && dir[0] == '/') {
        dir = "Z:" + dir;
        for (char& c : dir) if (c == '/') c = '\\';
    }
    return dir;
}

// Folder whose files the stand-in serves at the root of its address.
inline std::string WwwDir() { return StateDir() + "\\www"; }

inline int Port() {
    std::string file = StateDir() + "\\port";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    char buf[16] = {0};
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf - 1, &got, NULL);
    CloseHandle(h);
    return atoi(buf);
}

inline std::string Host() { return "127.0.0.1"; }

// "http://127.0.0.1:<port>" followed by path (which starts with '/').
inline std::string Url(const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

struct Reply {
    DWORD status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // "X-Standin-..." headers of a recorded request
};

// A plain GET of the stand-in, uncached; the control paths use it.
inline Reply Get(const std::string& path) {
    Reply r;
    HINTERNET net = InternetOpenA("StandInClient", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    if (!net) return r;
    std::string url = Url(path);
    HINTERNET req = InternetOpenUrlA(net, url.c_str(), NULL, 0,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                     INTERNET_FLAG_PRAGMA_NOCACHE, 0);
    if (req) {
        DWORD len = sizeof r.status;
        HttpQueryInfoA(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &r.status, &len, NULL);
        char buf[8192];
        DWORD got = 0;
        while (InternetReadFile(req, buf, sizeof buf, &got) && got) r.body.append(buf, got);
        std::string raw(16384, '\0');
        len = (DWORD)raw.size();
        if (HttpQueryInfoA(req, HTTP_QUERY_RAW_HEADERS_CRLF, &raw[0], &len, NULL)) {
            raw.resize(len);
            size_t pos = 0;
            while ((pos = raw.find("X-Standin-", pos)) != std::string::npos) {
                size_t colon = raw.find(':', pos), eol = raw.find("\r\n", pos);
                if (colon == std::string::npos || eol == std::string::npos || colon > eol) break;
                size_t v = raw.find_first_not_of(' ', colon + 1);
                r.headers[raw.substr(pos, colon - pos)] = raw.substr(v, eol - v);
                pos = eol;
            }
        }
        InternetCloseHandle(req);
    }
    InternetCloseHandle(net);
    return r;
}

inline std::string Escape(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') out += (char)c;
        else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
    }
    return out;
}

// Faults for requests to one path: "cut" (after bytes), "stall" (after bytes, for seconds),
// "status" (status), "rangestatus" (status, ranged requests only), "norange", "zero",
// "cap" (a ranged answer carries at most `after` bytes), "rangestart" (a ranged answer starts
// at byte `after`), "rangetotal" (a ranged answer not from 0 claims `after` bytes), "clear".
// times 0: until cleared.
inline bool SetFault(const std::string& path, const std::string& mode, long after = 0,
                     int times = 0, int status = 500, double seconds = 30) {
    std::string q = "/_control/fault?path=" + Escape(path) + "&mode=" + mode +
                    "&after=" + std::to_string(after) + "&status=" + std::to_string(status) +
                    "&seconds=" + std::to_string(seconds);
    if (times > 0) q += "&times=" + std::to_string(times);
    return Get(q).status == 200;
}

inline bool ClearFault(const std::string& path) { return SetFault(path, "clear"); }

inline int RequestCount(const std::string& path) {
    return atoi(Get("/_control/count?path=" + Escape(path)).body.c_str());
}

// Request `index` received for path (negative: from the end). headers holds
// "X-Standin-Method", "X-Standin-Query" and "X-Standin-Header-<Name>".
inline Reply Request(const std::string& path, int index = -1) {
    return Get("/_control/request?path=" + Escape(path) + "&index=" + std::to_string(index));
}

// The "Corvane.ini" text that points the web-service client at the stand-in's SOAP routes
// under prefix ("" for the real paths, "/soaptest/<case>" for a test's own), with the tests'
// access value and short waits.
inline std::string WebServiceIni(const std::string& prefix = "") {
    return "[WebService]\r\nHost=127.0.0.1:" + std::to_string(Port()) + prefix +
           "\r\nNamespace=http://tempuri.org/\r\nAccessValue=TestAccess012345\r\nTimeoutMs=5000\r\n"
           "RetryPauseMs=10\r\nQueuePauseMs=10\r\n";
}

// Byte i of the /gen/<size>.bin files.
inline unsigned char GenByte(unsigned long long i) {
    return (unsigned char)((i * 7 + i / 251) & 0xFF);
}

}  // namespace StandIn
