#include "BackgroundReports.h"

#include <GlobalData.h>
#include <IMSSoapHelper.h>
#include <NewSkinDlgEx.h>

#include <vector>

#include "BackgroundThreads.h"
#include "HardwareSummary.h"
#include "InstalledPrograms.h"
#include "MachineInfoUpload.h"
#include "MachineSummaryThread.h"

namespace {

// The shared state while the program runs; NULL once its exit has begun, when the core's
// state object may be freed at any moment.
CGlobalData* LiveGlobal() {
  if (CBackgroundThreads::Instance().IsStopping()) return NULL;
  return CGlobalData::m_pGlobalData;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CBackgroundThreads::Instance().IsStopping() || !::IsWindow(window)) return 0;
  return ::SendMessageA(window, message, wParam, lParam);
}

template <class Job, void (*Body)(Job&)>
DWORD WINAPI JobThread(LPVOID argument) {
  Job* job = static_cast<Job*>(argument);
  Body(*job);
  delete job;
  return 0;
}

template <class Job, void (*Body)(Job&)>
BOOL StartJob(Job* job) {
  if (CBackgroundThreads::Instance().Start(&JobThread<Job, Body>, job)) return TRUE;
  delete job;
  return FALSE;
}

}  // namespace

void RunSoftwareReport(BackgroundJob&) {
  CGlobalData* global = LiveGlobal();
  if (!global) return;
  std::vector<InstalledProgram> programs = ListInstalledPrograms(global->IsWow64());
  for (const InstalledProgram& program : programs) {
    if (!(global = LiveGlobal())) return;
    global->Log_Software(program.name, program.version);
  }
}

void RunHardwareReport(BackgroundJob&) {
  CGlobalData* global = LiveGlobal();
  if (!global) return;
  std::vector<_HARDWAREINFO> devices;
  global->GetHardwareInfo(devices);
  for (const _HARDWAREINFO& device : devices) {
    if (!(global = LiveGlobal())) return;
    global->Log_Hardware(device.strHardwareId, device.strName, device.strProblemCode);
  }
}

void RunConfigReport(BackgroundJob&) {
  HardwareSummary summary;
  CollectHardwareSummary(summary);
  CGlobalData* global = LiveGlobal();
  if (!global) return;
  const CString* t = summary.texts;
  global->Log_HDConfig(t[HW_CPU], t[HW_MEM], t[HW_VIDEO], t[HW_DISK], t[HW_SOUND], t[HW_NETWORK], t[HW_BLUETOOTH],
                       t[HW_CAMERA], t[HW_FINGERP], t[HW_DISPLAY], t[HW_BATTERY], t[HW_CDROM], t[HW_BIOS], t[HW_USB],
                       t[HW_PORT], t[HW_MIC], t[HW_OS], t[HW_BOOTIME], t[HW_MODEL], t[HW_IE]);
}

// The stamp is looked at every waitsPerCheck waits; a new banner file goes to the window,
// which keeps its version and switch (the switch only matters at the next start).
void RunBannerLoop(BannerJob& job) {
  HANDLE stop = CBackgroundThreads::Instance().StopEvent();
  int waits = 0;
  while (::WaitForSingleObject(stop, job.waitMs) == WAIT_TIMEOUT) {
    if (++waits < job.waitsPerCheck) continue;
    waits = 0;
    if (!IsWeekdayFileChanged(job.programFolder, job.version)) continue;
    BannerFileInfo info;
    if (!RefreshBannerFile(job.programFolder, info)) continue;
    job.version = info.version;
    SendToWindow(job.window, WM_BACKGROUND_RESULT, RESULT_BANNER, (LPARAM)&info);
  }
}

void RunMachineInfoUpload(MachineInfoJob& job) {
  if (LiveGlobal()) UploadMachineInfo(job.programFolder, job.reader, job.userName);
}

void RunStatistics(StatisticsJob& job) {
  CGlobalData* global = LiveGlobal();
  IMSSoapHelper* client = global ? global->m_pSoapObject : NULL;
  if (client)
    client->CDDriverCountLog(job.reader, job.entries, job.upgrades, job.toInstall, global->m_strClientVersion, "3");
}

// The warranty first; the upgrade offers only for an answer the window took, with the
// machine flags it gave back; the panel is repainted in every case.
void RunWarrantyAndUpgrade(WarrantyJob& job) {
  CGlobalData* global = LiveGlobal();
  IMSSoapHelper* warranty = global ? global->m_pSoapObject : NULL;
  IMSSoapHelper* offers = global ? global->m_pSoapGetComputerInfo : NULL;
  CString answer;
  if (warranty && warranty->GetProductWarrantyBySn(job.identification, &answer)) {
    WarrantyResult result;
    result.identification = job.identification;
    result.warranty = ParseWarrantyText(answer);
    CString upgrade;
    const MachineFlags& f = result.flags;
    // The window fills in the panel's machine flags, which come with the machine summary: a
    // summary still being built gets the time its inventory may take.
    WaitForMachineSummary(CWmiSource::kInventoryBudget + 5000);
    if (SendToWindow(job.window, WM_BACKGROUND_RESULT, RESULT_WARRANTY, (LPARAM)&result) == 1 && offers &&
        offers->GetUpdateInfo(f.notebook, f.solidState, f.diskSize, f.memoryGB, f.windows8, f.is64, f.freeSlot,
                              &upgrade)) {
      UpgradeResult links;
      links.identification = job.identification;
      links.upgrade = ParseUpgradeAnswer(upgrade);
      SendToWindow(job.window, WM_BACKGROUND_RESULT, RESULT_UPGRADE, (LPARAM)&links);
    }
  }
  SendToWindow(job.window, WM_CAPTION_COMMAND, 0, 0);
}

BOOL StartSoftwareReport(BackgroundJob* job) { return StartJob<BackgroundJob, RunSoftwareReport>(job); }
BOOL StartHardwareReport(BackgroundJob* job) { return StartJob<BackgroundJob, RunHardwareReport>(job); }
BOOL StartConfigReport(BackgroundJob* job) { return StartJob<BackgroundJob, RunConfigReport>(job); }
BOOL StartBannerThread(BannerJob* job) { return StartJob<BannerJob, RunBannerLoop>(job); }
BOOL StartMachineInfoUpload(MachineInfoJob* job) { return StartJob<MachineInfoJob, RunMachineInfoUpload>(job); }
BOOL StartStatistics(StatisticsJob* job) { return StartJob<StatisticsJob, RunStatistics>(job); }
BOOL StartWarrantyAndUpgrade(WarrantyJob* job) { return StartJob<WarrantyJob, RunWarrantyAndUpgrade>(job); }
