/*
 * Keeps the process-wide lists and flags that transfers consult, in one object reached through
 * Get. Separate locks guard the task lists (cancelled, live, stop requests), id creation and the
 * claimed targets, and no method holds two of them at once. A stop can be queued only for a task
 * already added as live, and the end of that task signals the stops still pending.
 */
#include "LibraryState.h"
#include <algorithm>
#include <mbstring.h>

namespace zarvil {

LibraryState& LibraryState::Get() {
    static LibraryState* state = new LibraryState;
    return *state;
}

LibraryState::LibraryState()
    : stopAllEvent_(CreateEventA(NULL, TRUE, FALSE, NULL)),
      targetReleased_(CreateEventA(NULL, TRUE, FALSE, NULL)) {}

void LibraryState::SetStopAll() {
    // The flag goes first, so a thread woken by the event already finds it set.
    stopAll_ = 1;
    SetEvent(stopAllEvent_);
}

void LibraryState::Cancel(DWORD taskId) {
    Lock lock(stopLock_);
    cancelled_.push_back(taskId);
}

bool LibraryState::IsCancelled(DWORD taskId) {
    Lock lock(stopLock_);
    return std::find(cancelled_.begin(), cancelled_.end(), taskId) != cancelled_.end();
}

LibraryState::StopAdd LibraryState::AddStopRequest(DWORD taskId, HANDLE event) {
    Lock lock(stopLock_);
    for (const tagSTOPREQUEST& r : stopRequests_)
        if (r.dwTaskId == taskId) return kStopAlreadyPending;
    // Checked under the lock that EndLiveTask also takes: a request is either added before the
    // task ends and then signalled, or refused.
    if (!live_.count(taskId)) return kStopNothingToStop;
    stopRequests_.push_back({taskId, event});
    return kStopAdded;
}

bool LibraryState::FindStopRequest(DWORD taskId, HANDLE* event) {
    Lock lock(stopLock_);
    for (const tagSTOPREQUEST& r : stopRequests_) {
        if (r.dwTaskId == taskId) {
            if (event) *event = r.hEvent;
            return true;
        }
    }
    return false;
}

bool LibraryState::HasStopRequest(DWORD taskId) { return FindStopRequest(taskId, NULL); }

void LibraryState::RemoveStopRequest(DWORD taskId) {
    Lock lock(stopLock_);
    stopRequests_.erase(std::remove_if(stopRequests_.begin(), stopRequests_.end(),
                                       [&](const tagSTOPREQUEST& r) { return r.dwTaskId == taskId; }),
                        stopRequests_.end());
}

DWORD LibraryState::NewTaskId() {
    Lock lock(idLock_);
    // Two calls at tick 5000 can yield 5000 and 5001; a tick far below lastId_, as after the
    // counter wraps, is taken as it is.
    DWORD id = GetTickCount();
    // Calls on several threads can read the same tick; ids must still differ.
    if (id <= lastId_ && lastId_ - id < 0x80000000u) id = lastId_ + 1;
    if (id == 0 || id == 0xFFFFFFFFu) id = 1;
    lastId_ = id;
    return id;
}

void LibraryState::AddLiveTask(DWORD taskId) {
    Lock lock(stopLock_);
    live_.insert(taskId);
}

void LibraryState::EndLiveTask(DWORD taskId) {
    Lock lock(stopLock_);
    live_.erase(taskId);
    // Signalled entries stay in the list until RemoveStopRequest takes them out.
    for (const tagSTOPREQUEST& r : stopRequests_)
        if (r.dwTaskId == taskId) SetEvent(r.hEvent);
}

bool LibraryState::IsLiveTask(DWORD taskId) {
    Lock lock(stopLock_);
    return live_.count(taskId) != 0;
}

// "C:/Tmp/A.bin" and "c:\tmp\a.bin" give one key; relative parts are not resolved.
std::string LibraryState::Key(const std::string& path) {
    std::string key = path;
    if (!key.empty()) _mbslwr((unsigned char*)&key[0]);
    for (char& c : key)
        if (c == '/') c = '\\';
    return key;
}

bool LibraryState::ClaimTarget(const std::string& path) {
    std::string key = Key(path);
    for (;;) {
        {
            Lock lock(targetLock_);
            if (!targets_.count(key)) {
                targets_.insert(key);
                return true;
            }
            // Reset under the lock while the key is known to be taken, so a later release sets the
            // event again. The lock is dropped before the wait because ReleaseTarget needs it.
            ResetEvent(targetReleased_);
        }
        HANDLE waits[2] = {targetReleased_, stopAllEvent_};
        // The timeout covers a release that slipped in between the reset and the wait.
        if (WaitForMultipleObjects(2, waits, FALSE, 200) == WAIT_OBJECT_0 + 1) return false;
    }
}

void LibraryState::ReleaseTarget(const std::string& path) {
    Lock lock(targetLock_);
    targets_.erase(Key(path));
    SetEvent(targetReleased_);
}

void LibraryState::EnterThread() { InterlockedIncrement(&threads_); }

void LibraryState::LeaveThread() { InterlockedDecrement(&threads_); }

bool LibraryState::WaitIdle(DWORD ms) {
    DWORD start = GetTickCount();
    while (InterlockedCompareExchange(&threads_, 0, 0) != 0) {
        // Unsigned subtraction stays right when the tick counter wraps.
        if (GetTickCount() - start >= ms) return false;
        Sleep(10);
    }
    return true;
}

bool IsTaskCancelled(DWORD taskId) { return LibraryState::Get().IsCancelled(taskId); }

bool FindStopRequest(DWORD taskId, HANDLE* event) {
    return LibraryState::Get().FindStopRequest(taskId, event);
}

}  // namespace zarvil
