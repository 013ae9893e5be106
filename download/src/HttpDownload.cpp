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

DWORD CHttpDownload::BytesReceived() {
    Lock lock(m_lock);
    return m_dwBytesReceived;
}

void CHttpDownload::Notify(int event, double value, DWORD extra) {
    if (m_pfnCallback) m_pfnCallback(m_dwTaskId, event, value, extra);
}

HINTERNET CHttpDownload::OpenSession() {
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
    HINTERNET h = NULL;
    for (int i = 0; i < 3 && !h; ++i)
        h = InternetOpenA("MyAgent", access, proxy[0] ? proxy : NULL, NULL, kInternetFlags);
    return h;
}

BOOL CHttpDownload::OpenInternet() {
    m_hInternet.Reset(OpenSession());
    return m_hInternet ? TRUE : FALSE;
}

void CHttpDownload::CloseRequest() { m_hRequest.Close(); }

HINTERNET CHttpDownload::OpenRange(HINTERNET session, long from, const std::string& extraHeaders, bool* waited) {
    char range[64];
    wsprintfA(range, "Accept: */*\r\nRange: bytes=%ld-\r\n", from);
    std::string headers = range + extraHeaders + "\r\n";
    CloseRequest();
    InternetSetStatusCallbackA(session, InternetStatusCallback);
    tagASYNCWAIT* w = m_wait.Fresh();
    HINTERNET h = InternetOpenUrlA(session, m_szUrl, headers.c_str(), (DWORD)headers.size(), kOpenFlags,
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

// "bytes <first>-<last>/<total>" of a 206 answer; false when it is missing, malformed, of an
// unknown total or beyond the 2 GB the engine handles.
bool CHttpDownload::QueryContentRange(DWORD* first, DWORD* last, DWORD* total) {
    char text[96] = {0};
    DWORD len = sizeof text - 1;
    if (!HttpQueryInfoA(m_hRequest.Get(), HTTP_QUERY_CONTENT_RANGE, text, &len, NULL)) return false;
    const char* p = text;
    if (_strnicmp(p, "bytes", 5) != 0) return false;
    p += 5;
    while (*p == ' ') ++p;
    DWORD* fields[3] = {first, last, total};
    const char ends[3] = {'-', '/', '\0'};
    for (int i = 0; i < 3; ++i) {
        unsigned long long n = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            n = n * 10 + (unsigned)(*p - '0');
            if (n > 0x7FFFFFFFull) return false;
        }
        if (digits == 0 || *p != ends[i]) return false;
        if (*p) ++p;
        *fields[i] = (DWORD)n;
    }
    return *first <= *last && *last < *total;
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

DWORD CHttpDownload::QueryFileSize(ResumeValidators* validators) {
    *validators = ResumeValidators();
    // The size request gets an Internet handle of its own, so that it can be closed apart
    // from the transfer's (see CloseUnreadRequest).
    InternetHandle session(OpenSession());
    if (!session) return 0;
    bool waited = false;
    HINTERNET h = OpenRange(session.Get(), 0, "Connection: close\r\n", &waited);
    if (waited) m_nStatus = DL_STATUS_URL_OPEN;
    if (!h) {
        // An open given up while WinINet still works on it (its record abandoned): closing the
        // Internet handle would take the request away under that work, so the handle is left
        // to the process. It happens only when an open outlasts its wait.
        if (!m_wait.Current()) session.Release();
        return 0;
    }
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
    if (status == HTTP_STATUS_OK) {
        QueryContentLength(&length);
        m_nStatus = DL_STATUS_NO_LENGTH;
    } else if (status == HTTP_STATUS_PARTIAL_CONTENT) {
        // The length of a partial answer is that of its range; a server that caps ranges
        // sends less than the file. The file's size is the total of its range.
        DWORD first = 0, last = 0;
        if (!QueryContentRange(&first, &last, &length)) length = 0;
        m_nStatus = DL_STATUS_NO_LENGTH;
    }
    if (length) *validators = ResumeValidators::OfAnswer(m_hRequest.Get(), length);
    // Its body is the whole file, left unread.
    CloseUnreadRequest(m_hRequest.Release(), session.Release());
    return length;
}

DWORD CHttpDownload::QueryRemoteSize(const char* url) {
    lstrcpynA(m_szUrl, url ? url : "", sizeof m_szUrl);
    ResumeValidators unused;
    return QueryFileSize(&unused);
}

bool CHttpDownload::ReadChunk(DWORD* got) {
    // Asking what is available first lets WinINet fill its buffer with one socket read; the
    // 2,048-byte reads are then served from that buffer at once instead of each going to the
    // socket, and in asynchronous mode to a worker thread, on its own.
    m_wait.Arm();
    tagASYNCWAIT* w = m_wait.Current();
    if (!InternetQueryDataAvailable(m_hRequest.Get(), &w->dwRead, 0, 0)) {
        if (GetLastError() != ERROR_IO_PENDING) return false;
        if (!m_wait.Wait(Waits().readMs) || !w->dwResult) return false;
    }
    m_wait.Arm();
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

// One attempt's temporary file and what is known of it.
struct CHttpDownload::Attempt {
    char temp[MAX_PATH + 4];
    std::string validatorsPath;
    TempFile file;
    long resume = 0;
    DWORD remote = 0;             // the size request's total
    ResumeValidators validators;  // of the remote file the temporary file belongs to
    bool keepOnFailure = false;
};

// Empties the temporary file, so that the whole file is written from its first byte.
bool CHttpDownload::StartOver(Attempt& a) {
    DeleteFileA(a.validatorsPath.c_str());
    a.validators = ResumeValidators();
    if (!a.file.OpenEmpty(a.temp)) {
        m_nStatus = DL_STATUS_APPEND_OPEN;
        SetLibraryError(DL_ERROR_TEMP_APPEND);
        return false;
    }
    a.resume = 0;
    Lock lock(m_lock);
    m_dwBytesDone = m_dwExpectedTotal = 0;
    return true;
}

// Every failure after the size request: a temporary file this attempt started is removed, one
// that held data before it is kept for a later resume.
int CHttpDownload::Fail(Attempt& a) {
    a.file.Close();
    CloseRequest();
    if (!a.keepOnFailure) {
        DeleteFileA(a.temp);
        DeleteFileA(a.validatorsPath.c_str());
    }
    return kFailed;
}

bool CHttpDownload::Complete(Attempt& a) {
    a.file.Close();
    if (!MoveToTarget(a.temp, m_szLocalPath)) {
        m_nStatus = DL_STATUS_APPEND_OPEN;
        return false;
    }
    DeleteFileA(a.validatorsPath.c_str());
    return true;
}

// Reads the status of the open request, answering one 401 and one 407. Returns 1 to go on with
// the status, 0 when the attempt fails (status set), -1 when a second 401 ends it keeping the file.
int CHttpDownload::AnswerStatus(DWORD* status) {
    bool proxyTried = false, serverTried = false;
    for (;;) {
        if (!QueryStatus(status)) {
            m_nStatus = DL_STATUS_NO_HTTP_STATUS;
            return 0;
        }
        if (*status != HTTP_STATUS_PROXY_AUTH_REQ && *status != HTTP_STATUS_DENIED) return 1;
        int r = Authenticate(*status, &proxyTried, &serverTried);
        if (r == 1) continue;
        if (*status == HTTP_STATUS_DENIED && r == 0) return -1;
        m_nStatus = DL_STATUS_AUTH;
        if (r == 0) SetLibraryError(DL_ERROR_PROXY_AUTH);
        return 0;
    }
}

// One ranged request from the resume position and its body. kMoreToFetch when the server sent
// less than the rest of the file (it caps its ranges) and the next range is to be asked for.
int CHttpDownload::FetchRange(Attempt& a) {
    bool resuming = a.resume > 0;
    HINTERNET h = NULL;
    for (int i = 0; i < 4 && !h; ++i) {
        bool waited = false;
        // A server whose file changed since answers the whole new file instead of the range.
        h = OpenRange(m_hInternet.Get(), a.resume, resuming ? a.validators.IfRangeHeader() : std::string(), &waited);
    }
    if (!h) {
        m_nStatus = DL_STATUS_URL_OPEN;
        SetLibraryError(DL_ERROR_URL_OPEN);
        return Fail(a);
    }
    m_hRequest.Reset(h);

    DWORD status = 0;
    int answered = AnswerStatus(&status);
    if (answered == -1) a.keepOnFailure = true;
    if (answered != 1) return Fail(a);
    if (status == HTTP_STATUS_NOT_FOUND) {
        m_nStatus = DL_STATUS_NOT_FOUND;
        return Fail(a);
    }
    // Answers that disown or misplace our partial data: it cannot be trusted. Empty it and let
    // the next attempt start from 0.
    auto discard = [&]() {
        a.file.OpenEmpty(a.temp);
        a.keepOnFailure = false;
        m_nStatus = DL_STATUS_HTTP;
        return Fail(a);
    };
    if (status == 416) return discard();
    if (status != HTTP_STATUS_OK && status != HTTP_STATUS_PARTIAL_CONTENT) {
        m_nStatus = DL_STATUS_HTTP;
        return Fail(a);
    }
    DWORD length = 0;
    if (!QueryContentLength(&length) || length == 0) {
        m_nStatus = DL_STATUS_NO_LENGTH;
        SetLibraryError(DL_ERROR_NO_LENGTH);
        return Fail(a);
    }

    DWORD total = length;
    if (status == HTTP_STATUS_OK) {
        // The range was ignored (or the file changed) and the whole file is coming.
        if (resuming && !StartOver(a)) return Fail(a);
    } else {
        DWORD first = 0, last = 0;
        if (!QueryContentRange(&first, &last, &total) || first != (DWORD)a.resume || total != a.remote ||
            last - first + 1 != length)
            return discard();
        // A server that does not understand If-Range sends the range of whatever it has now.
        if (resuming && !ResumeValidators::OfAnswer(m_hRequest.Get(), total).Matches(a.validators))
            return discard();
    }
    if (a.resume == 0) {
        // The answer that starts the temporary file: its validators go beside it first.
        a.validators = ResumeValidators::OfAnswer(m_hRequest.Get(), total);
        a.validators.Save(a.validatorsPath);
    }
    {
        Lock lock(m_lock);
        m_dwBytesDone = (DWORD)a.resume;
        m_dwExpectedTotal = total;
    }

    enum Leave { kEndOfData, kStopOrCancel, kStopAll } left = kStopAll;
    DWORD received = 0;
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
                return Fail(a);
            }
            if (got == 0) {
                left = kEndOfData;
                break;
            }
            received += got;
            {
                Lock lock(m_lock);
                m_dwBytesDone += got;
                m_dwBytesReceived += got;
            }
            ReportProgress();
            if (a.file.Write(m_wait.Current()->buffer, got) != got) {
                SetLibraryError(DL_ERROR_SHORT_WRITE);
                m_nStatus = DL_STATUS_SHORT_WRITE;
                return Fail(a);
            }
            if (state.StopAll()) break;
        }
    }

    HANDLE requester = NULL;
    if (FindStopRequest(m_dwTaskId, &requester) || IsTaskCancelled(m_dwTaskId)) {
        a.file.Close();
        CloseRequest();
        Notify(DL_EVENT_NOT_STARTED, 0.0, total);
        if (requester) SetEvent(requester);
        return kStopped;
    }
    if (left != kEndOfData) {
        a.file.Close();
        CloseRequest();
        return kStopped;
    }
    CloseRequest();
    if (received != length) {
        // The connection ended before the announced length: the data is short, not complete.
        m_nStatus = DL_STATUS_READ;
        return Fail(a);
    }
    a.resume += (long)length;
    return (DWORD)a.resume < total ? kMoreToFetch : kComplete;
}

