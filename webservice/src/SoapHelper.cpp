/*
 * Carries requests to one endpoint. Direct requests run on the caller's thread through
 * RequestWithTries, which repeats InvokeSoapMethod; queued ones go through QueueRequest to a
 * worker thread that makes the same calls and drops the answer. The exchange lock lets one
 * exchange run at a time, while the queue lock guards the list, its count and the worker flag and
 * is never held during an exchange. winsock2.h comes first because windows.h can otherwise bring
 * in the conflicting older winsock.h.
 */
#include <winsock2.h>

#include "SoapHelper.h"

#include "soap/SoapConnector.h"
#include "soap/SoapReader.h"
#include "soap/SoapSerializer.h"

CSoapHelper::CSoapHelper(const char* endPoint, const CorvaneSettings& settings, ILocalAddress* localAddress,
                         IPause* pause)
    : m_status(0),
      m_strEndPoint(endPoint ? endPoint : ""),
      m_queueCount(0),
      m_workerRunning(0),
      m_settings(settings),
      m_localAddress(localAddress ? *localAddress : SystemLocalAddress()),
      m_pause(pause ? *pause : SystemPause()),
      m_worker(NULL) {
    // The local-address test of every exchange resolves names through Windows Sockets.
    WSADATA wsa;
    // Windows counts these calls, so each client pairs its own with the WSACleanup in the
    // destructor.
    WSAStartup(MAKEWORD(2, 2), &wsa);
}

CSoapHelper::~CSoapHelper() {
    HANDLE worker;
    {
        // The handle is taken under the lock but waited for outside it: the worker needs this lock
        // to finish, so waiting inside would deadlock.
        CSingleLock hold(&m_queueLock, TRUE);
        worker = m_worker;
        m_worker = NULL;
    }
    if (worker) {
        WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
    }
    // Requests can remain here when no thread could be started for them.
    for (SoapRequest* r : m_queue) delete r;
    WSACleanup();
}

int CSoapHelper::GetLastStatus() { return m_status; }

int CSoapHelper::IsWorkerRunning() {
    CSingleLock hold(&m_queueLock, TRUE);
    return m_workerRunning;
}

int CSoapHelper::ReadIeProxy(CString& proxy) {
    proxy.Empty();
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, m_settings.proxyKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD enabled = 0, type = 0, size = sizeof enabled;
    LONG rc = RegQueryValueExA(key, "ProxyEnable", NULL, &type, reinterpret_cast<BYTE*>(&enabled), &size);
    char server[261] = {0};
    if (rc == ERROR_SUCCESS && type == REG_DWORD && enabled) {
        // One byte less than the zeroed buffer, so a registry string stored without a terminator
        // still ends. A longer value makes the query fail and counts as no proxy.
        size = 260;
        if (RegQueryValueExA(key, "ProxyServer", NULL, &type, reinterpret_cast<BYTE*>(server), &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            server[0] = '\0';
    }
    RegCloseKey(key);
    if (!server[0]) return 0;
    proxy = server;
    return 1;
}

int CSoapHelper::InvokeSoapMethod(const char* method, const SoapPairs& pairs, CString* result) {
    // A computer whose only address is the loopback has no network: no request at all.
    std::string address;
    if (!m_localAddress.FirstIPv4(address) || address == "127.0.0.1") return 0;

    // A new connector for each exchange, so no proxy or action carries over from the last one. The
    // proxy is read again too, so a changed setting applies from the next try.
    m_connector.reset(new soap::SoapConnector);
    m_connector->SetEndPointURL((LPCTSTR)m_strEndPoint);
    m_connector->SetTimeout(m_settings.timeoutMs);
    m_connector->SetMaxAnswerBytes(m_settings.maxAnswerBytes);
    CString proxy;
    if (ReadIeProxy(proxy)) m_connector->SetProxyServer((LPCTSTR)proxy);
    m_connector->SetSoapAction(m_settings.nameSpace + method);

    soap::SoapSerializer writer;
    writer.StartEnvelope();
    writer.StartBody();
    writer.StartElement(method, m_settings.nameSpace);
    for (const auto& pair : pairs) {
        writer.StartElement((LPCTSTR)pair.first, m_settings.nameSpace);
        // Text the writer refuses ends the exchange before anything is sent.
        if (!writer.WriteString((LPCTSTR)pair.second)) return 0;
        writer.EndElement();
    }
    writer.EndElement();
    writer.EndBody();
    writer.EndEnvelope();

    soap::HttpAnswer answer;
    if (!m_connector->Send(writer.Utf8(), answer) || answer.status != 200) return 0;
    soap::SoapReader reader;
    std::string text;
    if (!reader.Load(answer.body) || !reader.RpcResult(text)) return 0;
    // Written only after every check has passed; queued requests pass NULL here.
    if (result) *result = text.c_str();
    return 1;
}

BOOL CSoapHelper::RequestWithTries(const char* method, const SoapPairs& pairs, CString* answer, int tries,
                                   DWORD pauseMs) {
    for (int i = 0; i < tries; ++i) {
        int ok;
        {
            // Held for one try only, so other threads can use the client during the pause. The
            // pause also follows the last failure: 3 failed tries at 1000 ms sleep 3000 ms in
            // total.
            CSingleLock hold(&m_exchangeLock, TRUE);
            ok = InvokeSoapMethod(method, pairs, answer);
        }
        if (ok) return TRUE;
        if (pauseMs) m_pause.Pause(pauseMs);
    }
    return FALSE;
}

void CSoapHelper::QueueRequest(const char* method, const SoapPairs& pairs) {
    SoapRequest* request = new SoapRequest{method, pairs, this};
    CSingleLock hold(&m_queueLock, TRUE);
    m_queue.push_back(request);
    ++m_queueCount;
    // The running worker looks at the list again under this lock before it stops, so it will find
    // the new request.
    if (m_workerRunning) return;
    m_workerRunning = 1;
    HANDLE thread = CreateThread(NULL, 0, &CSoapHelper::SoapQueueWorker, this, 0, NULL);
    if (!thread) {
        m_workerRunning = 0;  // the request waits for the next start
        return;
    }
    // The flag was 0, so the earlier worker has left its loop; closing its handle does not stop a
    // thread.
    if (m_worker) CloseHandle(m_worker);
    m_worker = thread;
}

DWORD WINAPI CSoapHelper::SoapQueueWorker(LPVOID client) {
    static_cast<CSoapHelper*>(client)->RunQueue();
    return 0;
}

void CSoapHelper::RunQueue() {
    m_queueLock.Lock();
    while (!m_queue.empty()) {
        SoapRequest* request = m_queue.front();
        m_queue.pop_front();
        --m_queueCount;
        // Released during the exchange and pause, so callers can go on queueing without waiting
        // for the server.
        m_queueLock.Unlock();
        // A failure is tried again at once; a success gives the server a pause before the next.
        if (RequestWithTries(request->method, request->pairs, NULL, 3, 0)) m_pause.Pause(m_settings.queuePauseMs);
        delete request;
        m_queueLock.Lock();
    }
    // Cleared under the same hold of the lock that found the list empty. With a gap between the
    // two, a request could be added while the flag still read 1 and be left without a worker.
    m_workerRunning = 0;
    m_queueLock.Unlock();
}
