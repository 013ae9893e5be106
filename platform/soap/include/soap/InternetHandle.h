// Owns one WinINet handle (session, connection or request).
#pragma once
#include <windows.h>
#include <wininet.h>

namespace soap {

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET h = NULL) : m_h(h) {}
    ~InternetHandle() { Reset(); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;

    void Reset(HINTERNET h = NULL) {
        if (m_h) InternetCloseHandle(m_h);
        m_h = h;
    }
    HINTERNET Get() const { return m_h; }
    explicit operator bool() const { return m_h != NULL; }

private:
    HINTERNET m_h;
};

// Connect, send and receive time-outs of a session or request handle. Not every WinINet
// passes a session's time-outs on to its requests: set them on both.
inline void SetInternetTimeouts(HINTERNET h, DWORD ms) {
    InternetSetOptionA(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
}

}  // namespace soap
