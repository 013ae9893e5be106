#include "HttpDownload.h"

#include <stdio.h>
#include <wchar.h>

#include "DownloadEngine.h"

namespace {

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
    if (m_context.event) CloseHandle(m_context.event);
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
    if (m_context.event == NULL) m_context.event = CreateEventW(NULL, FALSE, FALSE, NULL);
    if (m_context.event == NULL || !OpenInternet()) {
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

void CALLBACK CHttpDownload::RequestStatusCallback(HINTERNET, DWORD_PTR context, DWORD status,
                                                   LPVOID info, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || context == 0 || info == NULL) return;
    const INTERNET_ASYNC_RESULT* r = (const INTERNET_ASYNC_RESULT*)info;
    if (r->dwError >= 12000) return;
    RequestContext* c = (RequestContext*)context;
    c->result = r->dwResult;
    SetEvent(c->event);
}

BOOL CHttpDownload::WaitPending(DWORD ms) {
    return WaitForSingleObject(m_context.event, ms) == WAIT_OBJECT_0 && m_context.result != 0;
}

HINTERNET CHttpDownload::OpenRequest(LPCWSTR url, DWORD startOffset) {
    CloseRequest();
    InternetSetStatusCallbackW(m_internet, &CHttpDownload::RequestStatusCallback);
    ResetEvent(m_context.event);
    m_context.result = 0;
    WCHAR headers[96];
    swprintf(headers, 96, L"Accept: */*\r\nRange: bytes=%ld-\r\n\r\n", (long)startOffset);
    HINTERNET h = InternetOpenUrlW(m_internet, url, headers, (DWORD)-1, kOpenFlags,
                                   (DWORD_PTR)&m_context);
    if (h == NULL && GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(m_context.event, DownloadTimings().openWaitMs) == WAIT_OBJECT_0) {
            h = (HINTERNET)m_context.result;
        }
    }
    m_request = h;
    return h;
}

void CHttpDownload::CloseRequest() {
    if (m_request) {
        InternetCloseHandle(m_request);
        m_request = NULL;
    }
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
    ResetEvent(m_context.event);
    m_context.result = 0;
    if (!HttpSendRequestW(request, NULL, 0, NULL, 0)) {
        if (GetLastError() != ERROR_IO_PENDING || !WaitPending(DownloadTimings().openWaitMs)) return FALSE;
    }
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
    ResetEvent(m_context.event);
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
    ResetEvent(m_context.event);
    DWORD length = ContentLength(request);
    m_contentLength = length;
    m_total = start + length;
    if (length == 0) return FailAttempt(file, tempPath, start);

    const DownloadEngineTimings& t = DownloadTimings();
    while (!IsTaskStopped(m_taskId)) {
        ResetEvent(m_context.event);
        m_context.result = 0;
        m_bytesRead = 0;
        if (!InternetReadFile(request, m_buffer, sizeof m_buffer, &m_bytesRead)) {
            if (GetLastError() != ERROR_IO_PENDING || !WaitPending(t.readWaitMs)) {
                return FailAttempt(file, tempPath, start);
            }
        }
        DWORD count = m_bytesRead;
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
        if (!WriteFile(file.Get(), m_buffer, count, &written, NULL) || written != count) {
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
