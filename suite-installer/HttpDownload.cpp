#include "HttpDownload.h"

#include <stdio.h>
#include <wchar.h>

#include <map>
#include <new>

#include "DownloadEngine.h"

// One request's share with WinINet. A wait that times out leaves the operation running inside
// WinINet, which later writes the read data, the byte count and the result into it and signals
// the event: so it is never freed while an operation is out, only by that operation's
// completion once the request has given it up.
struct HttpRequestContext {
    DWORD_PTR key;
    HANDLE event;       // auto-reset
    DWORD_PTR result;
    DWORD bytesRead;
    bool opening;       // the operation out opens the URL: its result is a request handle
    bool pending;       // an operation was started and its completion has not come
    bool abandoned;     // the request gave it up while pending
    char buffer[2048];
};

namespace {

// Contexts cross to WinINet as keys into this table, so that a completion for a context that
// is already gone finds nothing instead of freed memory.
struct ContextTable {
    CRITICAL_SECTION lock;
    std::map<DWORD_PTR, HttpRequestContext*> live;
    DWORD_PTR lastKey = 0;
    ContextTable() { InitializeCriticalSection(&lock); }
};

ContextTable& Contexts() {
    static ContextTable* table = new ContextTable;  // never freed: completions may come at exit
    return *table;
}

class ContextLock {
public:
    ContextLock() { EnterCriticalSection(&Contexts().lock); }
    ~ContextLock() { LeaveCriticalSection(&Contexts().lock); }
};

HttpRequestContext* NewContext() {
    HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
    if (event == NULL) return NULL;
    HttpRequestContext* c = new (std::nothrow) HttpRequestContext();
    if (c == NULL) {
        CloseHandle(event);
        return NULL;
    }
    c->event = event;
    ContextLock lock;
    ContextTable& t = Contexts();
    if (++t.lastKey == 0) ++t.lastKey;
    c->key = t.lastKey;
    t.live[c->key] = c;
    return c;
}

// Under the table's lock.
void FreeContext(HttpRequestContext* c) {
    Contexts().live.erase(c->key);
    CloseHandle(c->event);
    delete c;
}

// The request is done with its context; one with an operation still out goes with its completion.
void ReleaseContext(HttpRequestContext* c) {
    if (c == NULL) return;
    ContextLock lock;
    if (c->pending) c->abandoned = true;
    else FreeContext(c);
}

// Before an operation that may complete later.
void BeginOperation(HttpRequestContext* c, bool opening) {
    ContextLock lock;
    ResetEvent(c->event);
    c->result = 0;
    c->bytesRead = 0;
    c->opening = opening;
    c->pending = true;
}

// The operation finished (or failed) at once: no completion will come for it.
void EndedAtOnce(HttpRequestContext* c) {
    ContextLock lock;
    c->pending = false;
}

const DWORD kOpenFlags = 0x84000100;  // reload, no cache write, no-cache pragma

bool EndsWithExe(LPCWSTR url) {
    LPCWSTR dot = wcsrchr(url, L'.');
    return dot != NULL && dot != url && _wcsicmp(dot + 1, L"exe") == 0;
}

void CreateFoldersAlong(LPCWSTR path) {
    WCHAR buf[MAX_PATH];
    lstrcpynW(buf, path, MAX_PATH);
    for (WCHAR* p = buf; *p; ++p) {
        if (*p == L'/') *p = L'\\';
    }
    for (WCHAR* p = buf; *p; ++p) {
        if (*p == L'\\' && p > buf && p[-1] != L':' && p[-1] != L'\\') {
            *p = 0;
            CreateDirectoryW(buf, NULL);
            *p = L'\\';
        }
    }
}

// 0 when the answer names no length.
DWORD ContentLength(HINTERNET request) {
    DWORD length = 0, len = sizeof length;
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &len, NULL)) return 0;
    return length;
}

// Narrow credentials for the WinINet options, which take the ANSI code page.
void SetAnsiOption(HINTERNET request, DWORD option, LPCWSTR text) {
    char ansi[64] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL);
    InternetSetOptionA(request, option, ansi, lstrlenA(ansi));
}

}  // namespace

CHttpDownload::CHttpDownload() { InitializeCriticalSection(&m_lock); }

CHttpDownload::~CHttpDownload() {
    Close();
    DeleteCriticalSection(&m_lock);
}

