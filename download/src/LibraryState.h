// Process-wide state shared by the queue, the exports and every transfer: the cancelled ids,
// the stop requests, the stop-all flag, the last library error, the live task ids, the
// targets being written and the count of library threads still running.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <set>

namespace zarvil {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter() { EnterCriticalSection(&cs_); }
    void Leave() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

class Lock {
public:
    explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~Lock() { cs_.Leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& cs_;
};

struct tagSTOPREQUEST {
    DWORD dwTaskId;
    HANDLE hEvent;
};

class LibraryState {
public:
    // Never destroyed: library threads may still look at it while the process ends.
    static LibraryState& Get();

    void SetError(int error) { error_ = error; }
    int Error() const { return error_; }

    bool StopAll() const { return stopAll_ != 0; }
    void SetStopAll();
    // Manual-reset event that is set together with the stop-all flag, so that waits end early.
    HANDLE StopAllEvent() const { return stopAllEvent_; }

    void Cancel(DWORD taskId);
    bool IsCancelled(DWORD taskId);

    enum StopAdd { kStopAlreadyPending, kStopAdded, kStopNothingToStop };
    // Adds {id, event} unless a stop for the id is pending; a task id that is neither queued
    // nor running has nothing to acknowledge the stop, so it is not added.
    StopAdd AddStopRequest(DWORD taskId, HANDLE event);
    bool FindStopRequest(DWORD taskId, HANDLE* event);
    bool HasStopRequest(DWORD taskId);
    void RemoveStopRequest(DWORD taskId);

    // Task ids from the tick count, unique in the process, never 0 or 0xFFFFFFFF.
    DWORD NewTaskId();
    void AddLiveTask(DWORD taskId);
    // The task has ended: it forgets the id and answers every stop request still waiting for it.
    void EndLiveTask(DWORD taskId);
    bool IsLiveTask(DWORD taskId);

    // One transfer at a time per local target, so that two tasks never append to one
    // temporary file. Returns false when the stop-all flag ended the wait.
    bool ClaimTarget(const std::string& path);
    void ReleaseTarget(const std::string& path);

    // Threads running library code; WaitIdle waits (without pumping messages) until none is left.
    void EnterThread();
    void LeaveThread();
    bool WaitIdle(DWORD ms);

private:
    LibraryState();
    static std::string Key(const std::string& path);

    volatile LONG error_ = 0;
    volatile LONG stopAll_ = 0;
    HANDLE stopAllEvent_;
    CriticalSection stopLock_;
    std::vector<DWORD> cancelled_;
    std::vector<tagSTOPREQUEST> stopRequests_;
    std::set<DWORD> live_;
    CriticalSection idLock_;
    DWORD lastId_ = 0;
    CriticalSection targetLock_;
    std::set<std::string> targets_;
    HANDLE targetReleased_;
    volatile LONG threads_ = 0;
};

// The engine's queries of the shared lists.
bool IsTaskCancelled(DWORD taskId);
bool FindStopRequest(DWORD taskId, HANDLE* event);

}  // namespace zarvil
