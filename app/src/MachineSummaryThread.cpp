#include "MachineSummaryThread.h"

#include <memory>

#include "BackgroundThreads.h"

namespace {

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
  return 0;
}

}  // namespace

BOOL StartMachineSummary(HWND receiver, IWmiSource* wmi, const CString& diskLibraryPath) {
  MachineSummaryJob* job = new MachineSummaryJob;
  job->receiver = receiver;
  job->wmi = wmi;
  job->diskLibraryPath = diskLibraryPath;
  if (CBackgroundThreads::Instance().Start(MachineSummaryProc, job))
    return TRUE;
  delete job;
  return FALSE;
}
