#include "AsyncWait.h"
#include "LibraryState.h"

namespace zarvil {

namespace {
enum { kWaiting = 0, kCompleted = 1, kAbandoned = 2, kFreed = 3 };

tagASYNCWAIT* NewWait() {
    tagASYNCWAIT* w = new tagASYNCWAIT();
    w->hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
    w->state = kWaiting;
    return w;
}

void FreeWait(tagASYNCWAIT* w) {
    CloseHandle(w->hEvent);
    delete w;
}

struct UnreadRequest {
    HINTERNET request;
    HINTERNET session;
    HMODULE module;
};

void CloseBoth(HINTERNET request, HINTERNET session) {
    if (request) InternetCloseHandle(request);
    if (session) InternetCloseHandle(session);
}

// Uses nothing of the C runtime: it ends in FreeLibraryAndExitThread.
DWORD WINAPI CloseUnreadProc(void* p) {
    UnreadRequest job = *(UnreadRequest*)p;
    HeapFree(GetProcessHeap(), 0, p);
    CloseBoth(job.request, job.session);
    FreeLibraryAndExitThread(job.module, 0);
    return 0;
}
}  // namespace

void CloseUnreadRequest(HINTERNET request, HINTERNET session) {
    if (request) InternetSetStatusCallbackA(request, NULL);
    if (session) InternetSetStatusCallbackA(session, NULL);
    UnreadRequest* job = (UnreadRequest*)HeapAlloc(GetProcessHeap(), 0, sizeof(UnreadRequest));
    if (job) {
        job->request = request;
        job->session = session;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)&CloseUnreadProc, &job->module)) {
            HANDLE thread = CreateThread(NULL, 0, CloseUnreadProc, job, 0, NULL);
            if (thread) {
                CloseHandle(thread);
                return;
            }
            FreeLibrary(job->module);
        }
        HeapFree(GetProcessHeap(), 0, job);
    }
    CloseBoth(request, session);
}

EngineWaits& Waits() {
    static EngineWaits waits;
    return waits;
}

void CALLBACK InternetStatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || !context || !info) return;
    tagASYNCWAIT* w = (tagASYNCWAIT*)context;
    const INTERNET_ASYNC_RESULT* r = (const INTERNET_ASYNC_RESULT*)info;
    if (r->dwError == ERROR_INTERNET_OPERATION_CANCELLED || r->dwError == ERROR_INTERNET_CANNOT_CONNECT) {
        // The waiter runs into its time-out; a record already given up is ours to free.
        if (InterlockedCompareExchange(&w->state, kFreed, kAbandoned) == kAbandoned) FreeWait(w);
        return;
    }
    w->dwResult = r->dwResult;
    w->dwError = r->dwError;
    LONG was = InterlockedCompareExchange(&w->state, kCompleted, kWaiting);
    if (was == kWaiting)
        SetEvent(w->hEvent);
    else if (was == kAbandoned && InterlockedCompareExchange(&w->state, kFreed, kAbandoned) == kAbandoned) {
        // An open that came too late: nobody will use or close its request.
        if (w->bOpen && r->dwResult && r->dwError == ERROR_SUCCESS) InternetCloseHandle((HINTERNET)r->dwResult);
        FreeWait(w);
    }
}

AsyncWait::AsyncWait() {}

AsyncWait::~AsyncWait() { Release(); }

// Only called once the request handle is closed; an abandoned record is no longer ours.
void AsyncWait::Release() {
    if (wait_) FreeWait(wait_);
    wait_ = nullptr;
}

tagASYNCWAIT* AsyncWait::Fresh() {
    if (!wait_) wait_ = NewWait();
    Arm();
    wait_->bOpen = TRUE;
    return wait_;
}

// Every completion's signal is consumed by its wait, so the event is never left set here.
void AsyncWait::Arm() {
    wait_->bOpen = FALSE;
    wait_->dwResult = 0;
    wait_->dwError = 0;
    wait_->dwRead = 0;
    wait_->state = kWaiting;
}

bool AsyncWait::Wait(DWORD ms) {
    HANDLE waits[2] = {wait_->hEvent, LibraryState::Get().StopAllEvent()};
    DWORD r = WaitForMultipleObjects(2, waits, FALSE, ms);
    if (r == WAIT_OBJECT_0) return true;
    if (InterlockedCompareExchange(&wait_->state, kAbandoned, kWaiting) == kCompleted) {
        // Completed between the time-out and now: the signal is on its way; take it.
        WaitForSingleObject(wait_->hEvent, INFINITE);
        return true;
    }
    wait_ = nullptr;  // the callback frees it
    return false;
}

}  // namespace zarvil
