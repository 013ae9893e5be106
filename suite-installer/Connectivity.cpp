/*
 * Tells whether the network works by looking up one of four configured portal names and opening a
 * TCP connection to port 80 of the address found. Both functions return 1 for yes and 0 for a
 * failure, including Winsock not starting.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "Cleanup.h"
#include "SuiteSettings.h"

namespace {

// Winsock for the length of one scope.
class WinsockSession {
public:
    // Each successful WSAStartup needs one WSACleanup and a failed one needs none, hence m_ok.
    explicit WinsockSession(WORD version) { m_ok = WSAStartup(version, &m_data) == 0; }
    ~WinsockSession() {
        if (m_ok) WSACleanup();
    }
    bool Ok() const { return m_ok; }

private:
    WSADATA m_data;
    bool m_ok;
};

std::string Narrow(const std::wstring& s) {
    char buf[256] = {};
    WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

}  // namespace

int ProbeConnectivity() {
    srand((unsigned)time(NULL));
    WCHAR address[32] = {};
    {
        // The address is copied out as text before this session closes, since the hostent belongs
        // to Winsock; TcpProbe then opens a session of its own.
        WinsockSession ws(MAKEWORD(2, 0));
        if (!ws.Ok()) return 0;
        const SuiteSettings& s = Settings();
        int index = rand() % 4;
        hostent* host = gethostbyname(Narrow(s.portals[index]).c_str());
        // One other name is tried; the modulo wraps index 3 round to 0.
        if (host == NULL) host = gethostbyname(Narrow(s.portals[(index + 1) % 4]).c_str());
        if (host == NULL || host->h_addr_list == NULL || host->h_addr_list[0] == NULL) return 0;
        const unsigned char* a = (const unsigned char*)host->h_addr_list[0];
        swprintf(address, 32, L"%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    }
    return TcpProbe(address, 80);
}

int TcpProbe(LPCWSTR address, unsigned short port) {
    WinsockSession ws(MAKEWORD(2, 2));
    if (!ws.Ok()) return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return 0;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = inet_addr(Narrow(address ? address : L"").c_str());
    int result = 0;
    if (to.sin_addr.s_addr != INADDR_NONE) {
        if (connect(s, (sockaddr*)&to, sizeof to) == 0) {
            result = 1;
        } else if (WSAGetLastError() == WSAECONNREFUSED) {
            result = 1;  // somebody answered: the network works
        }
    }
    // Closing waits until the error code has been read, since closesocket can change it.
    closesocket(s);
    return result;
}
