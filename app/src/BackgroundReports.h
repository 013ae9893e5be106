// The main window's background threads: usage reports, the banner file, the machine upload,
// the catalogue statistics and the warranty and upgrade query. Each runs on
// CBackgroundThreads, owns the job it was started with (copies of the window values it needs,
// taken on the window's thread, so no thread reads the window while it changes or after it is
// gone), hands results to the window only by sent messages and ends after its one job; the
// banner thread runs until the program's exit signals the threads' stop event.
#pragma once

#include <afxwin.h>

#include "BannerFile.h"
#include "WarrantyHandOff.h"

// Sent to the main window: wParam one of the kinds below, lParam the result record, valid
// while the message is handled.
#define WM_BACKGROUND_RESULT 0x2830
enum {
  RESULT_BANNER = 1,    // BannerFileInfo* of a new banner file; the answer is ignored
  RESULT_WARRANTY = 2,  // WarrantyResult*; the window answers 1 when it took it (flags filled)
  RESULT_UPGRADE = 3    // UpgradeResult*
};

struct BackgroundJob {
  HWND window;            // results are sent here; nothing when it is gone
  CString programFolder;  // settings and the "cache\" folder; ends with a backslash
  BackgroundJob(HWND w, const CString& folder) : window(w), programFolder(folder) {}
  virtual ~BackgroundJob() {}
};

struct BannerJob : BackgroundJob {
  CString version;      // the banner-file version when the thread starts
  DWORD waitMs;         // one wait on the stop event
  int waitsPerCheck;    // so the stamp is looked at every waitMs * waitsPerCheck
  BannerJob(HWND w, const CString& folder, const CString& v)
      : BackgroundJob(w, folder), version(v), waitMs(2000), waitsPerCheck(30) {}
};

struct MachineInfoJob : BackgroundJob {
  CString reader;
  CString userName;  // empty unless logged in
  MachineInfoJob(HWND w, const CString& folder, const CString& r, const CString& name)
      : BackgroundJob(w, folder), reader(r), userName(name) {}
};

struct WarrantyJob : BackgroundJob {
  CString identification;
  WarrantyJob(HWND w, const CString& folder, const CString& id) : BackgroundJob(w, folder), identification(id) {}
};

struct StatisticsJob : BackgroundJob {
  CString reader;
  int entries, upgrades, toInstall;
  StatisticsJob(HWND w, const CString& folder, const CString& r, int e, int u, int i)
      : BackgroundJob(w, folder), reader(r), entries(e), upgrades(u), toInstall(i) {}
};

// Each takes the job (deleted at the thread's end, or at once when no thread could start).
BOOL StartSoftwareReport(BackgroundJob* job);
BOOL StartHardwareReport(BackgroundJob* job);
BOOL StartConfigReport(BackgroundJob* job);
BOOL StartBannerThread(BannerJob* job);
BOOL StartMachineInfoUpload(MachineInfoJob* job);
BOOL StartStatistics(StatisticsJob* job);
BOOL StartWarrantyAndUpgrade(WarrantyJob* job);

// The thread bodies, run on the calling thread (tests and the threads above).
void RunSoftwareReport(BackgroundJob& job);
void RunHardwareReport(BackgroundJob& job);
void RunConfigReport(BackgroundJob& job);
void RunBannerLoop(BannerJob& job);
void RunMachineInfoUpload(MachineInfoJob& job);
void RunStatistics(StatisticsJob& job);
void RunWarrantyAndUpgrade(WarrantyJob& job);