void CHttpDownload::Init(LPCWSTR url, LPCWSTR targetPath, HANDLE doneEvent,
                         DownloadCallback callback, int taskId, int timeout) {
    lstrcpynW(m_url, url, 260);
    lstrcpynW(m_targetPath, targetPath, 260);
    m_doneEvent = doneEvent;
    m_callback = callback;
    m_taskId = taskId;
    m_timeout = timeout;
}

int CHttpDownload::Start() {
    m_lastDataTick = GetTickCount();
    m_bytesSinceReport = 0;
    m_bytesDone = 0;
    m_stopEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (m_stopEvent == NULL) return 0;
    if (!OpenInternet()) {
        CloseHandle(m_stopEvent);
        m_stopEvent = NULL;
        return 0;
    }
    m_running = 1;
    m_thread = CreateThread(NULL, 0, &CHttpDownload::TransferThreadProc, this, 0, &m_threadId);
    if (m_thread == NULL) {
        CloseHandle(m_stopEvent);
        m_stopEvent = NULL;
        m_running = 0;
        return 0;
    }
    return 1;
}

void CHttpDownload::Close() {
    if (m_stopEvent) {
        SetEvent(m_stopEvent);
        if (m_thread) {
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
            m_thread = NULL;
        }
        CloseHandle(m_stopEvent);
        m_stopEvent = NULL;
    }
    CloseRequest();
    if (m_internet) {
        InternetSetStatusCallbackW(m_internet, NULL);
        InternetCloseHandle(m_internet);
        m_internet = NULL;
    }
    m_percent = 0;
    m_received = m_bytesSinceReport = m_bytesDone = m_contentLength = m_total = 0;
    m_done = m_running = 0;
    m_url[0] = m_targetPath[0] = m_password[0] = m_userName[0] = 0;
}

BOOL CHttpDownload::OpenInternet() {
    for (int i = 0; i < 3 && m_internet == NULL; ++i) {
        m_internet = InternetOpenW(L"MyAgent", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL,
                                   INTERNET_FLAG_ASYNC | INTERNET_FLAG_NO_CACHE_WRITE);
    }
    return m_internet != NULL;
}

void CALLBACK CHttpDownload::RequestStatusCallback(HINTERNET, DWORD_PTR key, DWORD status,
                                                   LPVOID info, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || key == 0 || info == NULL) return;
    const INTERNET_ASYNC_RESULT* r = (const INTERNET_ASYNC_RESULT*)info;
    HINTERNET orphan = NULL;
    {
        ContextLock lock;
        std::map<DWORD_PTR, HttpRequestContext*>::iterator it = Contexts().live.find(key);
        if (it == Contexts().live.end()) return;
        HttpRequestContext* c = it->second;
        c->pending = false;
        if (c->abandoned) {
            // An open that came too late still made a request nobody holds.
            if (c->opening && r->dwError < 12000) orphan = (HINTERNET)r->dwResult;
            FreeContext(c);
        } else if (r->dwError < 12000) {
            c->result = r->dwResult;
            SetEvent(c->event);
        }
    }
    if (orphan) InternetCloseHandle(orphan);
}

BOOL CHttpDownload::WaitPending(DWORD ms) {
    return WaitForSingleObject(m_context->event, ms) == WAIT_OBJECT_0 && m_context->result != 0;
}

HINTERNET CHttpDownload::OpenRequest(LPCWSTR url, DWORD startOffset) {
    CloseRequest();
    m_context = NewContext();
    if (m_context == NULL) return NULL;
    InternetSetStatusCallbackW(m_internet, &CHttpDownload::RequestStatusCallback);
    WCHAR headers[96];
    swprintf(headers, 96, L"Accept: */*\r\nRange: bytes=%ld-\r\n\r\n", (long)startOffset);
    BeginOperation(m_context, true);
    HINTERNET h = InternetOpenUrlW(m_internet, url, headers, (DWORD)-1, kOpenFlags, m_context->key);
    if (h == NULL && GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(m_context->event, DownloadTimings().openWaitMs) == WAIT_OBJECT_0) {
            h = (HINTERNET)m_context->result;
        }
    } else {
        EndedAtOnce(m_context);
    }
    m_request = h;
    return h;
}

void CHttpDownload::CloseRequest() {
    if (m_request) {
        InternetCloseHandle(m_request);
        m_request = NULL;
    }
    ReleaseContext(m_context);
    m_context = NULL;
}

DWORD CHttpDownload::QueryStatus(HINTERNET request) {
    DWORD code = 0, len = sizeof code;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, NULL)) {
        return 0;
    }
    m_lastStatus = (int)code;
    return code;
}

