/*
 * Queues downloads and runs each on its own thread, at most 20 transferring together.
 * AddDownloadTask stores an entry and starts a dispatcher, which empties the queue and gives each
 * entry to a task thread. That thread waits for a slot, runs the transfer, reports through the
 * callback and the end hook, then frees the entry. One lock guards the queue, the stopped ids, the
 * last id and the hook; the running and peak counts are updated by interlocked operations.
 */
#include "DownloadEngine.h"

#include <list>
#include <vector>

#include "FileHandle.h"
#include "HttpDownload.h"

namespace {

struct QueueEntry {
    WCHAR url[260];
    DWORD taskId;
    DownloadTaskInfo record;
    DownloadCallback callback;
};

// Process-wide queue state; the lock outlives every thread that uses it.
struct EngineState {
    CRITICAL_SECTION lock;
    std::list<QueueEntry> pending;
    std::vector<DWORD> stopped;
    HANDLE slots = NULL;
    DWORD lastTaskId = 0;
    DownloadTaskEndHook endHook = NULL;
    volatile LONG running = 0;
    volatile LONG peak = 0;
    EngineState() { InitializeCriticalSection(&lock); }
};

EngineState& Engine() {
    static EngineState* state = new EngineState;  // never freed: task threads may outlive main
    return *state;
}

class Lock {
public:
    Lock() { EnterCriticalSection(&Engine().lock); }
    ~Lock() { LeaveCriticalSection(&Engine().lock); }
};

int DownloadWorker(const DownloadTaskInfo& record, DWORD taskId, DownloadCallback callback) {
    int result;
    {
        CHttpDownload transfer;
        KernelHandle done(CreateEventW(NULL, TRUE, FALSE, NULL));
        WCHAR target[520];
        // Both parts fit: AddDownloadTask keeps folder and name to 259 characters each, which with
        // the terminator makes 519 of the 520.
        lstrcpynW(target, record.folder, 260);
        lstrcatW(target, record.fileName);
        transfer.Init(record.url, target, done.Get(), callback, (int)taskId, record.timeout);
        if (!transfer.Start()) {
            if (callback) callback(taskId, -1, -1.0, transfer.GetTotal());
            result = 13;
        } else {
            WaitForSingleObject(done.Get(), INFINITE);
            bool ok = transfer.IsDone() != 0;
            unsigned total = transfer.GetTotal();
            transfer.Close();
            // A stopped task is never reported done: its file is not complete.
            bool stopped = IsTaskStopped(taskId) != 0;
            // A stopped task ends with result 13 and gets no closing callback here; the hook still
            // learns of it.
            if (ok && !stopped) {
                if (callback) callback(taskId, 0, 100.0, total);
                result = 0;
            } else {
                if (callback && !stopped) callback(taskId, -1, 0.0, total);
                result = 13;
            }
        }
    }
    DownloadTaskEndHook hook;
    {
        // The hook is copied under the lock and called outside it, so a slow hook does not hold up
        // the queue.
        Lock lock;
        hook = Engine().endHook;
    }
    if (hook) hook(taskId, result);
    return result;
}

DWORD WINAPI TaskThread(LPVOID param) {
    QueueEntry* entry = (QueueEntry*)param;
    EngineState& s = Engine();
    // The slot is awaited on the task's own thread, so 20 busy slots block neither the dispatcher
    // nor the caller.
    WaitForSingleObject(s.slots, INFINITE);
    LONG now = InterlockedIncrement(&s.running);
    // Raises peak to now unless it is already as high. With now 5 and a read of 3, another thread
    // storing 6 makes the exchange fail; the loop reads 6 and ends.
    LONG peak = s.peak;
    while (now > peak && InterlockedCompareExchange(&s.peak, now, peak) != peak) peak = s.peak;
    DownloadWorker(entry->record, entry->taskId, entry->callback);
    InterlockedDecrement(&s.running);
    ReleaseSemaphore(s.slots, 1, NULL);
    delete entry;
    return 0;
}

DWORD WINAPI QueueDispatcher(LPVOID) {
    for (;;) {
        QueueEntry* entry;
        {
            // The empty check and the pop share one lock because each AddDownloadTask starts a
            // dispatcher and several may drain the queue together; no entry goes to two of them.
            Lock lock;
            if (Engine().pending.empty()) break;
            entry = new QueueEntry(Engine().pending.front());
            Engine().pending.pop_front();
        }
        HANDLE t = CreateThread(NULL, 0, &TaskThread, entry, 0, NULL);
        if (t) CloseHandle(t);
        else delete entry;
        Sleep(DownloadTimings().dispatchGapMs);
    }
    return 0;
}

bool IsEmpty(LPCWSTR s) { return s == NULL || *s == 0; }

}  // namespace

DownloadEngineTimings& DownloadTimings() {
    static DownloadEngineTimings timings;
    return timings;
}

DWORD AddDownloadTask(LPCWSTR url, LPCWSTR folder, LPCWSTR fileName, DownloadCallback callback) {
    if (IsEmpty(url) || IsEmpty(folder) || IsEmpty(fileName)) return 0;
    // Leaves room for the terminator in the 260-character fields. The folder gets one character
    // less, for the slash that may be added: 258 + 1 + 1 = 260.
    if (lstrlenW(url) >= 260 || lstrlenW(folder) >= 259 || lstrlenW(fileName) >= 260) return 0;
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder, NULL);

    QueueEntry entry = {};
    lstrcpynW(entry.url, url, 260);
    DownloadTaskInfo& r = entry.record;
    lstrcpynW(r.url, url, 260);
    lstrcpynW(r.folder, folder, 260);
    int n = lstrlenW(r.folder);
    if (r.folder[n - 1] != L'\\' && r.folder[n - 1] != L'/') lstrcatW(r.folder, L"\\");
    lstrcpynW(r.fileName, fileName, 260);
    r.timeout = DownloadTimings().taskTimeout;
    entry.callback = callback;

    Sleep(DownloadTimings().taskIdPauseMs);
    EngineState& s = Engine();
    {
        Lock lock;
        // Ticks can repeat within one tick's length; ids must not, or a stop hits two tasks.
        DWORD id = GetTickCount();
        // If the last id was 5000 and the tick count is still 5000, the new id is 5001. 0 is
        // passed over because it tells the caller the task was refused.
        if (id <= s.lastTaskId) id = s.lastTaskId + 1;
        if (id == 0) id = 1;
        s.lastTaskId = id;
        entry.taskId = id;
        s.pending.push_back(entry);
        // One semaphore for the life of the process: a new one per call would let a second
        // batch of 20 run beside the first.
        if (s.slots == NULL) s.slots = CreateSemaphoreW(NULL, 20, 20, NULL);
    }
    HANDLE dispatcher = CreateThread(NULL, 0, &QueueDispatcher, NULL, 0, NULL);
    if (dispatcher) CloseHandle(dispatcher);
    return entry.taskId;
}

// Only records the id and returns at once; the worker finds out through IsTaskStopped. The id
// stays in the list, so the check after the transfer still sees it.
int StopDownloadTask(DWORD taskId) {
    Lock lock;
    Engine().stopped.push_back(taskId);
    return 1;
}

int IsTaskStopped(DWORD taskId) {
    Lock lock;
    for (DWORD id : Engine().stopped) {
        if (id == taskId) return 1;
    }
    return 0;
}

void SetDownloadTaskEndHook(DownloadTaskEndHook hook) {
    Lock lock;
    Engine().endHook = hook;
}

LONG DownloadPeakRunning() { return Engine().peak; }
