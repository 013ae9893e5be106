// The main panel inside the real main window: the window hands its mouse messages to the panel,
// and the panel's icons and links reach the window's commands.
#include <gtest/gtest.h>

#include <GlobalData.h>

#include "AppTestSupport.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

TEST(MainPanelInTheWindow, IconsAndLinksReachTheWindowsCommands) {
  RegisterMainWindowClass();
  CGlobalData::Instance()->SetTessaroType(0);
  WriteBytes(UserSettingsPath(), "[Download]\r\n");  // no first-run settings centre
  FakeMainWindowServices services;
  CTessaroDlg window(NULL, &services);
  ASSERT_TRUE(window.Create());
  window.ShowWindow(SW_SHOW);
  window.KillTimer(CTessaroDlg::TIMER_WIZARD);
  window.UpdateWindow();  // the links get their places while the panel paints
  CMainCtrlManager& panel = window.Panel();
  auto click = [&](CButtonUtility* button) {
    CPoint at = button->GetRect().CenterPoint();
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  };

  window.SetMainState(MAIN_IDLE);
  click(panel.m_pSettings);
  EXPECT_EQ(1, services.settingsCalls);
  click(panel.m_pFeedback);
  EXPECT_EQ(1, services.feedbackCalls);
  click(panel.m_pHelp);
  click(panel.m_pWarrantyExtension);
  ASSERT_EQ(2u, services.opened.size());
  EXPECT_NE(std::string::npos, services.opened[0].find("/orsena/wsi/Modules/help.html"));
  // The upgrade links open what the server gave only when it is a web address.
  panel.SetUpgradeLinks(TRUE, "SSD", "http://shop.example/ssd", TRUE, "8G", "ms-settings:about", FALSE, "", "");
  window.Invalidate(FALSE);
  window.UpdateWindow();
  click(panel.m_pDiskUpgrade);
  click(panel.m_pMemoryUpgrade);
  ASSERT_EQ(3u, services.opened.size());
  EXPECT_EQ("http://shop.example/ssd", services.opened[2]);
  // A choice in the video menu only closes it: the window has no command for it.
  EXPECT_EQ(0, window.SendMessage(WM_MENU_COMMAND, kPanelMenuFirstId, 0));
  EXPECT_EQ(3u, services.opened.size());

  window.DestroyWindow();
  CGlobalData::Instance()->SetMainWnd(NULL);
}

}  // namespace
