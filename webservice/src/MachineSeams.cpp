/*
 * Implements the two seams with a Winsock name lookup and Sleep, and hands each out as a static
 * object that callers must not delete.
 */
#include <winsock2.h>

#include "MachineSeams.h"

namespace {

class SocketLocalAddress : public ILocalAddress {
public:
    // Needs an earlier WSAStartup in the process, which CSoapHelper's constructor calls; address
    // is left unchanged on failure.
    bool FirstIPv4(std::string& address) override {
        char name[256] = {0};
        if (gethostname(name, sizeof name) != 0) return false;
        hostent* host = gethostbyname(name);
        if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) return false;
        in_addr first;
        memcpy(&first, host->h_addr_list[0], sizeof first);
        address = inet_ntoa(first);
        return true;
    }
};

class SleepPause : public IPause {
public:
    void Pause(DWORD ms) override { Sleep(ms); }
};

}  // namespace

ILocalAddress& SystemLocalAddress() {
    static SocketLocalAddress real;
    return real;
}

IPause& SystemPause() {
    static SleepPause real;
    return real;
}
