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

}  // namespace soap
