// The message box with a long text, the status page while it installs and the completion
// dialog side by side, for a look at them (./dev shot tessaro_dialogs_sample.exe).
#include <afxwin.h>

#include "DlgFinished.h"
#include "SharedHelpers.h"
#include "TemplateDlg.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

// Replaces the program's own start-up with three windows opened by Create rather than a modal
// call, so that none of them holds up the next. The framework calls InitInstance once, before the
// message loop starts.
class CSampleApp : public CTessaroApp {
 public:
  BOOL InitInstance() override {
    m_imgButton1.Load(GetModuleDirectory() + "Skins\\commonbutton.bmp");
    m_imgButton2.Load(GetModuleDirectory() + "Skins\\mybutton.bmp");

    m_box.SetMessageText("您当前未连接网络，无法下载驱动程序。请检查网络连接是否正常，或者在设置中心里配置代理服务器后"
                         "重新获取驱动信息。是否现在打开设置中心？");
    m_box.SetIconKind(CWXMessageBox::ICON_QUESTION);
    m_box.SetButtonTexts("是", "否");
    m_box.Create(CWXMessageBox::IDD, NULL);
    m_box.SetWindowPos(NULL, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_box.ShowWindow(SW_SHOW);

    m_frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), "status page", WS_POPUP | WS_BORDER,
                     20, 240, 600, 400, NULL, NULL);
    m_page.Create(&m_frame);
    // The frame's border takes one pixel on each side, which leaves 598 x 398 of its 600 x 400 for
    // the page.
    m_page.MoveWindow(0, 0, 598, 398);
    m_page.SetView(CTemplateDlg::VIEW_INSTALLING);
    m_page.SetProgress(1, 4);
    m_page.SetInstallItemTexts("Realtek High Definition Audio 声卡驱动", "6.0.1.7541", "35.2MB");
    m_page.ShowWindow(SW_SHOW);
    m_frame.ShowWindow(SW_SHOW);

    m_finished.Create(CDlgFinished::IDD, NULL);
    m_finished.SetWindowPos(NULL, 500, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_finished.ShowWindow(SW_SHOW);
    // The frame is the window the message loop depends on: when it is destroyed, the loop ends and
    // the sample with it.
    m_pMainWnd = &m_frame;
    return TRUE;
  }
  int ExitInstance() override { return 0; }

 private:
  CWXMessageBox m_box{TRUE, NULL};
  CWnd m_frame;
  // The page is given the frame's address, so m_frame is declared before it: members are
  // constructed in this order and destroyed in reverse.
  CTemplateDlg m_page{NULL, &m_frame};
  CDlgFinished m_finished;
};

CSampleApp theApp;

}  // namespace