// One answer to a challenge per request: the stored (empty) credentials and a resend.
BOOL CHttpDownload::AnswerChallenge(HINTERNET request, DWORD status) {
    if (status == HTTP_STATUS_DENIED) {
        SetAnsiOption(request, INTERNET_OPTION_USERNAME, m_userName);
        SetAnsiOption(request, INTERNET_OPTION_PASSWORD, m_password);
    } else {
        SetAnsiOption(request, INTERNET_OPTION_PROXY_USERNAME, m_userName);
        SetAnsiOption(request, INTERNET_OPTION_PROXY_PASSWORD, m_password);
    }
    BeginOperation(m_context, false);
    if (!HttpSendRequestW(request, NULL, 0, NULL, 0)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            EndedAtOnce(m_context);
            return FALSE;
        }
        return WaitPending(DownloadTimings().openWaitMs);
    }
    EndedAtOnce(m_context);
    return TRUE;
}

unsigned CHttpDownload::QueryRemoteSize(LPCWSTR url) {
    HINTERNET request = OpenRequest(url, 0);
    if (request == NULL) return 0;
    QueryStatus(request);  // the first answer does not count
    DWORD status = QueryStatus(request);
    bool answered = false;
    while (status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ) {
        if (answered || !AnswerChallenge(request, status)) {
            CloseRequest();
            return 0;
        }
        answered = true;
        status = QueryStatus(request);
    }
    if (status != HTTP_STATUS_OK && status != HTTP_STATUS_PARTIAL_CONTENT) {
        CloseRequest();
        return 0;
    }
    ResetEvent(m_context->event);
    DWORD size = ContentLength(request);
    if (size > 0 && EndsWithExe(url)) {
        // A program must come as a program, not as an error page.
        WCHAR type[64] = {};
        DWORD typeLen = sizeof type;
        if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, type, &typeLen, NULL)) {
            size = 0;
        } else {
            WCHAR* slash = wcschr(type, L'/');
            if (slash) *slash = 0;
            if (lstrcmpiW(type, L"application") != 0) size = 0;
        }
    }
    CloseRequest();
    return size;
}

int CHttpDownload::FailAttempt(FileHandle& file, LPCWSTR tempPath, unsigned start) {
    file.Reset();
    CloseRequest();
    if (start == 0) DeleteFileW(tempPath);
    return kFailed;
}

