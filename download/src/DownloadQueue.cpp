/*
 * Carries a download from the caller's thread to a thread of its own and sees it through to the
 * end. Add puts the request in the pending list and wakes the dispatcher, which it starts on first
 * use. The dispatcher gives an item its own thread, and that thread waits for a transfer slot
 * before it runs the worker. The item and its task record are freed by the task thread, or by the
 * dispatcher when no thread could be created.
 */
#include "DownloadQueue.h"
#include <mbstring.h>
#include <process.h>
#include <cstring>
#include <string>
#include "HttpDownload.h"

namespace zarvil {

QueueTiming& Timing() {
    static QueueTiming timing;
    return timing;
}

// Allocated once and not deleted, so no static destructor takes the queue away from a thread still
// using it.
DownloadQueue& DownloadQueue::Get() {
    static DownloadQueue* queue = new DownloadQueue;
    return *queue;
}

// Auto reset: a SetEvent that comes between the dispatcher's look at an empty list and its wait is
// remembered, so the new item is not missed.
DownloadQueue::DownloadQueue() : wake_(CreateEventA(NULL, FALSE, FALSE, NULL)) {}

// Sees only items the dispatcher has not taken yet; a URL already being transferred is queued
// again. Letter case is ignored.
bool DownloadQueue::FindPending(const char* url, DWORD* taskId) {
    Lock lock(queueLock_);
    for (const tagQUEUEITEM& item : pending_) {
        if (_mbsicmp((const unsigned char*)item.szUrl, (const unsigned char*)url) == 0) {
            *taskId = item.dwTaskId;
            return true;
        }
    }
    return false;
}

DWORD DownloadQueue::Add(const char* url, const char* folder, const char* fileName, DownloadNotifyProc callback,
                         const char* proxy) {
    DWORD existing = 0;
    if (FindPending(url, &existing)) return existing;

    tagDOWNLOADTASK* task = new tagDOWNLOADTASK();
    lstrcpynA(task->szUrl, url, MAX_PATH);
    lstrcpynA(task->szFolder, folder, MAX_PATH);
    // Steps back one whole character, so a trail byte equal to a backslash is not taken for a
    // separator. DownloadToFile has checked that folder, one separator and file name fit MAX_PATH
    // together.
    const unsigned char* last = _mbsdec((const unsigned char*)task->szFolder,
                                        (const unsigned char*)task->szFolder + strlen(task->szFolder));
    if (!last || (*last != '\\' && *last != '/')) lstrcatA(task->szFolder, "\\");
    lstrcpynA(task->szFileName, fileName, MAX_PATH);
    task->nTimeout = timeout_;

    Sleep(Timing().callerPauseMs);
    tagQUEUEITEM item = {};
    lstrcpynA(item.szUrl, url, MAX_PATH);
    item.dwTaskId = LibraryState::Get().NewTaskId();
    item.pTask = task;
    item.pfnCallback = callback;
    if (proxy) {
        item.bProxy = 1;
        // lstrcpyn stops short of a split double-byte character.
        lstrcpynA(item.szProxy, proxy, MAX_PATH);
    }
    // Must precede the push: once the item is in the list, its thread may run and call EndLiveTask
    // at any moment.
    LibraryState::Get().AddLiveTask(item.dwTaskId);
    {
        Lock lock(queueLock_);
        pending_.push_back(item);
    }
    StartDispatcher();
    SetEvent(wake_);
    return item.dwTaskId;
}

void DownloadQueue::StartDispatcher() {
    if (started_) return;
    Lock lock(startLock_);
    if (started_) return;
    // Created before the dispatcher, because the task threads it starts wait on this handle.
    semaphore_ = CreateSemaphoreA(NULL, 10, 10, NULL);
    LibraryState::Get().EnterThread();
    HANDLE thread = (HANDLE)_beginthreadex(NULL, 0, DispatcherProc, this, 0, NULL);
    if (!thread) {
        LibraryState::Get().LeaveThread();
        return;  // the next call tries again
    }
    CloseHandle(thread);
    started_ = 1;
}

void DownloadQueue::Shutdown() {
    run_ = 0;
    SetEvent(wake_);
}

unsigned __stdcall DownloadQueue::DispatcherProc(void* self) {
    ((DownloadQueue*)self)->Dispatch();
    LibraryState::Get().LeaveThread();
    return 0;
}

void DownloadQueue::Dispatch() {
    HANDLE stopAll = LibraryState::Get().StopAllEvent();
    while (run_) {
        tagQUEUEITEM* item = nullptr;
        {
            Lock lock(queueLock_);
            if (!pending_.empty()) {
                // Copied to the heap because the item outlives this loop pass: the task thread
                // receives the pointer and deletes it.
                item = new tagQUEUEITEM(pending_.front());
                pending_.pop_front();
            }
        }
        if (!item) {
            HANDLE waits[2] = {wake_, stopAll};
            WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            continue;
        }
        DWORD taskId = item->dwTaskId;
        if (observer_) observer_(taskId, GetTickCount());
        LibraryState::Get().EnterThread();
        HANDLE thread = (HANDLE)_beginthreadex(NULL, 0, TaskThreadProc, item, 0, NULL);
        if (thread) {
            CloseHandle(thread);
        } else {
            LibraryState::Get().LeaveThread();
            // Nothing will run it; its stop requests must still be answered.
            LibraryState::Get().EndLiveTask(item->dwTaskId);
            if (item->pfnCallback) {
                item->pfnCallback(item->dwTaskId, DL_EVENT_ATTEMPT_FAILED, 0.0, DL_STATUS_NO_THREAD);
                item->pfnCallback(item->dwTaskId, DL_EVENT_NOT_STARTED, 0.0, 0);
            }
            delete item->pTask;
            delete item;
        }
        // Spaces out thread starts, not transfers. With 12 items queued and long downloads, 12
        // threads start, and the last two block in RunTask until a slot is free.
        WaitForSingleObject(stopAll, Timing().dispatchGapMs);
    }
}

unsigned __stdcall DownloadQueue::TaskThreadProc(void* item) {
    DownloadQueue::Get().RunTask((tagQUEUEITEM*)item);
    LibraryState::Get().LeaveThread();
    return 0;
}

void DownloadQueue::RunTask(tagQUEUEITEM* item) {
    HANDLE waits[2] = {semaphore_, LibraryState::Get().StopAllEvent()};
    // When stop-all ends the wait no slot was taken, so none is released; the task is still ended
    // and freed below, without a callback.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        LONG now = InterlockedIncrement(&running_);
        // Raises the maximum without a lock. If threads with 4 and 5 both read 3 and 5 is stored
        // first, the exchange for 4 fails, 5 is read back and the loop ends.
        for (LONG most = mostRunning_; now > most; most = mostRunning_)
            InterlockedCompareExchange(&mostRunning_, now, most);
        int status = 0;
        DownloadWorker(item->pTask, item->pfnCallback, item->dwTaskId, item->bProxy ? item->szProxy : NULL, &status);
        InterlockedDecrement(&running_);
        ReleaseSemaphore(semaphore_, 1, NULL);
    }
    LibraryState::Get().EndLiveTask(item->dwTaskId);
    delete item->pTask;
    delete item;
}

