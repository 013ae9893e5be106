// The packaging notice, the packaging dialog at work (the first of three packages added, the
// list and the buttons held) and the feedback dialog side by side, for a look at them
// (./dev shot tessaro_packaging_sample.exe). Nothing is packed: the job's tools answer from here.
#include <afxwin.h>

#include <GlobalData.h>

#include "DlgMakeCDNotify.h"
#include "DriverListCtrl.h"
#include "DriverListItem.h"
#include "FeedbackDlg.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "TryPackageDlg.h"

namespace {

// Every package lies complete; the first 7-Zip run ends at once, the second one takes its time.
class SampleServices : public IPackagingServices {
 public:
  BOOL Run(const CString&, DWORD, DWORD& exitCode) override {
    if (m_nRuns++ > 0) ::Sleep(600000);
    exitCode = 0;
    return TRUE;
  }
  void OpenFolder(const CString&) override {}
  INT_PTR ShowMessage(CWnd*, const CString&, int, BOOL) override { return IDOK; }
  BOOL ChooseSavePath(CWnd*, const CString&, CString& path) override {
    path = "C:\\驱动备份\\Orsena驱动包";
    return TRUE;
  }
  BOOL IsPackageComplete(const CString&, const CString&) override { return TRUE; }

 private:
  int m_nRuns = 0;
};

class SampleHost : public CWnd, public IDriverListHost {
 public:
  int GetWorkflowState() override { return 5; }
  CString BrowseForDownloadFolder(const CString& fallback) override { return fallback; }
  void SetStatusTexts(const CString&, const CString&, const CString&) override {}
  void RecountAfterInstall() override {}
  void AddFinishedWorker(INotifyWapper*) override {}
  BOOL AskQuestion(const CString&) override { return FALSE; }
};

class CSampleApp : public CTessaroApp {
 public:
  BOOL InitInstance() override {
    m_imgButton1.Load(GetModuleDirectory() + "Skins\\commonbutton.bmp");
    m_imgButton2.Load(GetModuleDirectory() + "Skins\\mybutton.bmp");
    char temp[MAX_PATH] = {0};
    ::GetTempPathA(MAX_PATH, temp);
    CGlobalData::Instance()->m_strDownloadPath = CString(temp) + "packaging sample\\";
    ::CreateDirectoryA(CGlobalData::Instance()->m_strDownloadPath, NULL);

    m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 400, 300, NULL, NULL);
    m_list.CreateList(CRect(0, 0, 380, 280), &m_host, 1001, &m_host);
    const char* names[] = {"Realtek High Definition Audio 声卡驱动", "Intel 芯片组驱动", "Synaptics 触摸板驱动"};
    for (int i = 0; i < 3; ++i) {
      DriverListItem row;
      row.name = names[i];
      row.diskNum = "P1001";
      row.url.Format("http://files.example/drivers/D%d.bin", i + 1);
      m_list.AddItem(row);
    }

    m_notice.Create(CDlgMakeCDNotify::IDD, NULL);
    m_notice.SetWindowPos(NULL, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_notice.ShowWindow(SW_SHOW);

    m_packaging.Create(CTryPackageDlg::IDD, NULL);
    m_packaging.SetWindowPos(NULL, 20, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_packaging.ShowWindow(SW_SHOW);
    m_packaging.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_OK, BN_CLICKED), 0);

    m_feedback.Create(CFeedbackDlg::IDD, NULL);
    m_feedback.SetWindowPos(NULL, 600, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_feedback.ClickCategory(m_feedback.Category(1));
    m_feedback.SetDlgItemText(IDC_FEEDBACK_EMAIL, "user@example.cn");
    m_feedback.SetDlgItemText(IDC_FEEDBACK_TEXT, "声卡驱动下载完成后安装失败，提示找不到设备。");
    m_feedback.ShowWindow(SW_SHOW);
    m_pMainWnd = &m_packaging;
    return TRUE;
  }
  int ExitInstance() override {
    ::ExitProcess(0);  // the sample's 7-Zip run is still sleeping
    return 0;
  }

 private:
  SampleServices m_services;
  SampleHost m_host;
  CDriverListCtrl m_list{LIST_KIND_DRIVERS};
  CDlgMakeCDNotify m_notice;
  CTryPackageDlg m_packaging{&m_list, NULL, &m_services};
  CFeedbackDlg m_feedback;
};

CSampleApp theApp;

}  // namespace
