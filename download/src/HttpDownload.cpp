#include "HttpDownload.h"
#include "ProxyText.h"
#include <io.h>
#include <process.h>
#include <cstring>

namespace zarvil {

namespace {
const DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
const DWORD kInternetFlags = INTERNET_FLAG_ASYNC | INTERNET_FLAG_NO_CACHE_WRITE;
const int kTempBuffer = 64 * 1024;

void SetLibraryError(int error) { LibraryState::Get().SetError(error); }

// The temporary file, opened for appending (or emptied) without text translation.
class TempFile {
public:
    ~TempFile() { Close(); }
    bool OpenAppend(const char* path) { return Open(path, "ab"); }
    bool OpenEmpty(const char* path) { return Open(path, "wb"); }
    long Length() const { return f_ ? _filelength(_fileno(f_)) : 0; }
    size_t Write(const void* data, size_t n) { return fwrite(data, 1, n, f_); }
    void Close() {
        if (f_) fclose(f_);
        f_ = nullptr;
    }

private:
    bool Open(const char* path, const char* mode) {
        Close();
        f_ = fopen(path, mode);
        if (f_) setvbuf(f_, NULL, _IOFBF, kTempBuffer);
        return f_ != nullptr;
    }
    FILE* f_ = nullptr;
};

bool MoveToTarget(const char* temp, const char* target) {
    DeleteFileA(target);
    return MoveFileA(temp, target) != 0;
}
}  // namespace

CHttpDownload::CHttpDownload() {}

CHttpDownload::~CHttpDownload() { Reset(); }

void CHttpDownload::SetProxyInfo(const char* host, WORD port, const char* user, const char* password) {
    lstrcpynA(m_szProxyHost, host ? host : "", sizeof m_szProxyHost);
    m_wProxyPort = port;
    lstrcpynA(m_szUserName, user ? user : "", sizeof m_szUserName);
    lstrcpynA(m_szPassword, password ? password : "", sizeof m_szPassword);
}

void CHttpDownload::SetProxyText(const char* proxy) {
    if (!proxy) return;
    ProxyAddress address = SplitProxyText(proxy);
    SetProxyInfo(address.host.c_str(), address.port, "", "");
}

void CHttpDownload::SetTask(const char* url, const char* localPath, HANDLE endEvent, DownloadNotifyProc callback,
                            DWORD taskId, int timeout) {
    lstrcpynA(m_szUrl, url ? url : "", sizeof m_szUrl);
    lstrcpynA(m_szLocalPath, localPath ? localPath : "", sizeof m_szLocalPath);
    m_hEndEvent = endEvent;
    m_pfnCallback = callback;
    m_dwTaskId = taskId;
    m_nTimeout = timeout;
}

DWORD CHttpDownload::BytesDone() {
    Lock lock(m_lock);
    return m_dwBytesDone;
}

void CHttpDownload::Notify(int event, double value, DWORD extra) {
    if (m_pfnCallback) m_pfnCallback(m_dwTaskId, event, value, extra);
}

BOOL CHttpDownload::OpenInternet() {
    // A caller's proxy carries the connection; otherwise the system's Internet settings do.
    char proxy[MAX_PATH + 8] = {0};
    DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
    if (m_szProxyHost[0]) {
        access = INTERNET_OPEN_TYPE_PROXY;
        if (m_wProxyPort)
            wsprintfA(proxy, "%s:%u", m_szProxyHost, (unsigned)m_wProxyPort);
        else
            lstrcpynA(proxy, m_szProxyHost, sizeof proxy);
    }
    for (int i = 0; i < 3 && !m_hInternet; ++i)
        m_hInternet.Reset(InternetOpenA("MyAgent", access, proxy[0] ? proxy : NULL, NULL, kInternetFlags));
    return m_hInternet ? TRUE : FALSE;
}

void CHttpDownload::CloseRequest() { m_hRequest.Close(); }

HINTERNET CHttpDownload::OpenRange(long from, bool* waited) {
    char headers[64];
    wsprintfA(headers, "Accept: */*\r\nRange: bytes=%ld-\r\n\r\n", from);
    CloseRequest();
    InternetSetStatusCallbackA(m_hInternet.Get(), InternetStatusCallback);
    tagASYNCWAIT* w = m_wait.Fresh();
    HINTERNET h = InternetOpenUrlA(m_hInternet.Get(), m_szUrl, headers, (DWORD)strlen(headers), kOpenFlags,
                                   (DWORD_PTR)w);
    if (h) return h;
    if (GetLastError() != ERROR_IO_PENDING) return NULL;
    *waited = true;
    if (!m_wait.Wait(Waits().openMs)) return NULL;
    return (HINTERNET)m_wait.Current()->dwResult;
}

bool CHttpDownload::QueryStatus(DWORD* status) {
    DWORD len = sizeof *status;
    *status = 0;
    return HttpQueryInfoA(m_hRequest.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, status, &len, NULL) != 0;
}

bool CHttpDownload::QueryContentLength(DWORD* length) {
    DWORD len = sizeof *length;
    *length = 0;
    return HttpQueryInfoA(m_hRequest.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length, &len, NULL) !=
           0;
}

void CHttpDownload::SetOption(DWORD option, const char* text) {
    InternetSetOptionA(m_hRequest.Get(), option, (LPVOID)text, (DWORD)strlen(text));
}

bool CHttpDownload::Resend() {
    m_wait.Arm();
    if (HttpSendRequestA(m_hRequest.Get(), NULL, 0, NULL, 0)) return true;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    return m_wait.Wait(Waits().openMs) && m_wait.Current()->dwResult;
}

// Answers a 401 or 407 once per request with the object's credentials. Returns 1 when the
// request was resent, 0 when this challenge came a second time, -1 when the resend failed.
int CHttpDownload::Authenticate(DWORD status, bool* proxyTried, bool* serverTried) {
    bool proxy = status == HTTP_STATUS_PROXY_AUTH_REQ;
    bool* tried = proxy ? proxyTried : serverTried;
    if (*tried) return 0;
    *tried = true;
    SetOption(proxy ? INTERNET_OPTION_PROXY_USERNAME : INTERNET_OPTION_USERNAME, m_szUserName);
    SetOption(proxy ? INTERNET_OPTION_PROXY_PASSWORD : INTERNET_OPTION_PASSWORD, m_szPassword);
    return Resend() ? 1 : -1;
}

DWORD CHttpDownload::QueryFileSize() {
    bool waited = false;
    HINTERNET h = OpenRange(0, &waited);
    if (waited) m_nStatus = DL_STATUS_URL_OPEN;
    if (!h) return 0;
    m_hRequest.Reset(h);
    bool proxyTried = false, serverTried = false;
    DWORD status = 0;
    for (;;) {
        if (!QueryStatus(&status)) break;
        if (status != HTTP_STATUS_PROXY_AUTH_REQ && status != HTTP_STATUS_DENIED) break;
        int r = Authenticate(status, &proxyTried, &serverTried);
        if (r == 0 && status == HTTP_STATUS_DENIED) m_nStatus = DL_STATUS_AUTH;
        if (r != 1) {
            status = 0;
            break;
        }
    }
    DWORD length = 0;
    if (status == HTTP_STATUS_OK || status == HTTP_STATUS_PARTIAL_CONTENT) {
        QueryContentLength(&length);
        m_nStatus = DL_STATUS_NO_LENGTH;
    }
    CloseRequest();
    return length;
}

DWORD CHttpDownload::QueryRemoteSize(const char* url) {
    lstrcpynA(m_szUrl, url ? url : "", sizeof m_szUrl);
    DWORD size = OpenInternet() ? QueryFileSize() : 0;
    CloseRequest();
    m_hInternet.Close();
    return size;
}

bool CHttpDownload::ReadChunk(DWORD* got) {
    m_wait.Arm();
    tagASYNCWAIT* w = m_wait.Current();
    if (InternetReadFile(m_hRequest.Get(), w->buffer, kReadChunk, &w->dwRead)) {
        *got = w->dwRead;
        return true;
    }
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (!m_wait.Wait(Waits().readMs) || !w->dwResult) return false;
    *got = w->dwRead;
    return true;
}

void CHttpDownload::ReportProgress() {
    DWORD done, total;
    {
        Lock lock(m_lock);
        done = m_dwBytesDone;
        total = m_dwExpectedTotal;
    }
    if (done >= total || !m_pfnCallback) return;
    double percent = (double)done / (double)total * 100.0;
    int permille = (int)(percent * 10.0);
    // Callers turn every event into a per-mille status; repeating one is of no use to them.
    if (permille < 1 || permille > 999 || permille == m_nLastPermille) return;
    m_nLastPermille = permille;
    Notify(DL_EVENT_PROGRESS, percent, total);
}

int CHttpDownload::TransferFile() {
    char temp[MAX_PATH + 4];
    lstrcpynA(temp, m_szLocalPath, MAX_PATH);
    lstrcatA(temp, "tmp");
    m_nLastPermille = -1;

    HANDLE created = INVALID_HANDLE_VALUE;
    if (strlen(temp) < MAX_PATH)
        created = CreateFileA(temp, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (created == INVALID_HANDLE_VALUE) {
        SetLibraryError(DL_ERROR_TEMP_CREATE);
        return kFailed;
    }
    CloseHandle(created);

    TempFile file;
    if (!file.OpenAppend(temp)) {
        m_nStatus = DL_STATUS_APPEND_OPEN;
        SetLibraryError(DL_ERROR_TEMP_APPEND);
        return kFailed;
    }
    long resume = file.Length();
    {
        Lock lock(m_lock);
        m_dwBytesDone = m_dwExpectedTotal = (DWORD)resume;
    }
    // Empties the temporary file, so that the whole file is written from its first byte.
    auto startOver = [&]() {
        if (!file.OpenEmpty(temp)) {
            m_nStatus = DL_STATUS_APPEND_OPEN;
            SetLibraryError(DL_ERROR_TEMP_APPEND);
            return false;
        }
        resume = 0;
        Lock lock(m_lock);
        m_dwBytesDone = m_dwExpectedTotal = 0;
        return true;
    };

    DWORD remote = QueryFileSize();
    if (remote == 0) {
        SetLibraryError(DL_ERROR_SIZE_REQUEST);
        file.Close();
        if (resume == 0) DeleteFileA(temp);
        Notify(DL_EVENT_SIZE_FAILED, -1.0, 0);
        return kFailed;
    }
    if ((DWORD)resume == remote) {
        file.Close();
        if (!MoveToTarget(temp, m_szLocalPath)) {
            m_nStatus = DL_STATUS_APPEND_OPEN;
            return kFailed;
        }
        Lock lock(m_lock);
        m_dwBytesDone = remote;
        return kComplete;
    }
    // Longer than the remote file: not a prefix of it.
    if ((DWORD)resume > remote && !startOver()) return kFailed;

    bool keepOnFailure = resume > 0;
    auto fail = [&]() {
        file.Close();
        CloseRequest();
        if (!keepOnFailure) DeleteFileA(temp);
        return kFailed;
    };

    HINTERNET h = NULL;
    for (int i = 0; i < 4 && !h; ++i) {
        bool waited = false;
        h = OpenRange(resume, &waited);
    }
    if (!h) {
        m_nStatus = DL_STATUS_URL_OPEN;
        SetLibraryError(DL_ERROR_URL_OPEN);
        return fail();
    }
    m_hRequest.Reset(h);

    bool proxyTried = false, serverTried = false;
    DWORD status = 0;
    for (;;) {
        if (!QueryStatus(&status)) {
            m_nStatus = DL_STATUS_NO_HTTP_STATUS;
            return fail();
        }
        if (status == HTTP_STATUS_PROXY_AUTH_REQ || status == HTTP_STATUS_DENIED) {
            int r = Authenticate(status, &proxyTried, &serverTried);
            if (r == 1) continue;
            if (status == HTTP_STATUS_DENIED && r == 0) {
                keepOnFailure = true;
                return fail();
            }
            m_nStatus = DL_STATUS_AUTH;
            if (r == 0) SetLibraryError(DL_ERROR_PROXY_AUTH);
            return fail();
        }
        break;
    }
    if (status == HTTP_STATUS_NOT_FOUND) {
        m_nStatus = DL_STATUS_NOT_FOUND;
        return fail();
    }
    if (status == 416) {
        // The server disowns our partial data although it was shorter than its file: the data
        // cannot be trusted. Empty it and let the next attempt start from 0.
        file.OpenEmpty(temp);
        keepOnFailure = false;
        m_nStatus = DL_STATUS_HTTP;
        return fail();
    }
    if (status != HTTP_STATUS_OK && status != HTTP_STATUS_PARTIAL_CONTENT) {
        m_nStatus = DL_STATUS_HTTP;
        return fail();
    }
    // The range was ignored and the whole file is coming.
    if (status == HTTP_STATUS_OK && resume > 0 && !startOver()) return fail();

    DWORD length = 0;
    if (!QueryContentLength(&length) || length == 0) {
        m_nStatus = DL_STATUS_NO_LENGTH;
        SetLibraryError(DL_ERROR_NO_LENGTH);
        return fail();
    }
    {
        Lock lock(m_lock);
        m_dwExpectedTotal += length;
    }

    enum Leave { kEndOfData, kStopOrCancel, kStopAll } left = kStopAll;
    LibraryState& state = LibraryState::Get();
    if (!state.StopAll()) {
        for (;;) {
            if (IsTaskCancelled(m_dwTaskId) || state.HasStopRequest(m_dwTaskId)) {
                left = kStopOrCancel;
                break;
            }
            DWORD got = 0;
            if (!ReadChunk(&got)) {
                if (state.StopAll()) break;
                m_nStatus = DL_STATUS_READ;
                return fail();
            }
            if (got == 0) {
                left = kEndOfData;
                break;
            }
            {
                Lock lock(m_lock);
                m_dwBytesDone += got;
            }
            ReportProgress();
            if (file.Write(m_wait.Current()->buffer, got) != got) {
                SetLibraryError(DL_ERROR_SHORT_WRITE);
                m_nStatus = DL_STATUS_SHORT_WRITE;
                return fail();
            }
            if (state.StopAll()) break;
        }
    }

    HANDLE requester = NULL;
    if (FindStopRequest(m_dwTaskId, &requester) || IsTaskCancelled(m_dwTaskId)) {
        file.Close();
        CloseRequest();
        Notify(DL_EVENT_NOT_STARTED, 0.0, m_dwExpectedTotal);
        if (requester) SetEvent(requester);
        return kStopped;
    }
    if (left != kEndOfData) {
        file.Close();
        CloseRequest();
        return kStopped;
    }
    CloseRequest();
    if (BytesDone() != m_dwExpectedTotal) {
        // The connection ended before the announced length: the data is short, not complete.
        m_nStatus = DL_STATUS_READ;
        return fail();
    }
    file.Close();
    if (!MoveToTarget(temp, m_szLocalPath)) {
        m_nStatus = DL_STATUS_APPEND_OPEN;
        return kFailed;
    }
    return kComplete;
}

void CHttpDownload::TransferThread() {
    int attempts = 0;
    for (;;) {
        if (WaitForSingleObject(m_hStopEvent, 10) == WAIT_OBJECT_0) break;
        int outcome = TransferFile();
        if (outcome == kComplete) {
            m_bSucceeded = TRUE;
            Notify(DL_EVENT_PROGRESS, 100.0, BytesDone());
            break;
        }
        if (outcome == kStopped) break;
        ++attempts;
        int status = m_nStatus;
        if (status == DL_STATUS_APPEND_OPEN || status == DL_STATUS_NO_LENGTH || status == DL_STATUS_READ ||
            status == DL_STATUS_SHORT_WRITE) {
            m_bSucceeded = FALSE;
            Notify(DL_EVENT_ATTEMPT_FAILED, 0.0, status);
            Notify(DL_EVENT_FAILED, 0.0, status);
            break;
        }
        if (status == DL_STATUS_NOT_FOUND) {
            m_bSucceeded = FALSE;
            Notify(DL_EVENT_FAILED, 0.0, status);
            break;
        }
        if (attempts <= 3) {
            Notify(DL_EVENT_ATTEMPT_FAILED, 0.0, status);
            continue;
        }
        m_bSucceeded = FALSE;
        Notify(DL_EVENT_FAILED, 0.0, status);
        break;
    }
    SetEvent(m_hEndEvent);
    m_bRunning = 0;
}

unsigned __stdcall CHttpDownload::TransferThreadProc(void* self) {
    CHttpDownload* me = (CHttpDownload*)self;
    HANDLE exited = me->m_hExited;
    me->TransferThread();
    // The owner may destroy the object as soon as this is set.
    SetEvent(exited);
    LibraryState::Get().LeaveThread();
    return 0;
}

BOOL CHttpDownload::Start() {
    {
        Lock lock(m_lock);
        m_dwBytesDone = 0;
    }
    m_hStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!OpenInternet()) return FALSE;
    m_bRunning = 1;
    m_hExited = CreateEventA(NULL, TRUE, FALSE, NULL);
    LibraryState::Get().EnterThread();
    unsigned id = 0;
    m_hThread = (HANDLE)_beginthreadex(NULL, 0, TransferThreadProc, this, 0, &id);
    if (!m_hThread) {
        LibraryState::Get().LeaveThread();
        m_nStatus = DL_STATUS_NO_THREAD;
        SetLibraryError(DL_ERROR_NO_THREAD);
        CloseHandle(m_hStopEvent);
        m_hStopEvent = NULL;
        CloseHandle(m_hExited);
        m_hExited = NULL;
        m_bRunning = 0;
        return FALSE;
    }
    m_dwThreadId = id;
    return TRUE;
}

void CHttpDownload::Reset() {
    if (m_hStopEvent) SetEvent(m_hStopEvent);
    if (m_hThread) {
        // Waiting on the thread handle itself would need the loader lock while the thread
        // exits; the thread's last act is to set this event.
        WaitForSingleObject(m_hExited, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    if (m_hExited) CloseHandle(m_hExited);
    m_hExited = NULL;
    CloseRequest();
    m_hInternet.Close();
    if (m_hStopEvent) CloseHandle(m_hStopEvent);
    m_hStopEvent = NULL;
    Lock lock(m_lock);
    m_dwBytesDone = m_dwExpectedTotal = 0;
}

}  // namespace zarvil