namespace {

struct SpeedReporterArgs {
    CHttpDownload* transfer;
    HANDLE endEvent;
    HANDLE exited;
};

unsigned __stdcall SpeedReporter(void* p) {
    SpeedReporterArgs* args = (SpeedReporterArgs*)p;
    CHttpDownload* transfer = args->transfer;
    DownloadNotifyProc callback = transfer->Callback();
    DWORD last = transfer->BytesReceived();
    int wakeups = 0, sinceReport = 0;
    DWORD period = Timing().speedPeriodMs;
    while (WaitForSingleObject(args->endEvent, period) == WAIT_TIMEOUT) {
        ++wakeups;
        ++sinceReport;
        // Reports at wake-ups 1 to 5, then at 10, 15 and so on.
        if (wakeups > 5 && wakeups % 5 != 0) continue;
        DWORD now = transfer->BytesReceived();
        // Bytes per second since the last report: 1,000,000 bytes over 5 periods of 1000 ms give
        // 200,000. The 64-bit product is needed because 32 bits overflow above about 4.2 MB.
        DWORD rate = (DWORD)((unsigned long long)(now - last) * 1000 / ((unsigned long long)sinceReport * period));
        last = now;
        sinceReport = 0;
        if (callback) callback(transfer->TaskId(), DL_EVENT_SPEED, (double)rate, 0);
    }
    // Last use of args, which lies on the worker's stack and may vanish once this event is set.
    SetEvent(args->exited);
    LibraryState::Get().LeaveThread();
    return 0;
}

}  // namespace

int DownloadWorker(tagDOWNLOADTASK* task, DownloadNotifyProc callback, DWORD taskId, const char* proxy,
                   int* status) {
    CHttpDownload transfer;
    transfer.SetProxyText(proxy);
    if (!task) return 11;

    char localPath[MAX_PATH];
    lstrcpynA(localPath, task->szFolder, MAX_PATH);
    lstrcpynA(localPath + strlen(localPath), task->szFileName, MAX_PATH - (int)strlen(localPath));
    LibraryState& state = LibraryState::Get();
    if (!state.ClaimTarget(localPath)) {
        // The library is being unloaded while another transfer writes this target.
        if (status) *status = DL_STATUS_NONE;
        return 13;
    }

    // Manual reset, because the worker and the speed reporter both wait on it; auto reset would
    // release only one of them.
    HANDLE endEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    transfer.SetTask(task->szUrl, localPath, endEvent, callback, taskId, task->nTimeout);
    int result = 0;
    // No transfer thread exists after a failed start, so the failure events are sent from here.
    if (!transfer.Start()) {
        if (callback) {
            callback(taskId, DL_EVENT_ATTEMPT_FAILED, 0.0, transfer.GetStatus());
            callback(taskId, DL_EVENT_NOT_STARTED, 0.0, 0);
        }
        if (status) *status = transfer.GetStatus();
        result = 13;
    } else {
        SpeedReporterArgs args = {&transfer, endEvent, CreateEventA(NULL, TRUE, FALSE, NULL)};
        state.EnterThread();
        HANDLE reporter = (HANDLE)_beginthreadex(NULL, 0, SpeedReporter, &args, 0, NULL);
        if (!reporter) state.LeaveThread();
        WaitForSingleObject(endEvent, INFINITE);
        transfer.Reset();
        if (reporter) {
            WaitForSingleObject(args.exited, INFINITE);
            CloseHandle(reporter);
        }
        CloseHandle(args.exited);
        // Reset has waited for the transfer thread and clears only the byte counts, so the result
        // and status read here are final.
        if (!transfer.GetSucceeded()) {
            if (status) *status = transfer.GetStatus();
            result = 13;
        }
    }
    CloseHandle(endEvent);
    state.ReleaseTarget(localPath);
    return result;
}

}  // namespace zarvil
