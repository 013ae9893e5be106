#include "MainCtrlManager.h"

#include "TessaroApp.h"

CMainCtrlManager::CMainCtrlManager()
    : m_pMainAction(NULL), m_pPackage(NULL), m_pRescan(NULL), m_pStop(NULL), m_pLogin(NULL), m_pRegister(NULL),
      m_pReselect(NULL), m_pDriverTab(NULL), m_pSoftwareTab(NULL), m_pServiceTab(NULL), m_pShare(NULL),
      m_pOwner(NULL), m_rcBounds(0, 0, 0, 0), m_nPercent(0), m_nRingShown(0), m_nRingEntries(0), m_nRingToDo(0),
      m_nWide(0) {}

CMainCtrlManager::~CMainCtrlManager() {
  for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) delete (CButtonUtility*)m_buttons[i];
}

CButtonUtility* CMainCtrlManager::MakeButton(CNewSkinDlgEx* owner, const char* title, int x, int y, int width,
                                             int height) {
  CButtonUtility* button = new CButtonUtility(owner);
  CTessaroApp* app = TessaroApp();
  if (app && !app->m_imgButton1.IsNull()) button->LoadButtonImage(&app->m_imgButton1, 0);
  button->SetTitle(title);
  button->MoveWnd(x, y, width, height);
  owner->AddControl(button);
  m_buttons.Add(button);
  return button;
}

void CMainCtrlManager::InitControls(CNewSkinDlgEx* owner) {
  if (m_pOwner) return;
  m_pOwner = owner;
  m_pMainAction = MakeButton(owner, "一键解决", 0, 0, 120, 36);
  m_pPackage = MakeButton(owner, "打包驱动", 0, 0, 90, 30);
  m_pRescan = MakeButton(owner, "重新扫描", 0, 0, 90, 30);
  m_pStop = MakeButton(owner, "取消下载", 0, 0, 120, 36);
  m_pLogin = MakeButton(owner, "登录", 0, 0, 40, 20);
  m_pLogin->SetTextLinkStyle();
  m_pRegister = MakeButton(owner, "注册", 0, 0, 40, 20);
  m_pRegister->SetTextLinkStyle();
  m_pReselect = MakeButton(owner, "重选机型", 0, 0, 90, 30);
  m_pDriverTab = MakeButton(owner, "驱动解决", 0, 0, 100, 32);
  m_pDriverTab->SetCheckButtonStyle();
  m_pDriverTab->SetCheck(TRUE);
  m_pSoftwareTab = MakeButton(owner, "软件力推", 0, 0, 100, 32);
  m_pSoftwareTab->SetCheckButtonStyle();
  m_pServiceTab = MakeButton(owner, "服务", 0, 0, 100, 32);
  m_pServiceTab->SetCheckButtonStyle();
  m_pShare = MakeButton(owner, "分享到微博", 0, 0, 90, 30);
  PlaceButtons();
}

void CMainCtrlManager::SetBounds(const CRect& rect) {
  m_rcBounds = rect;
  PlaceButtons();
}

// Tabs along the panel's lower edge, the action buttons on the right above them.
void CMainCtrlManager::PlaceButtons() {
  if (!m_pOwner) return;
  const int right = m_rcBounds.right;
  const int bottom = m_rcBounds.bottom;
  m_pDriverTab->MoveWnd(10, bottom - 34, 100, 32);
  m_pSoftwareTab->MoveWnd(114, bottom - 34, 100, 32);
  m_pServiceTab->MoveWnd(218, bottom - 34, 100, 32);
  m_pMainAction->MoveWnd(right - 380, 150, 120, 36);
  m_pStop->MoveWnd(right - 380, 150, 120, 36);
  if (m_nWide)
    m_pRescan->MoveWnd(586, 180, 105, 30);
  else
    m_pRescan->MoveWnd(right - 250, 153, 90, 30);
  m_pReselect->MoveWnd(right - 150, 153, 90, 30);
  m_pPackage->MoveWnd(right - 250, 110, 90, 30);
  m_pShare->MoveWnd(right - 150, 110, 90, 30);
  m_pLogin->MoveWnd(right - 100, 8, 40, 20);
  m_pRegister->MoveWnd(right - 55, 8, 40, 20);
}

void CMainCtrlManager::Draw(CDC* pDC) {
  for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) ((CButtonUtility*)m_buttons[i])->Draw(pDC);
}

BOOL CMainCtrlManager::HitTest(CPoint point) {
  for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
    CButtonUtility* button = (CButtonUtility*)m_buttons[i];
    if (button->IsVisible() && button->IsEnabled() && button->GetRect().PtInRect(point)) return TRUE;
  }
  return FALSE;
}

void CMainCtrlManager::SetRing(int show, int entries, int toDo) {
  m_nRingShown = show;
  m_nRingEntries = entries;
  m_nRingToDo = toDo;
}

void CMainCtrlManager::SetWideMode(int wide) {
  m_nWide = wide;
  PlaceButtons();
}
