// Waiting for asynchronous WinINet calls. Each request handle gets one tagASYNCWAIT as its
// context; WinINet writes a pending read's data and count into it and the status callback
// its result. A wait that times out leaves the record to the callback, which frees it when
// the late completion arrives, so nothing WinINet writes later lands in freed memory.
#pragma once
#include <windows.h>
#include <wininet.h>

namespace zarvil {

enum { kReadChunk = 2048 };

struct tagASYNCWAIT {
    HANDLE hEvent;          // auto reset
    DWORD_PTR dwResult;     // completion result: the handle of an open, TRUE/FALSE of a read or send
    DWORD dwError;
    volatile LONG state;    // kWaiting, kCompleted, kAbandoned
    BOOL bOpen;             // the pending call opens a request: its result is a handle
    DWORD dwRead;           // bytes of a pending read, or available to a pending query
    char buffer[kReadChunk];
};

void CALLBACK InternetStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                     DWORD infoLength);

// Owns the record of the current request; hands a fresh one out after an abandoned wait.
class AsyncWait {
public:
    AsyncWait();
    ~AsyncWait();
    AsyncWait(const AsyncWait&) = delete;
    AsyncWait& operator=(const AsyncWait&) = delete;

    // A record for opening a new request (the previous one is reused unless it was abandoned).
    tagASYNCWAIT* Fresh();
    tagASYNCWAIT* Current() { return wait_; }
    // Readies the current record for the next call on the same request.
    void Arm();
    // Waits for the completion of a call that failed with ERROR_IO_PENDING. False on time-out
    // (the record is then abandoned) or when the stop-all flag ends the wait.
    bool Wait(DWORD ms);

private:
    void Release();
    tagASYNCWAIT* wait_ = nullptr;
};

// Waits used by the engine. Tests shorten them; the defaults are the product's.
struct EngineWaits {
    DWORD openMs = 10000;
    DWORD readMs = 40000;
};
EngineWaits& Waits();

// Closes a WinINet handle; the status callback is taken off first so that nothing calls into
// the library for a handle it has let go.
class InternetHandle {
public:
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET h) : h_(h) {}
    ~InternetHandle() { Close(); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    void Reset(HINTERNET h) {
        Close();
        h_ = h;
    }
    void Close() {
        if (h_) {
            InternetSetStatusCallbackA(h_, NULL);
            InternetCloseHandle(h_);
            h_ = NULL;
        }
    }
    HINTERNET Get() const { return h_; }
    HINTERNET Release() {
        HINTERNET h = h_;
        h_ = NULL;
        return h;
    }
    explicit operator bool() const { return h_ != NULL; }

private:
    HINTERNET h_ = NULL;
};

// Closes a request whose body was left unread, then the Internet handle it was opened on,
// without waiting for either. Wine's WinINet reads such a body to its end before it lets the
// request go, to keep the connection, and the body of a size request is the whole file: on a
// thread of its own that read no longer holds up the transfer. The thread keeps the library
// loaded until it is done.
void CloseUnreadRequest(HINTERNET request, HINTERNET session);

}  // namespace zarvil
