// One URL into one file over WinINet, on a transfer thread of its own.
#pragma once

#include <windows.h>
#include <wininet.h>

#include "DownloadEngine.h"
#include "FileHandle.h"

// What one request shares with WinINet's completion callback (defined with the transfer).
struct HttpRequestContext;

class CHttpDownload {
public:
    CHttpDownload();
    virtual ~CHttpDownload();

    void Init(LPCWSTR url, LPCWSTR targetPath, HANDLE doneEvent, DownloadCallback callback,
              int taskId, int timeout);
    int Start();
    void Close();
    int IsDone() const { return m_done; }
    unsigned GetTotal() const { return m_total; }
    unsigned GetReceived() const { return m_received; }

private:
    enum TransferResult { kFailed = 0, kDone = 1, kStopped = 2 };

    BOOL OpenInternet();
    HINTERNET OpenRequest(LPCWSTR url, DWORD startOffset);
    DWORD QueryStatus(HINTERNET request);
    BOOL AnswerChallenge(HINTERNET request, DWORD status);
    BOOL WaitPending(DWORD ms);
    void CloseRequest();
    unsigned QueryRemoteSize(LPCWSTR url);
    int TransferFile();
    void ReportProgress(unsigned count);
    // Closes the file and the request; the temporary file goes unless it held data before the
    // attempt (start > 0).
    int FailAttempt(FileHandle& file, LPCWSTR tempPath, unsigned start);
    void TransferThread();
    static DWORD WINAPI TransferThreadProc(LPVOID self);
    static void CALLBACK RequestStatusCallback(HINTERNET, DWORD_PTR context, DWORD status,
                                               LPVOID info, DWORD infoLength);

    int m_timeout = 60;
    int m_taskId = 0;
    DWORD m_threadId = 0;
    DownloadCallback m_callback = NULL;
    HINTERNET m_internet = NULL;
    HINTERNET m_request = NULL;
    HANDLE m_thread = NULL;
    HANDLE m_stopEvent = NULL;
    HANDLE m_doneEvent = NULL;
    volatile LONG m_running = 0;
    volatile LONG m_done = 0;
    WCHAR m_url[280] = {};
    WCHAR m_targetPath[260] = {};
    WCHAR m_password[32] = {};
    WCHAR m_userName[32] = {};
    int m_percent = 0;
    unsigned m_received = 0;
    unsigned m_bytesSinceReport = 0;
    unsigned m_bytesDone = 0;
    unsigned m_contentLength = 0;
    unsigned m_reportStep = 0;
    unsigned m_total = 0;
    int m_lastStatus = 200;
    CRITICAL_SECTION m_lock;

    // Per transfer, so that parallel tasks cannot stop each other's retries.
    bool m_got404 = false;
    bool m_dataFlowed = false;
    DWORD m_lastDataTick = 0;

    // The current request's context, on the heap: an operation whose wait timed out still
    // completes later, into memory that must stay valid after this object has moved on or gone.
    HttpRequestContext* m_context = NULL;
};
