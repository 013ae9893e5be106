// The main window's part in its background threads: what it hands each thread when it starts
// one, and what it does with the results they send back (on this, the window's, thread).
#include <GlobalData.h>

#include "BackgroundReports.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "TessaroDlg.h"

namespace {

// The main panel as the warranty thread's results see it.
class CPanelUpgradeTarget : public IUpgradePanel {
 public:
  explicit CPanelUpgradeTarget(CMainCtrlManager& panel) : m_panel(panel) {}
  void SetWarranty(const WarrantyInfo& w) override {
    m_panel.SetWarranty(w.start, w.end, w.days, w.percentage, w.modelName, w.notebook);
  }
  MachineFlags GetMachineFlags() override {
    MachineFlags f;
    m_panel.GetMachineFlags(f.notebook, f.solidState, f.diskSize, f.memoryGB, f.windows8, f.is64, f.freeSlot);
    return f;
  }
  void SetUpgradeLinks(const UpgradeInfo& u) override {
    m_panel.SetUpgradeLinks(u.disk.need, u.disk.title, u.disk.address, u.memory.need, u.memory.title,
                            u.memory.address, u.windows8.need, u.windows8.title, u.windows8.address);
  }

 private:
  CMainCtrlManager& m_panel;
};

}  // namespace

void CTessaroDlg::StartWarrantyThread() {
  StartWarrantyAndUpgrade(new WarrantyJob(m_hWnd, GetModuleDirectory(), m_strIdentification));
}

// The software report goes out only when the cached banner file says so (or there is none
// yet); the banner thread keeps that file current for the next start.
void CTessaroDlg::StartStartupThreads() {
  CTessaroApp* app = TessaroApp();
  BannerFileInfo banner;
  banner.upload = 1;
  if (ParseWeekDayXml(CachedBannerPath(GetModuleDirectory()), banner) && app) app->m_strBannerVersion = banner.version;
  m_nSoftwareReport = banner.upload;
  if (m_nSoftwareReport) StartSoftwareReport(new BackgroundJob(m_hWnd, GetModuleDirectory()));
  StartBannerThread(new BannerJob(m_hWnd, GetModuleDirectory(), app ? app->m_strBannerVersion : CString()));
  StartMachineInfoUpload(
      new MachineInfoJob(m_hWnd, GetModuleDirectory(), CGlobalData::Instance()->GetReader(),
                         m_nLoggedIn ? m_strUserName : CString()));
}

void CTessaroDlg::StartConfigReportThread() {
  if (CGlobalData::Instance()->GetTessaroType() != 1) StartConfigReport(new BackgroundJob(m_hWnd, GetModuleDirectory()));
}

void CTessaroDlg::StartStatisticsThread() {
  StartStatistics(new StatisticsJob(m_hWnd, GetModuleDirectory(), CGlobalData::Instance()->GetReader(),
                                    m_nStatEntries, m_nStatUpgrades, m_nStatToInstall));
}

void CTessaroDlg::StartHardwareReportThread() { StartHardwareReport(new BackgroundJob(m_hWnd, GetModuleDirectory())); }

LRESULT CTessaroDlg::OnBackgroundResult(WPARAM kind, LPARAM record) {
  CPanelUpgradeTarget panel(m_panel);
  switch (kind) {
    case RESULT_BANNER: {
      const BannerFileInfo* banner = (const BannerFileInfo*)record;
      if (CTessaroApp* app = TessaroApp()) app->m_strBannerVersion = banner->version;
      m_nSoftwareReport = banner->upload;  // for this run's record only: no report starts now
      return 0;
    }
    case RESULT_WARRANTY:
      return TakeWarrantyResult(panel, m_strIdentification, *(WarrantyResult*)record);
    case RESULT_UPGRADE:
      return TakeUpgradeResult(panel, m_strIdentification, *(const UpgradeResult*)record);
  }
  return 0;
}