int CHttpDownload::TransferFile() {
    WCHAR tempPath[MAX_PATH];
    swprintf(tempPath, MAX_PATH, L"%lstmp", m_targetPath);
    CreateFoldersAlong(tempPath);
    {
        FileHandle probe(CreateFileW(tempPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, NULL));
        if (!probe.IsValid()) return kFailed;
    }
    FileHandle file(CreateFileW(tempPath, FILE_APPEND_DATA, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsValid()) return kFailed;
    unsigned start = GetFileSize(file.Get(), NULL);
    m_bytesDone = m_received = m_total = start;

    unsigned size = QueryRemoteSize(m_url);
    if (size == 0) {
        WCHAR renamed[280];
        swprintf(renamed, 280, L"%ls.rename", m_url);
        size = wcslen(renamed) < 260 ? QueryRemoteSize(renamed) : 0;
        if (size == 0) {
            m_total = 0;
            return FailAttempt(file, tempPath, start);
        }
        lstrcpynW(m_url, renamed, 280);
    }

    if (start == size) {
        file.Reset();
        DeleteFileW(m_targetPath);
        return MoveFileW(tempPath, m_targetPath) ? kDone : kFailed;
    }

    HINTERNET request = OpenRequest(m_url, start);
    if (request == NULL) return FailAttempt(file, tempPath, start);

    bool answered401 = false, answered407 = false;
    for (;;) {
        DWORD status = QueryStatus(request);
        if (status == HTTP_STATUS_OK || status == HTTP_STATUS_PARTIAL_CONTENT) break;
        if (status == HTTP_STATUS_DENIED && !answered401) {
            answered401 = true;
            if (!AnswerChallenge(request, status)) return FailAttempt(file, tempPath, start);
            continue;
        }
        if (status == HTTP_STATUS_DENIED) {
            file.Reset();  // a refused login keeps what was already fetched
            CloseRequest();
            return kFailed;
        }
        if (status == HTTP_STATUS_PROXY_AUTH_REQ && !answered407) {
            answered407 = true;
            if (!AnswerChallenge(request, status)) return FailAttempt(file, tempPath, start);
            continue;
        }
        if (status == HTTP_STATUS_NOT_FOUND) m_got404 = true;
        if (status == 416) {
            // The partial file is longer than what the server has now: it is stale, not done.
            file.Reset();
            CloseRequest();
            DeleteFileW(tempPath);
            return kFailed;
        }
        return FailAttempt(file, tempPath, start);
    }

    if (start > 0 && m_lastStatus == HTTP_STATUS_OK) {
        // The server ignored the range and sends the whole file: start the file over rather
        // than append a second copy to the part already here.
        file.Reset();  // closed before it is opened again: it is not shared
        file.Reset(CreateFileW(tempPath, FILE_APPEND_DATA, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL));
        if (!file.IsValid()) return FailAttempt(file, tempPath, 0);
        start = 0;
        m_bytesDone = m_received = 0;
    }
    ResetEvent(m_context->event);
    DWORD length = ContentLength(request);
    m_contentLength = length;
    m_total = start + length;
    if (length == 0) return FailAttempt(file, tempPath, start);

    const DownloadEngineTimings& t = DownloadTimings();
    while (!IsTaskStopped(m_taskId)) {
        HttpRequestContext* c = m_context;
        BeginOperation(c, false);
        if (!InternetReadFile(request, c->buffer, sizeof c->buffer, &c->bytesRead)) {
            if (GetLastError() != ERROR_IO_PENDING) {
                EndedAtOnce(c);
                return FailAttempt(file, tempPath, start);
            }
            if (!WaitPending(t.readWaitMs)) return FailAttempt(file, tempPath, start);
        } else {
            EndedAtOnce(c);
        }
        DWORD count = c->bytesRead;
        if (count == 0) {
            file.Reset();
            break;
        }
        m_bytesDone += count;
        m_received += count;
        m_dataFlowed = true;
        m_lastDataTick = GetTickCount();
        ReportProgress(count);
        DWORD written = 0;
        if (!WriteFile(file.Get(), c->buffer, count, &written, NULL) || written != count) {
            return FailAttempt(file, tempPath, start);
        }
        if (t.chunkPauseMs) Sleep(t.chunkPauseMs);
    }
    CloseRequest();
    file.Reset();
    if (IsTaskStopped(m_taskId)) return kStopped;  // the partial file stays for a later resume
    if (m_received < m_total) {
        DeleteFileW(m_targetPath);
        return kFailed;  // the connection ended early; resume on the next attempt
    }
    DeleteFileW(m_targetPath);
    if (!MoveFileW(tempPath, m_targetPath)) return kFailed;
    if (m_callback) m_callback(m_taskId, 0, 100.0, m_total);
    return kDone;
}

void CHttpDownload::ReportProgress(unsigned count) {
    m_bytesSinceReport += count;
    if (m_bytesSinceReport < m_reportStep) return;
    EnterCriticalSection(&m_lock);
    double percent = m_total ? (double)m_bytesDone / (double)m_total * 100.0 : 0.0;
    m_percent = (int)percent;
    if (percent < 100.0 && m_callback) m_callback(m_taskId, 0, percent, m_total);
    LeaveCriticalSection(&m_lock);
    m_bytesSinceReport = 0;
}

DWORD WINAPI CHttpDownload::TransferThreadProc(LPVOID self) {
    ((CHttpDownload*)self)->TransferThread();
    return 0;
}

void CHttpDownload::TransferThread() {
    const DownloadEngineTimings& t = DownloadTimings();
    int attempts = 0;
    for (;;) {
        if (WaitForSingleObject(m_stopEvent, 10) == WAIT_OBJECT_0) break;
        int r = TransferFile();
        if (r == kStopped) break;
        if (r == kDone) {
            m_done = 1;
            if (m_callback) m_callback(m_taskId, 0, 100.0, m_received);
            break;
        }
        if (m_lastStatus == 400 || m_lastStatus == 404 || m_lastStatus == 414) {
            r = TransferFile();
            m_done = r == kDone;
            if (m_callback && r != kStopped) {
                if (m_done) m_callback(m_taskId, 0, 100.0, m_received);
                else m_callback(m_taskId, -1, 0.0, m_received);
            }
            break;
        }
        ++attempts;
        if (attempts <= t.maxAttempts && !m_got404) continue;
        if (m_dataFlowed && GetTickCount() - m_lastDataTick <= (DWORD)(10 * m_timeout)) continue;
        m_done = 0;
        m_got404 = false;
        break;
    }
    if (m_doneEvent) SetEvent(m_doneEvent);
    m_running = 0;
}