int CHttpDownload::TransferFile() {
    Attempt a;
    lstrcpynA(a.temp, m_szLocalPath, MAX_PATH);
    lstrcatA(a.temp, "tmp");
    a.validatorsPath = ResumeValidators::PathFor(a.temp);
    m_nLastPermille = -1;

    HANDLE created = INVALID_HANDLE_VALUE;
    if (strlen(a.temp) < MAX_PATH)
        created = CreateFileA(a.temp, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (created == INVALID_HANDLE_VALUE) {
        SetLibraryError(DL_ERROR_TEMP_CREATE);
        return kFailed;
    }
    CloseHandle(created);

    if (!a.file.OpenAppend(a.temp)) {
        m_nStatus = DL_STATUS_APPEND_OPEN;
        SetLibraryError(DL_ERROR_TEMP_APPEND);
        return kFailed;
    }
    a.resume = a.file.Length();
    {
        Lock lock(m_lock);
        m_dwBytesDone = m_dwExpectedTotal = (DWORD)a.resume;
    }

    ResumeValidators remote;
    a.remote = QueryFileSize(&remote);
    if (a.remote == 0) {
        SetLibraryError(DL_ERROR_SIZE_REQUEST);
        a.file.Close();
        if (a.resume == 0) {
            DeleteFileA(a.temp);
            DeleteFileA(a.validatorsPath.c_str());
        }
        Notify(DL_EVENT_SIZE_FAILED, -1.0, 0);
        return kFailed;
    }
    if (a.resume > 0) {
        // Partial data is kept only while the server still has the file it came from; a
        // temporary file longer than the remote file is not a prefix of it either.
        ResumeValidators::Load(a.validatorsPath, &a.validators);
        if (!a.validators.SameFileAs(remote) || (DWORD)a.resume > a.remote) {
            if (!StartOver(a)) return kFailed;
        }
    }
    if ((DWORD)a.resume == a.remote) {
        if (!Complete(a)) return kFailed;
        Lock lock(m_lock);
        m_dwBytesDone = a.remote;
        return kComplete;
    }

    a.keepOnFailure = a.resume > 0;
    int outcome;
    while ((outcome = FetchRange(a)) == kMoreToFetch) {
    }
    if (outcome != kComplete) return outcome;
    return Complete(a) ? kComplete : kFailed;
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
        m_dwBytesDone = m_dwBytesReceived = 0;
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
    m_dwBytesDone = m_dwExpectedTotal = m_dwBytesReceived = 0;
}

}  // namespace zarvil
