// One URL into one local file over asynchronous WinINet, on a transfer thread of its own:
// resume by byte range from "<target>tmp" (only while the remote file is the one the
// temporary file was started from), up to four attempts, progress through the
// DownloadNotifyProc, the final move of the temporary file to the target name.
#pragma once
#include <windows.h>
#include <wininet.h>
#include <cstdio>
#include <string>
#include "Zarvil.h"
#include "AsyncWait.h"
#include "LibraryState.h"
#include "ResumeValidators.h"

namespace zarvil {

class CHttpDownload {
public:
    CHttpDownload();
    virtual ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    void SetProxyInfo(const char* host, WORD port, const char* user, const char* password);
    // The exports' proxy text, without credentials; NULL keeps the system's Internet settings.
    void SetProxyText(const char* proxy);
    void SetTask(const char* url, const char* localPath, HANDLE endEvent, DownloadNotifyProc callback,
                 DWORD taskId, int timeout);
    BOOL Start();
    void Reset();
    int GetStatus() const { return m_nStatus; }
    BOOL GetSucceeded() const { return m_bSucceeded; }

    DWORD BytesDone();
    // Bytes that came over the network since Start; unlike the bytes done it never falls
    // back when an attempt starts the file again, so the speed reporter counts from it.
    DWORD BytesReceived();
    DWORD TaskId() const { return m_dwTaskId; }
    DownloadNotifyProc Callback() const { return m_pfnCallback; }

    // The size of the remote file from a size request (GetDownloadFileSize); 0 on any failure.
    DWORD QueryRemoteSize(const char* url);

private:
    enum Outcome { kFailed = 0, kComplete = 1, kStopped = 2, kMoreToFetch = 3 };
    struct Attempt;

    HINTERNET OpenSession();
    BOOL OpenInternet();
    // The total size of the remote file (0 on failure) and the validators of its answer.
    DWORD QueryFileSize(ResumeValidators* validators);
    int TransferFile();
    int FetchRange(Attempt& a);
    bool StartOver(Attempt& a);
    int Fail(Attempt& a);
    bool Complete(Attempt& a);
    static unsigned __stdcall TransferThreadProc(void* self);
    void TransferThread();
    void ReportProgress();
    void Notify(int event, double value, DWORD extra);

    HINTERNET OpenRange(HINTERNET session, long from, const std::string& extraHeaders, bool* waited);
    int AnswerStatus(DWORD* status);
    int Authenticate(DWORD status, bool* proxyTried, bool* serverTried);
    bool Resend();
    bool QueryStatus(DWORD* status);
    bool QueryContentLength(DWORD* length);
    bool QueryContentRange(DWORD* first, DWORD* last, DWORD* total);
    bool ReadChunk(DWORD* got);
    void CloseRequest();
    void SetOption(DWORD option, const char* text);

    DWORD m_dwTaskId = 0;
    DWORD m_dwThreadId = 0;
    DownloadNotifyProc m_pfnCallback = nullptr;
    InternetHandle m_hInternet;
    InternetHandle m_hRequest;
    HANDLE m_hThread = NULL;
    HANDLE m_hStopEvent = NULL;
    HANDLE m_hEndEvent = NULL;
    volatile LONG m_bRunning = 0;
    BOOL m_bSucceeded = FALSE;
    char m_szUrl[MAX_PATH] = {0};
    char m_szLocalPath[MAX_PATH] = {0};
    char m_szPassword[32] = {0};
    char m_szUserName[32] = {0};
    DWORD m_dwBytesDone = 0;
    DWORD m_dwExpectedTotal = 0;
    CriticalSection m_lock;
    int m_nStatus = 0;

    // Beyond the fields above: the proxy the caller asked for, the per-request wait record,
    // the last per-mille reported, the event the thread sets as its very last act, and the
    // bytes received over the network.
    char m_szProxyHost[MAX_PATH] = {0};
    WORD m_wProxyPort = 0;
    AsyncWait m_wait;
    int m_nLastPermille = -1;
    HANDLE m_hExited = NULL;
    int m_nTimeout = 0;
    DWORD m_dwBytesReceived = 0;
};

}  // namespace zarvil
