// What a client asks of the machine, behind small interfaces so that tests can choose it.
#pragma once
#include <windows.h>
#include <string>

// First IPv4 address of the local host name, as dotted text.
class ILocalAddress {
public:
    virtual ~ILocalAddress() {}
    // False when the host name cannot be resolved to an IPv4 address.
    virtual bool FirstIPv4(std::string& address) = 0;
};

// The pauses between tries and after queued requests.
class IPause {
public:
    virtual ~IPause() {}
    virtual void Pause(DWORD ms) = 0;
};

// The real machine: Windows Sockets and Sleep. Both live for the whole process.
ILocalAddress& SystemLocalAddress();
IPause& SystemPause();
