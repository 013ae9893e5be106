// The HTTP side of a SOAP 1.1 exchange: posts one envelope to the endpoint and reads the
// answer, bounded in time and size so that a silent or flooding server cannot hold the caller.
#pragma once
#include <windows.h>
#include <string>

namespace soap {

struct HttpAnswer {
    DWORD status = 0;
    std::string body;
};

class SoapConnector {
public:
    static const DWORD kDefaultTimeoutMs = 30000;
    static const size_t kDefaultMaxAnswerBytes = 1024 * 1024;

    void SetEndPointURL(const std::string& url) { m_endPoint = url; }
    // Bound of the whole exchange: connecting, sending and receiving together.
    void SetTimeout(DWORD ms) { m_timeoutMs = ms; }
    // "host:port" or any text WinINet accepts as a proxy list; empty: connect directly.
    void SetProxyServer(const std::string& proxy) { m_proxy = proxy; }
    void SetSoapAction(const std::string& action) { m_soapAction = action; }
    void SetMaxAnswerBytes(size_t bytes) { m_maxAnswer = bytes; }

    // Posts the UTF-8 envelope. True when an answer arrived in full (whatever its status);
    // false on a bad address, a network failure, the time-out or an answer over the limit,
    // with the reason in LastError() (a Win32/WinINet code; ERROR_MORE_DATA for an answer
    // over the limit).
    bool Send(const std::string& envelope, HttpAnswer& answer);
    DWORD LastError() const { return m_lastError; }

private:
    bool Fail(DWORD error);

    std::string m_endPoint;
    std::string m_proxy;
    std::string m_soapAction;
    DWORD m_timeoutMs = kDefaultTimeoutMs;
    size_t m_maxAnswer = kDefaultMaxAnswerBytes;
    DWORD m_lastError = 0;
};

}  // namespace soap
