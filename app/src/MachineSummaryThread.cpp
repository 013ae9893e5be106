#include "MachineSummaryThread.h"

#include <memory>

#include "BackgroundThreads.h"

namespace {

// Summaries being built, and an event set while there are none.
class CSummariesInProgress {
 public:
  static CSummariesInProgress& Instance() {
    static CSummariesInProgress instance;
    return instance;
  }
  HANDLE NoneEvent() const { return m_hNone; }
  void Add() {
    ::EnterCriticalSection(&m_lock);
    if (m_nRunning++ == 0) ::ResetEvent(m_hNone);
    ::LeaveCriticalSection(&m_lock);
  }
  void Remove() {
    ::EnterCriticalSection(&m_lock);
    if (--m_nRunning == 0) ::SetEvent(m_hNone);
    ::LeaveCriticalSection(&m_lock);
  }

 private:
  CSummariesInProgress() : m_hNone(::CreateEventA(NULL, TRUE, TRUE, NULL)), m_nRunning(0) {
    ::InitializeCriticalSection(&m_lock);
  }
  // Never closed: threads may wait on it until the process ends.
  HANDLE m_hNone;
  int m_nRunning;
  CRITICAL_SECTION m_lock;
};

struct MachineSummaryJob {
  HWND receiver;
  IWmiSource* wmi;
  CString diskLibraryPath;
};

DWORD WINAPI MachineSummaryProc(LPVOID argument) {
  std::unique_ptr<MachineSummaryJob> job((MachineSummaryJob*)argument);
  MachineSummaryResult result;
  if (job->wmi)
    CollectHardwareSummary(result.summary, *job->wmi);
  else
    CollectHardwareSummary(result.summary);
  ProbeHexleyDisks(job->diskLibraryPath, result.disks);
  // The window may have closed meanwhile; the result is on this thread's stack, so a closed
  // receiver loses nothing but the texts.
  if (!CBackgroundThreads::Instance().IsStopping() && ::IsWindow(job->receiver))
    ::SendMessageA(job->receiver, WM_MACHINE_SUMMARY, 0, (LPARAM)&result);
  CSummariesInProgress::Instance().Remove();
  return 0;
}

}  // namespace

BOOL StartMachineSummary(HWND receiver, IWmiSource* wmi, const CString& diskLibraryPath) {
  MachineSummaryJob* job = new MachineSummaryJob;
  job->receiver = receiver;
  job->wmi = wmi;
  job->diskLibraryPath = diskLibraryPath;
  CSummariesInProgress::Instance().Add();
  if (CBackgroundThreads::Instance().Start(MachineSummaryProc, job))
    return TRUE;
  CSummariesInProgress::Instance().Remove();
  delete job;
  return FALSE;
}

BOOL WaitForMachineSummary(DWORD ms) {
  HANDLE events[] = {CSummariesInProgress::Instance().NoneEvent(), CBackgroundThreads::Instance().StopEvent()};
  return ::WaitForMultipleObjects(2, events, FALSE, ms) == WAIT_OBJECT_0;
}
