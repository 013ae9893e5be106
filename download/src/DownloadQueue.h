// The queue of DownloadToFile: a pending list taken by one dispatcher thread, a task thread
// per dispatched download, at most ten transfers at once (a counting semaphore), and the
// download worker that runs one transfer with its speed reporter beside it.
#pragma once
#include <windows.h>
#include <deque>
#include "Zarvil.h"
#include "LibraryState.h"

namespace zarvil {

struct tagDOWNLOADTASK {
    char szUrl[MAX_PATH];
    char szFolder[MAX_PATH];  // always ends in a backslash or slash
    char szFileName[MAX_PATH];
    int nTimeout;
};

struct tagQUEUEITEM {
    char szUrl[MAX_PATH];
    DWORD dwTaskId;
    tagDOWNLOADTASK* pTask;
    DownloadNotifyProc pfnCallback;
    BYTE bProxy;
    char szProxy[MAX_PATH];
};

// Pauses of the queue. Tests shorten them; the defaults are the product's.
struct QueueTiming {
    DWORD callerPauseMs = 100;    // DownloadToFile's pause before taking the tick count
    DWORD dispatchGapMs = 500;    // between two tasks taken by the dispatcher
    DWORD speedPeriodMs = 1000;   // between two wake-ups of the speed reporter
};
QueueTiming& Timing();

class DownloadQueue {
public:
    static DownloadQueue& Get();

    // DownloadToFile once its arguments are known to be valid: the id of the queued task, or
    // of the pending task with the same URL.
    DWORD Add(const char* url, const char* folder, const char* fileName, DownloadNotifyProc callback,
              const char* proxy);
    // The library is going away: take nothing more.
    void Shutdown();

    int TimeoutSetting() const { return timeout_; }
    void SetTimeoutSetting(int timeout) { timeout_ = timeout; }

    // What tests look at: how many workers hold a transfer slot now, and the most ever seen.
    LONG RunningTransfers() const { return running_; }
    LONG MostRunningTransfers() const { return mostRunning_; }
    // Called on the dispatcher thread with the tick count whenever it hands a task on.
    typedef void (*DispatchObserver)(DWORD taskId, DWORD tick);
    void SetDispatchObserver(DispatchObserver observer) { observer_ = observer; }

private:
    DownloadQueue();
    bool FindPending(const char* url, DWORD* taskId);
    void StartDispatcher();
    static unsigned __stdcall DispatcherProc(void*);
    static unsigned __stdcall TaskThreadProc(void* item);
    void Dispatch();
    void RunTask(tagQUEUEITEM* item);

    CriticalSection queueLock_;
    std::deque<tagQUEUEITEM> pending_;
    CriticalSection startLock_;
    volatile LONG started_ = 0;
    volatile LONG run_ = 1;
    HANDLE semaphore_ = NULL;
    HANDLE wake_;
    volatile int timeout_ = 60;
    volatile LONG running_ = 0;
    volatile LONG mostRunning_ = 0;
    DispatchObserver observer_ = nullptr;
};

// Runs one download on the calling thread (queued tasks and SimpleDownloadUrlFile).
// 0 success, 13 failure (*status holds the transfer's status), 11 no task record.
int DownloadWorker(tagDOWNLOADTASK* task, DownloadNotifyProc callback, DWORD taskId, const char* proxy,
                   int* status);

}  // namespace zarvil
