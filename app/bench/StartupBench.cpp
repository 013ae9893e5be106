// Cost of the main window's start: from creating the window to its lists shown, filled from a
// 5,000-entry catalogue classified against 300 devices. Beside it, in the same run, an empty
// dialog of the MFC-style layer plus the catalogue reader alone on the same catalogue (the goal:
// the window within twice that). Also the time to redraw the driver list with 5,000 rows beside
// 50 rows (only the visible rows should cost).
#include <windows.h>
#include <gdiplus.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "ListTestSupport.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"
#include "resource.h"

using namespace app_test;

namespace {

const int kEntries = 5000;
const int kDevices = 300;
const int kRuns = 3;

double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

class DoneWorker : public INotifyWapper {
 public:
  explicit DoneWorker(CWnd* owner) : INotifyWapper(owner, WM_WORKER_NOTIFY) {
    m_nResult = 1;
    m_nFinished = 1;
  }
  int Run() override { return 1; }
  void OnFinished() override {}
};

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

std::string Catalogue(int entries, int devices) {
  std::string drivers;
  for (int i = 0; i < entries; ++i) {
    char item[512];
    snprintf(item, sizeof item,
             "<Item><Id>e%d</Id><Name>驱动 %d</Name><Part>声卡驱动</Part><Version>1.%d</Version><Size>1 MB</Size>"
             "<MainFile>Pkg\\setup.exe</MainFile><Hardid><i>C0DE_%04X</i></Hardid></Item>",
             i, i, i, i % (devices * 2));  // half of them match a device
    drivers += item;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DriverDiskConfig><DiskInfo><DiskNum>B1</DiskNum><DiskName>Bench"
         "</DiskName></DiskInfo><Driver>" + drivers + "</Driver><Software></Software></DriverDiskConfig>";
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, NULL);
  RegisterMainWindowClass();
  FakeMachine machine;
  for (int i = 0; i < kDevices; ++i) {
    char id[96];
    snprintf(id, sizeof id, "PCI\\VEN_C0DE&DEV_%04X&SUBSYS_00000000&REV_01", i);
    machine.devices.devices.push_back(FakeDevice(id, "Bench device", NULL, NULL));
  }
  TempFile catalogue(Catalogue(kEntries, kDevices));
  UseDownloadFolder("bench");
  WriteBytes(UserSettingsPath(), "[Download]\r\n");
  app_test::FakeMainWindowServices services;

  double bestWindow = 1e9, bestPeer = 1e9, bestRedrawMany = 1e9, bestRedrawFew = 1e9;
  int rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Peer: an empty dialog of the layer, shown, and the catalogue reader alone.
    double start = Now();
    {
      CDialog empty(IDD_MASK);
      empty.Create(IDD_MASK, NULL);
      empty.SetWindowPos(NULL, 0, 0, 960, 670, SWP_NOZORDER | SWP_SHOWWINDOW);
      empty.UpdateWindow();
      CTessaroProcessor reader;
      reader.LoadFromXML(catalogue.Path());
      empty.DestroyWindow();
    }
    bestPeer = std::min(bestPeer, Now() - start);

    start = Now();
    CTessaroDlg window(NULL, &services);
    window.SetCachedCataloguePath(catalogue.Path());
    window.Create();
    window.ShowWindow(SW_SHOW);
    CConfigDataParameter* record = new CConfigDataParameter;
    record->worker = new DoneWorker(&window);
    record->worker->m_pParameter = record;
    window.SendMessage(WM_WORKER_NOTIFY, NOTIFY_CONFIG_DONE, (LPARAM)record);
    window.UpdateWindow();
    Pump();
    bestWindow = std::min(bestWindow, Now() - start);
    rows = window.DriverList().GetCount();

    CDriverListCtrl& list = window.DriverList();
    start = Now();
    for (int i = 0; i < 10; ++i) list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    bestRedrawMany = std::min(bestRedrawMany, (Now() - start) / 10);
    while (list.GetCount() > 50) {
      delete list.GetItem(list.GetCount() - 1);
      list.DeleteString(list.GetCount() - 1);
    }
    start = Now();
    for (int i = 0; i < 10; ++i) list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    bestRedrawFew = std::min(bestRedrawFew, (Now() - start) / 10);
    window.SweepFinished();
    window.DestroyWindow();
    CGlobalData::Instance()->SetMainWnd(NULL);
    Pump();
  }
  printf("main window start, %d catalogue entries against %d devices (%d list rows): %.1f ms (best of %d)\n",
         kEntries, kDevices, rows, bestWindow * 1000, kRuns);
  printf("peer: empty dialog of the MFC-style layer + LoadFromXML of the same catalogue: %.1f ms\n", bestPeer * 1000);
  printf("ratio window / peer: %.2f (goal: at most 2)\n", bestWindow / bestPeer);
  printf("driver list redraw: %d rows %.2f ms, 50 rows %.2f ms\n", rows, bestRedrawMany * 1000, bestRedrawFew * 1000);
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
