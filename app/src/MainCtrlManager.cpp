/*
 * Paints, lays out and routes the mouse for a panel that has no window of its own, using buttons
 * it owns and texts and figures held in its members. The constructor makes the buttons, and
 * InitControls adds the later ones to m_hosted, the list that decides which buttons get mouse,
 * timer and paint calls. Setters store state, and the next Draw shows it; Draw also moves the
 * links that follow measured text, so their hit areas are current only after a paint. The hardware
 * summary is built on another thread and comes back as a message to a hidden receiver window,
 * which passes it to ApplyMachineSummary. Clicks end in OnButtonClicked, which calls the host,
 * opens a menu or opens a web address.
 */
#include "MainCtrlManager.h"

#include <gdiplus.h>

#include "MachineSummaryThread.h"
#include "MessageStore.h"
#include "ServerAddresses.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "resource.h"

namespace {

const COLORREF kPanelColour = RGB(55, 55, 55);
const COLORREF kLabelColour = RGB(205, 205, 205);
const COLORREF kValueColour = RGB(105, 105, 105);
const COLORREF kLinkBlue = RGB(0, 190, 242);
const COLORREF kLinkRed = RGB(192, 0, 0);
const COLORREF kUpgradeColour = RGB(193, 85, 59);
const COLORREF kSeparatorColour = RGB(37, 37, 37);

// The CImage takes over the bitmap handle and frees it. If the resource can't be loaded the image
// stays null, so users of these images test IsNull before they draw or measure.
void LoadBitmapResource(CImage& image, UINT id) {
  HBITMAP bitmap = (HBITMAP)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION);
  if (bitmap) image.Attach(bitmap);
}

// A negative height asks GDI for that character height, a positive one for that cell height; the
// constructor uses both kinds.
void MakeFont(CFont& font, int height, const char* face) {
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// The old font goes back into the DC, so measuring leaves no trace for the drawing that follows.
int TextWidth(CDC* pDC, CFont* font, const CString& text) {
  CFont* old = pDC->SelectObject(font);
  int width = pDC->GetTextExtent(text).cx;
  pDC->SelectObject(old);
  return width;
}

// DT_SINGLELINE is what makes DT_VCENTER work, and DT_NOPREFIX prints an ampersand in a name as it
// is. The font is restored, but the text colour and the transparent mode stay set in the DC.
void DrawTextIn(CDC* pDC, const CString& text, CRect rect, CFont* font, COLORREF colour, UINT format) {
  CFont* old = pDC->SelectObject(font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(colour);
  pDC->DrawText(text, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectObject(old);
}

void DrawImage(CDC* pDC, CImage& image, int x, int y) {
  if (!image.IsNull()) image.Draw(pDC->GetSafeHdc(), x, y);
}

// LineTo leaves out its end point, so the line covers top to bottom - 1.
void VerticalLine(CDC* pDC, int x, int top, int bottom) {
  pDC->MoveTo(x, top);
  pDC->LineTo(x, bottom);
}

}  // namespace

// The window the summary thread sends its result to: the panel itself has none.
class CPanelSummaryReceiver : public CWnd {
 public:
  // HWND_MESSAGE makes a message-only window, never visible and not reached by broadcasts. Windows
  // runs a sent message on the thread that made the window, so the panel's fields are changed on
  // the thread that called LoadHardwareSummary and not on the summary thread.
  explicit CPanelSummaryReceiver(CMainCtrlManager* panel) : m_pPanel(panel) {
    CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL);
  }
  // The window is destroyed here, while the object is still a complete CPanelSummaryReceiver, and
  // not left to the base class.
  ~CPanelSummaryReceiver() override { DestroyWindow(); }

 protected:
  // The sender frees the result after this call returns, so ApplyMachineSummary must copy what it
  // keeps and may not store the pointer.
  afx_msg LRESULT OnSummary(WPARAM, LPARAM result) {
    m_pPanel->ApplyMachineSummary(*(const MachineSummaryResult*)result);
    return 1;
  }
  DECLARE_MESSAGE_MAP()

 private:
  // Not owned. The panel deletes this receiver in its own destructor, so the pointer stays valid
  // as long as the window can get messages.
  CMainCtrlManager* m_pPanel;
};

BEGIN_MESSAGE_MAP(CPanelSummaryReceiver, CWnd)
  ON_MESSAGE(WM_MACHINE_SUMMARY, OnSummary)
END_MESSAGE_MAP()

// ---- construction -----------------------------------------------------------------------------

CMainCtrlManager::CMainCtrlManager(CWnd* owner, IMainPanelOwner* host)
    : m_videoMenu(IDD_POPUP_MENU, owner), m_diskMenu(IDD_POPUP_MENU, owner), m_nSystemKind(0), m_nNotebook(0),
      m_nSolidState(0), m_nLastDiskG(0), m_n64Bit(0), m_nRingShown(0), m_nWide(0), m_nWarrantyPercent(0),
      m_nPercent(0), m_nMessages(0), m_pOwner(owner), m_pHost(host), m_nToDo(0), m_nInOrder(0), m_nFreeSlots(0),
      m_nUsedSlots(0), m_nMemoryGB(0), m_nShown(1), m_pWmiSource(NULL), m_pReceiver(NULL),
      m_bSummaryLoaded(FALSE) {
  ::SetRectEmpty(&m_rcPanel);
  // Default path only; SetSummarySources can replace it before the summary is started.
  m_strDiskLibrary = GetModuleDirectory() + "Hexley.dll";
  // Each button pointer of the class must be listed here, because the code below and InitControls
  // use them without a null test. The array holds the addresses of the members so that the loop
  // can fill them.
  CButtonUtility** all[] = {&m_pMainAction, &m_pPackage, &m_pRescan, &m_pStop, &m_pLogin, &m_pRegister,
                            &m_pReselect, &m_pDriverTab, &m_pSoftwareTab, &m_pServiceTab, &m_pShare, &m_pMessage,
                            &m_pSettings, &m_pFeedback, &m_pHelp, &m_pMemoryUpgrade, &m_pUserName, &m_pVideoCount,
                            &m_pDiskCount, &m_pSystemUpgrade, &m_pWarrantyExtension, &m_pDiskUpgrade};
  for (CButtonUtility** button : all) *button = NewButton();

  CTessaroApp* app = TessaroApp();
  m_pMainAction->SetTitle("一键解决");
  if (app && !app->m_imgButton1.IsNull()) m_pMainAction->LoadButtonImage(&app->m_imgButton1, 1);
  m_pStop->SetTitle("取消下载");
  if (app && !app->m_imgButton2.IsNull()) m_pStop->LoadButtonImage(&app->m_imgButton2, 1);
  m_pStop->SetTextColor(RGB(255, 255, 255));
  // InitControls takes more than three entries in m_hosted as the sign that it has already run. A
  // fourth button added here would make it return at once, leaving the tabs and links unset.
  m_hosted.push_back(m_pMainAction);
  m_hosted.push_back(m_pRescan);
  m_hosted.push_back(m_pStop);

  struct {
    CImage* image;
    UINT id;
  } pngs[] = {{&m_imgRescanIcon, IDR_PANEL_RESCAN_PNG},       {&m_imgRingWarning, IDR_RING_WARNING_PNG},
              {&m_imgRingOk, IDR_RING_OK_PNG},                {&m_imgWideIcon, IDR_PANEL_WIDE_ICON_PNG},
              {&m_imgMainActionIcon, IDR_PANEL_ACTION_ICON_PNG}, {&m_imgPackageIcon, IDR_PANEL_PACKAGE_ICON_PNG},
              {&m_imgReselect, IDR_PANEL_RESELECT_PNG},        {&m_imgWindows8, IDR_SYSTEM_WIN8_PNG},
              {&m_imgOtherSystem, IDR_SYSTEM_OTHER_PNG},       {&m_imgWarrantyOver, IDR_WARRANTY_OVER_PNG},
              {&m_imgNotebook, IDR_MACHINE_NOTEBOOK_PNG},      {&m_imgDesktop, IDR_MACHINE_DESKTOP_PNG}};
  for (auto& png : pngs) LoadPngResource(png.image, png.id, "PNG");
  LoadBitmapResource(m_imgBoxFrame, IDB_MACHINE_BOX);
  LoadBitmapResource(m_imgTabs, IDB_PANEL_TABS);
  LoadBitmapResource(m_imgSlot, IDB_MEMORY_SLOT);
  LoadBitmapResource(m_imgUser, IDB_PANEL_USER);
  LoadBitmapResource(m_imgEnvelope, IDB_PANEL_ENVELOPE);
  // The workflow's buttons carry their icons left of the text.
  m_pMainAction->SetImageIcon(&m_imgMainActionIcon, 2);
  m_pPackage->SetImageIcon(&m_imgPackageIcon, 2);

  // Both links stay hidden until the summary finds more than one disk or video adapter.
  CButtonUtility* counts[] = {m_pDiskCount, m_pVideoCount};
  for (CButtonUtility* link : counts) {
    link->SetTextLinkStyle();
    link->SetTextColor(kLinkBlue);
    link->SetVisible(FALSE);
  }
  m_pLogin->SetTextLinkStyle();
  m_pLogin->SetTitle("登录");
  m_pLogin->SetTextColor(kLinkRed);
  m_pRegister->SetTextLinkStyle();
  m_pRegister->SetTitle("注册");
  m_pRegister->SetTextColor(kLinkRed);
  m_pUserName->SetTextLinkStyle();
  m_pUserName->SetTextColor(RGB(255, 255, 255));
  m_pUserName->SetVisible(FALSE);
  if (app && !app->m_imgButton1.IsNull()) m_pShare->LoadButtonImage(&app->m_imgButton1, 1);
  m_pShare->SetImageIcon(&m_imgWideIcon, 2);

  // The face 微软雅黑 comes with Vista, so older systems get 宋体 for the three text fonts. The header
  // font below asks for 微软雅黑 in either case; where it is absent GDI picks a substitute.
  if (IsVistaOrLater()) {
    MakeFont(m_titleFont, -15, "微软雅黑");
    MakeFont(m_valueFont, -12, "微软雅黑");
    MakeFont(m_smallFont, -13, "微软雅黑");
  } else {
    MakeFont(m_titleFont, 14, "宋体");
    MakeFont(m_valueFont, 12, "宋体");
    MakeFont(m_smallFont, 12, "宋体");
  }
  MakeFont(m_headerFont, -18, "微软雅黑");
}

CMainCtrlManager::~CMainCtrlManager() {
  // The receiver goes first: once its window is gone, a late result can't reach
  // ApplyMachineSummary, which uses the buttons deleted next.
  delete m_pReceiver;
  // m_owned alone owns the buttons. The named members and m_hosted hold the same pointers and must
  // not delete them.
  for (CButtonUtility* button : m_owned) delete button;
}

CButtonUtility* CMainCtrlManager::NewButton() {
  CButtonUtility* button = new CButtonUtility(m_pOwner);
  m_owned.push_back(button);
  return button;
}

// Works once: the constructor leaves 3 hosted buttons, this adds 18, and with 21 a second call
// returns here.
void CMainCtrlManager::InitControls() {
  if (m_hosted.size() > 3) return;
  CButtonUtility* tabs[] = {m_pDriverTab, m_pSoftwareTab, m_pServiceTab};
  const char* titles[] = {"驱动解决", "软件力推", "服务"};
  for (int i = 0; i < 3; ++i) {
    if (!m_imgTabs.IsNull()) tabs[i]->LoadButtonImage(&m_imgTabs, 1);
    tabs[i]->SetTitle(titles[i]);
    tabs[i]->SetTextColor(RGB(255, 255, 255));
    tabs[i]->SetCheckStyle(TRUE);
  }
  m_pDriverTab->SetCheck(TRUE);

  struct {
    CButtonUtility* button;
    CImage* image;
    UINT id;
  } icons[] = {{m_pSettings, &m_imgSettings, IDR_PANEL_SETTINGS_PNG},
               {m_pFeedback, &m_imgFeedback, IDR_PANEL_FEEDBACK_PNG},
               {m_pHelp, &m_imgHelp, IDR_PANEL_HELP_PNG}};
  for (auto& icon : icons) {
    LoadPngResource(icon.image, icon.id, "PNG");
    icon.button->LoadButtonImage(icon.image, 0);
    icon.button->SetBtlMode(1);
  }
  // Drawn in three pieces: at their own size the pieces make the whole cell, and the re-scan
  // button stretches when the wide mode makes it a text button.
  m_pRescan->LoadButtonImage(&m_imgRescanIcon, 0);
  m_pReselect->LoadButtonImage(&m_imgReselect, 0);

  // The three upgrade links wait for SetUpgradeLinks to show them; the warranty link is visible
  // from the start.
  struct {
    CButtonUtility* link;
    const char* title;
    BOOL hidden;
  } links[] = {{m_pMemoryUpgrade, "( 升级? )", TRUE},
               {m_pSystemUpgrade, "( 升级? ) ", TRUE},
               {m_pDiskUpgrade, "( 升级? )", TRUE},
               {m_pWarrantyExtension, "延长保修?", FALSE}};
  for (auto& link : links) {
    link.link->SetTextLinkStyle();
    link.link->SetTitle(link.title);
    link.link->SetTextColor(kUpgradeColour);
    if (link.hidden) link.link->SetVisible(FALSE);
  }

  // The order in m_hosted is also the order of painting and of mouse dispatch, so where two
  // visible buttons overlap the later one is painted on top.
  CButtonUtility* hosted[] = {m_pLogin,        m_pRegister,    m_pSystemUpgrade, m_pWarrantyExtension,
                              m_pDiskUpgrade,  m_pDriverTab,   m_pSoftwareTab,   m_pServiceTab,
                              m_pHelp,         m_pFeedback,    m_pSettings,      m_pMemoryUpgrade,
                              m_pShare,        m_pReselect,    m_pUserName,      m_pVideoCount,
                              m_pMessage,      m_pDiskCount};
  m_hosted.insert(m_hosted.end(), hosted, hosted + sizeof hosted / sizeof hosted[0]);
  Layout();
}

// May be called again: an existing menu window is kept. Both menus are refilled from the current
// lists, so names from a summary that arrived earlier are included.
void CMainCtrlManager::CreateMenus(CWnd* parent) {
  if (!m_videoMenu.GetSafeHwnd()) m_videoMenu.Create(parent);
  if (!m_diskMenu.GetSafeHwnd()) m_diskMenu.Create(parent);
  FillMenu(m_videoMenu, m_vecVideo);
  FillMenu(m_diskMenu, m_vecDisks);
}

// ---- layout -----------------------------------------------------------------------------------

void CMainCtrlManager::SetBounds(int left, int top, int width, int height) {
  ::SetRect(&m_rcPanel, left, top, left + width, top + height);
  // Moves the buttons with fixed places at once; links that follow a text move at the next Draw.
  // No repaint is asked for here.
  Layout();
}

// Tabs and icons follow the panel's rectangle, while the action buttons have fixed coordinates in
// the owner's client area. Links placed after a text are not handled here, since their place
// depends on widths measured while painting.
void CMainCtrlManager::Layout() {
  const int L = m_rcPanel.left, T = m_rcPanel.top, R = m_rcPanel.right;
  m_pDriverTab->MoveWnd(L, T, 100, 40);
  m_pSoftwareTab->MoveWnd(L + 102, T, 100, 40);
  m_pServiceTab->MoveWnd(L + 204, T, 60, 40);
  m_pHelp->MoveWnd(CRect(R - 26, T + 12, R - 2, T + 30));
  m_pFeedback->MoveWnd(CRect(R - 57, T + 12, R - 41, T + 30));
  m_pSettings->MoveWnd(CRect(R - 88, T + 12, R - 72, T + 30));
  // The main action and the stop button share one place, so whoever shows one is expected to hide
  // the other.
  m_pMainAction->MoveWnd(586, 180, 105, 30);
  m_pStop->MoveWnd(586, 180, 125, 30);
  m_pReselect->MoveWnd(R - 30, T + 40, 30, 30);
  // In wide mode re-scan takes the main action's place as a text button. Otherwise it is an 18
  // pixel icon at x 704, to the right of the main action, which ends at 586 + 105 = 691.
  if (m_nWide) {
    m_pRescan->MoveWnd(586, 180, 105, 30);
    m_pShare->MoveWnd(586, 180, 125, 30);
  } else {
    m_pRescan->MoveWnd(704, 184, 18, 18);
  }
}

// The flag is set first because Layout reads it. Leaving wide mode must undo icon, image and
// title, or the small re-scan button would keep the look of the text button. The wide title is
// left to the caller, and so is the repaint.
void CMainCtrlManager::SetWideMode(BOOL wide) {
  m_nWide = wide;
  if (wide) {
    m_pRescan->MoveWnd(586, 180, 105, 30);
    m_pShare->MoveWnd(586, 180, 125, 30);
    m_pRescan->SetImageIcon(&m_imgWideIcon, 2);
  } else {
    m_pRescan->SetImageIcon(NULL, 0);
    m_pRescan->LoadButtonImage(&m_imgRescanIcon, 0);
    m_pRescan->SetTitle("");
    Layout();
  }
}

// Compares the value itself, so pass TRUE or FALSE: another non-zero number would count as a
// change. While hidden, the panel neither paints nor answers the mouse.
void CMainCtrlManager::Show(BOOL show) {
  if (m_nShown == show) return;
  m_nShown = show;
  Invalidate();
}

// The owner may not have a window yet while the panel is being set up, hence the test. Erasing is
// turned off because Draw fills the whole rectangle itself.
void CMainCtrlManager::Invalidate() {
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) m_pOwner->InvalidateRect(&m_rcPanel, FALSE);
}

// ---- setters ----------------------------------------------------------------------------------

void CMainCtrlManager::SetRing(int shown, int total, int toDo) {
  m_nRingShown = shown;
  m_nToDo = toDo;
  m_nInOrder = total - toDo;
}

void CMainCtrlManager::SetPercent(int percent) {
  if (percent == m_nPercent) return;
  m_nPercent = percent;
  Invalidate();
}

// Stores only, without a repaint. DrawWarranty reads daysLeft and percentage together: days given
// with a percentage of 0 mean that the warranty is over.
void CMainCtrlManager::SetWarranty(const CString& start, const CString& end, const CString& daysLeft,
                                   int percentage, const CString& modelName, int notebook) {
  m_strWarrantyStart = start;
  m_strWarrantyEnd = end;
  m_strDaysLeft = daysLeft;
  m_nWarrantyPercent = percentage;
  m_strModel = modelName;
  m_nNotebook = notebook;
}

// Logging out also empties the stored name, which DrawAccount takes as a name width of 0, so the
// account row closes up at the next paint.
void CMainCtrlManager::SetUserName(const CString& name, BOOL loggedIn) {
  m_strUser = loggedIn ? name : CString();
  m_pLogin->SetVisible(!loggedIn);
  m_pRegister->SetVisible(!loggedIn);
  m_pUserName->SetVisible(loggedIn);
  m_pUserName->SetTitle(m_strUser);
  Invalidate();
}

void CMainCtrlManager::SetMessageCount(int count) {
  m_nMessages = count;
  Invalidate();
}

// Turns the stored figures into flags: notebook, solidState, windows8 and freeSlots come out as 0
// or 1, while lastDiskG and memoryGB stay amounts. Until a summary is applied the hardware figures
// are 0, so a caller on another thread should wait with WaitForMachineSummary first.
void CMainCtrlManager::GetMachineFlags(int& notebook, int& solidState, int& lastDiskG, int& memoryGB, int& windows8,
                                       int& is64Bit, int& freeSlots) const {
  notebook = m_nNotebook ? 1 : 0;
  solidState = m_nSolidState ? 1 : 0;
  lastDiskG = m_nLastDiskG;
  memoryGB = m_nMemoryGB;
  windows8 = m_nSystemKind == 3;
  is64Bit = m_n64Bit;
  freeSlots = m_nFreeSlots > 0;
}

// Each text is put in brackets, so "16GB" becomes "(16GB)", even for a link that stays hidden. The
// table holds references to the arguments, which is fine because it doesn't outlive the call.
void CMainCtrlManager::SetUpgradeLinks(BOOL showDisk, const CString& diskText, const CString& diskAddress,
                                       BOOL showMemory, const CString& memoryText, const CString& memoryAddress,
                                       BOOL showSystem, const CString& systemText, const CString& systemAddress) {
  struct {
    CButtonUtility* link;
    BOOL show;
    const CString& text;
  } links[] = {{m_pDiskUpgrade, showDisk, diskText},
               {m_pMemoryUpgrade, showMemory, memoryText},
               {m_pSystemUpgrade, showSystem, systemText}};
  for (auto& link : links) {
    CString title;
    title.Format("(%s)", (const char*)link.text);
    link.link->SetTitle(title);
    link.link->SetVisible(link.show);
  }
  m_strDiskAddress = diskAddress;
  m_strMemoryAddress = memoryAddress;
  m_strSystemAddress = systemAddress;
}

void CMainCtrlManager::ClearUpgradeLinks() {
  m_pDiskUpgrade->SetVisible(FALSE);
  m_pMemoryUpgrade->SetVisible(FALSE);
  m_pSystemUpgrade->SetVisible(FALSE);
  // The addresses go together with the links, so GetUpgradeAddress can't answer with an offer that
  // is no longer shown.
  m_strDiskAddress.Empty();
  m_strMemoryAddress.Empty();
  m_strSystemAddress.Empty();
  Invalidate();
}

// Returns the buttons to one known state: all hidden, narrow mode. The next step of the workflow
// then only has to show what it needs.
void CMainCtrlManager::HideActionButtons() {
  ClearUpgradeLinks();
  CButtonUtility* actions[] = {m_pMainAction, m_pRescan, m_pPackage, m_pStop, m_pShare, m_pReselect};
  for (CButtonUtility* button : actions) button->SetVisible(FALSE);
  SetWideMode(FALSE);
}

CString CMainCtrlManager::GetUpgradeAddress(int which) const {
  // Any value other than 0 and 1 gives the memory address.
  return which == 0 ? m_strDiskAddress : which == 1 ? m_strSystemAddress : m_strMemoryAddress;
}

// Built from the figures at each call: 8 GB with 2 slots used and 1 free gives "8GB 已使用2个插槽 空闲1个".
// Before the summary arrives it shows zeros.
CString CMainCtrlManager::GetMemoryLine() const {
  CString line;
  line.Format("%dGB 已使用%d个插槽 空闲%d个", m_nMemoryGB, m_nUsedSlots, m_nFreeSlots);
  return line;
}

// ---- machine summary --------------------------------------------------------------------------

void CMainCtrlManager::SetSummarySources(IWmiSource* wmi, const CString& diskLibraryPath) {
  m_pWmiSource = wmi;
  m_strDiskLibrary = diskLibraryPath;
}

void CMainCtrlManager::LoadHardwareSummary() {
  // The receiver doubles as the mark that the summary was started, so each panel builds it at most
  // once, even after the result has arrived.
  if (m_pReceiver) return;
  m_pReceiver = new CPanelSummaryReceiver(this);
  StartMachineSummary(m_pReceiver->GetSafeHwnd(), m_pWmiSource, m_strDiskLibrary);
}

// Copies or converts everything it needs before returning, since the result belongs to the sender.
// m_bSummaryLoaded is set only after all fields are filled.
void CMainCtrlManager::ApplyMachineSummary(const MachineSummaryResult& result) {
  m_strProcessor = ProcessorTextFromSummary(result.summary.texts[HW_CPU]);
  ApplyProbedDisks(result.disks);
  SystemTextFromSummary(result.summary.texts[HW_OS], m_strSystem, m_nSystemKind, m_n64Bit);

  m_vecVideo = VideoNamesFromSummary(result.summary.texts[HW_VIDEO]);
  // The last name stands in the summary line and the menu lists them all: for names A and B the
  // line shows B beside "(2个)". With none found the earlier text stays.
  if (!m_vecVideo.empty()) m_strVideo = m_vecVideo.back();
  if (m_vecVideo.size() > 1) {
    CString title;
    title.Format("(%d个)", (int)m_vecVideo.size());
    m_pVideoCount->SetTitle(title);
    m_pVideoCount->SetVisible(TRUE);
  }
  FillMenu(m_videoMenu, m_vecVideo);

  MemorySlots slots;
  ReadMemorySlots(result.summary.texts[HW_MEM], slots);
  m_vecSlots = slots.texts;
  m_nMemoryGB = slots.totalGB;
  m_nUsedSlots = slots.used;
  m_nFreeSlots = slots.free;
  m_bSummaryLoaded = TRUE;
  Invalidate();
}

// With no disk found only the list is emptied; text, size and solid-state mark keep their values.
void CMainCtrlManager::ApplyProbedDisks(const HexleyDisks& disks) {
  m_vecDisks = disks.texts;
  if (disks.texts.empty()) return;
  // The text shown and the size sent with the machine flags must describe the same disk, here the
  // last one.
  m_strDisk = disks.texts.back();
  m_nLastDiskG = disks.lastSizeG;
  if (disks.texts.size() >= 2) {
    CString title;
    title.Format("(%d个)", (int)disks.texts.size());
    m_pDiskCount->SetTitle(title);
    m_pDiskCount->SetVisible(TRUE);
  }
  FillMenu(m_diskMenu, m_vecDisks);
  // A solid-state drive needs no disk upgrade.
  if (disks.solidState) m_pDiskUpgrade->SetVisible(FALSE);
  // Kept for GetMachineFlags, which reports it as 0 or 1.
  m_nSolidState = disks.solidState;
}

// Old items are cleared first, so refilling never doubles them. An empty entry with id -1 goes
// between names and uses up no menu id: the name at index 2 always gets 12830 + 2 = 12832,
// whatever lies between.
void CMainCtrlManager::FillMenu(CMenuTemplateWnd& menu, const std::vector<CString>& texts) {
  menu.ClearMenuItems();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) menu.AddMenuItem("", NULL, -1);
    menu.AddMenuItem(texts[i], NULL, kPanelMenuFirstId + (int)i);
  }
}

// ---- mouse ------------------------------------------------------------------------------------

void CMainCtrlManager::OnLButtonDown(CPoint point) {
  if (!m_nShown) return;
  for (CButtonUtility* button : m_hosted) button->OnLButtonDown(0, point);
}

void CMainCtrlManager::OnMouseMove(CPoint point) {
  if (!m_nShown) return;
  // Each hosted button gets the move, not only the one under the mouse, so a button can also
  // notice that the mouse has left it.
  for (CButtonUtility* button : m_hosted) button->OnMouseMove(0, point);
}

void CMainCtrlManager::OnLButtonUp(CPoint point) {
  if (!m_nShown) return;
  // Hits are collected before any handler runs. A handler may, for example, switch to wide mode
  // and put re-scan where the main action was; testing after that could report a button that was
  // not under the mouse.
  std::vector<CButtonUtility*> clicked;
  for (CButtonUtility* button : m_hosted) {
    button->OnLButtonUp(0, point);
    if (button->HitTest(point)) clicked.push_back(button);
  }
  // A click may hide or move buttons; every button under the release is still reported.
  for (CButtonUtility* button : clicked) OnButtonClicked(button);
}

BOOL CMainCtrlManager::HitTest(CPoint point) {
  if (!m_nShown) return FALSE;
  for (CButtonUtility* button : m_hosted)
    if (button->HitTest(point)) return TRUE;
  return FALSE;
}

void CMainCtrlManager::OnTimer(UINT_PTR id) {
  // Ticks are passed on even while the panel is hidden.
  for (CButtonUtility* button : m_hosted) button->OnTimer((UINT)id);
}

// Keeps exactly one tab checked, provided the argument is one of the three.
void CMainCtrlManager::CheckTab(CButtonUtility* tab) {
  m_pDriverTab->SetCheck(tab == m_pDriverTab);
  m_pSoftwareTab->SetCheck(tab == m_pSoftwareTab);
  m_pServiceTab->SetCheck(tab == m_pServiceTab);
}

// Buttons are told apart by pointer, so a new button does nothing until it is given a branch here.
void CMainCtrlManager::OnButtonClicked(CButtonUtility* button) {
  if (button == m_pDriverTab || button == m_pSoftwareTab) {
    // The check marks change before the host is called, so the host already sees the new tab.
    // Afterwards the whole owner window is repainted, not just the panel's rectangle.
    CheckTab(button);
    if (m_pHost) m_pHost->OnPanelButton(button);
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) m_pOwner->Invalidate(FALSE);
  } else if (button == m_pServiceTab) {
    CheckTab(button);
    if (m_pHost) m_pHost->OnPanelCommand(117);
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) m_pOwner->Invalidate(FALSE);
  } else if (button == m_pMainAction || button == m_pRescan || button == m_pLogin || button == m_pRegister ||
             button == m_pShare || button == m_pReselect || button == m_pStop) {
    if (m_pHost) m_pHost->OnPanelButton(button);
  } else if (button == m_pSettings || button == m_pFeedback || button == m_pUserName || button == m_pMessage) {
    int code = button == m_pSettings ? 113 : button == m_pFeedback ? 112 : button == m_pUserName ? 116 : 114;
    if (m_pHost) m_pHost->OnPanelCommand(code);
  } else if (button == m_pHelp) {
    // Goes through the same web address test as the upgrade links.
    OpenUpgradeAddress(ServerUrl(SERVER_SUPPORT, "/orsena/wsi/Modules/help.html"));
  } else if (button == m_pVideoCount) {
    ShowMenuBelow(button, m_videoMenu);
  } else if (button == m_pDiskCount) {
    ShowMenuBelow(button, m_diskMenu);
  } else if (button == m_pDiskUpgrade) {
    OpenUpgradeAddress(m_strDiskAddress);
  } else if (button == m_pSystemUpgrade) {
    OpenUpgradeAddress(m_strSystemAddress);
  } else if (button == m_pMemoryUpgrade) {
    OpenUpgradeAddress(m_strMemoryAddress);
  } else if (button == m_pWarrantyExtension) {
    if (m_pHost) m_pHost->OpenWarrantyOffer();
  }
}

// The upgrade addresses come from the server's answer: only web addresses reach the browser.
void CMainCtrlManager::OpenUpgradeAddress(const CString& address) {
  if (m_pHost && IsWebAddress(address)) m_pHost->OpenPanelAddress(address);
}

void CMainCtrlManager::ShowMenuBelow(CButtonUtility* link, CMenuTemplateWnd& menu) {
  if (!menu.GetSafeHwnd() || !m_pOwner || !::IsWindow(m_pOwner->GetSafeHwnd())) return;
  // The button's rectangle is in the owner's client coordinates, but a popup is placed in screen
  // coordinates, so a copy is converted. The menu opens 2 pixels below the link.
  CRect rect = link->GetRect();
  m_pOwner->ClientToScreen(&rect);
  menu.ShowAt(rect.left, rect.bottom + 2);
  // With the capture the menu also gets mouse messages from outside its own area.
  menu.SetCapture();
}

// ---- painting ---------------------------------------------------------------------------------

void CMainCtrlManager::Draw(CDC* pDC) {
  if (!m_nShown || !pDC) return;
  const int L = m_rcPanel.left, R = m_rcPanel.right;
  pDC->FillSolidRect(&m_rcPanel, kPanelColour);
  // This band and the account row use absolute y values, so it meets the lower edge of the 40
  // pixel tabs only when the panel's top is 0.
  pDC->FillSolidRect(L, 40, R - L, 30, RGB(0, 0, 0));
  DrawTextIn(pDC, m_strModel, CRect(L + 30, 40, R, 70), &m_headerFont, RGB(255, 255, 255), DT_VCENTER);
  DrawAccount(pDC);
  DrawMachineBox(pDC);
  DrawSummary(pDC);
  if (m_nRingShown) DrawRingBlock(pDC);
  DrawWarranty(pDC);
  DrawSeparators(pDC);
  for (CButtonUtility* button : m_hosted) button->Draw(pDC);
}

// Lays the row out from the right. With R = 1000 and a name 60 wide, x0 is 815, the name starts at
// 835 and the envelope at 900. Without a name x0 is 875, with login at 840 and register at 805,
// and the envelope is still at 900.
void CMainCtrlManager::DrawAccount(CDC* pDC) {
  const int R = m_rcPanel.right;
  const int userWidth = m_strUser.IsEmpty() ? 0 : TextWidth(pDC, &m_valueFont, m_pUserName->GetTitle());
  const int x0 = R - userWidth - 125;
  DrawImage(pDC, m_imgUser, x0, 45);
  m_pLogin->MoveWnd(x0 - 35, 47, 33, 16);
  m_pRegister->MoveWnd(x0 - 70, 47, 33, 16);
  m_pUserName->MoveWnd(x0 + 20, 47, userWidth, 16);
  if (m_imgEnvelope.IsNull()) return;
  const int x = x0 + 20 + userWidth + 5;
  DrawImage(pDC, m_imgEnvelope, x, 48);
  m_pMessage->MoveWnd(x, 48, m_imgEnvelope.GetWidth(), m_imgEnvelope.GetHeight());
  CString count;
  if (m_nMessages) count.Format("+%d", m_nMessages);
  // Called even when the count is empty: the colour it leaves in the DC is the one DrawMachineBox
  // uses for a model name without a blank.
  DrawTextIn(pDC, count, CRect(x + 22, 48, x + 52, 61), &m_smallFont, kUpgradeColour, DT_CENTER | DT_VCENTER);
}

void CMainCtrlManager::DrawMachineBox(CDC* pDC) {
  const int x = m_rcPanel.left + 24, y = m_rcPanel.top + 84;
  if (!m_imgBoxFrame.IsNull()) {
    const int w = m_imgBoxFrame.GetWidth(), h = m_imgBoxFrame.GetHeight();
    HDC dc = pDC->GetSafeHdc();
    // The frame is drawn in three pieces so that its edges aren't distorted: 4 pixels from the
    // left, 3 source pixels stretched to 212, and the last 4, together 220 wide.
    m_imgBoxFrame.Draw(dc, x, y, 4, h, 0, 0, 4, h);
    m_imgBoxFrame.Draw(dc, x + 4, y, 212, h, 4, 0, 3, h);
    m_imgBoxFrame.Draw(dc, x + 216, y, 4, h, w - 4, 0, 4, h);
  }
  CImage& machine = m_nNotebook ? m_imgNotebook : m_imgDesktop;
  DrawImage(pDC, machine, x + 20, y + 5);
  if (m_strModel.IsEmpty()) return;
  // The notebook picture's width is used for desktops too, so the text starts at the same x for
  // both kinds of machine.
  const int textX = x + (m_imgNotebook.IsNull() ? 0 : m_imgNotebook.GetWidth()) + 30;
  // Split at the first blank only: "ABC 100 X" is shown as "ABC" above "100 X".
  int blank = m_strModel.Find(' ');
  CFont* old = pDC->SelectObject(&m_headerFont);
  pDC->SetBkMode(TRANSPARENT);
  if (blank < 0) {
    // Drawn in whatever colour the account area left in the DC.
    pDC->TextOut(textX, y + 20, m_strModel);
  } else {
    pDC->SetTextColor(RGB(75, 75, 75));
    pDC->TextOut(textX, y + 5, m_strModel.Left(blank));
    pDC->TextOut(textX, y + 35, m_strModel.Mid(blank + 1));
  }
  pDC->SelectObject(old);
}

// A label in the title font, its value 5 pixels after it; answers where the value ends.
int CMainCtrlManager::DrawLabelValue(CDC* pDC, int x, int rowTop, const char* label, const CString& value) {
  const int labelWidth = TextWidth(pDC, &m_titleFont, label);
  DrawTextIn(pDC, label, CRect(x, rowTop, x + labelWidth, rowTop + 20), &m_titleFont, kLabelColour, DT_VCENTER);
  // With x = 305, a label 30 wide and a value 100 wide, the value starts at 340 and the answer is
  // 440. An empty value gives 340, which DrawWarranty uses to find where its bar begins.
  const int valueX = x + labelWidth + 5;
  const int valueWidth = TextWidth(pDC, &m_valueFont, value);
  DrawTextIn(pDC, value, CRect(valueX, rowTop, valueX + valueWidth, rowTop + 20), &m_valueFont, kValueColour,
             DT_VCENTER);
  return valueX + valueWidth;
}

void CMainCtrlManager::DrawSummary(CDC* pDC) {
  const int L = m_rcPanel.left, T = m_rcPanel.top;
  // Left column: serial number and operating system.
  int x = L + 20;
  DrawLabelValue(pDC, x, T + 160, "主机序列号", m_strSerial);
  const int labelWidth = TextWidth(pDC, &m_titleFont, "当前系统");
  DrawTextIn(pDC, "当前系统", CRect(x, T + 185, x + labelWidth, T + 205), &m_titleFont, kLabelColour, DT_VCENTER);
  x += labelWidth + 5;
  DrawImage(pDC, m_nSystemKind == 3 ? m_imgWindows8 : m_imgOtherSystem, x, T + 181);
  x += 32;
  const int systemWidth = TextWidth(pDC, &m_valueFont, m_strSystem);
  DrawTextIn(pDC, m_strSystem, CRect(x, T + 185, x + systemWidth, T + 205), &m_valueFont, kValueColour, DT_VCENTER);
  // The link follows the measured system text, so it must be moved at each paint and not in
  // Layout.
  m_pSystemUpgrade->MoveWnd(x + systemWidth + 8, T + 187, 60, 20);

  // Right column: processor, memory with its slots, video, disk.
  x = L + 305;
  DrawLabelValue(pDC, x, T + 84, "CPU", m_strProcessor);
  m_strMemory = GetMemoryLine();
  DrawLabelValue(pDC, x, T + 109, "内存", m_strMemory);
  if (!m_imgSlot.IsNull()) {
    int slotX = L + 305;
    const int w = m_imgSlot.GetWidth(), h = m_imgSlot.GetHeight();
    for (const CString& slot : m_vecSlots) {
      DrawImage(pDC, m_imgSlot, slotX, T + 134);
      DrawTextIn(pDC, slot, CRect(slotX, T + 134, slotX + w, T + 134 + h), &m_smallFont, RGB(155, 155, 155),
                 DT_CENTER | DT_VCENTER);
      slotX += w + 1;
    }
    // slotX is one past the gap after the last slot; the gap is taken off and 3 pixels are added.
    // Two slots 40 wide end at L + 386, so the link starts at L + 389.
    m_pMemoryUpgrade->MoveWnd(slotX - 1 + 3, T + 134, 60, 20);
  }
  int end = DrawLabelValue(pDC, x, T + 160, "显卡", m_strVideo);
  m_pVideoCount->MoveWnd(end + 10, T + 160, 32, 20);
  end = DrawLabelValue(pDC, x, T + 185, "硬盘", m_strDisk);
  int linkX = end + 5;
  // The count link takes room only when it is shown. If the text ends at 500, the count is at 505
  // and the upgrade link at 539; with a single disk the upgrade link itself is at 505.
  if (m_vecDisks.size() > 1) {
    m_pDiskCount->MoveWnd(linkX, T + 185, 32, 20);
    linkX += 34;
  }
  m_pDiskUpgrade->MoveWnd(linkX, T + 185, 107, 20);
}

void CMainCtrlManager::DrawRingBlock(CDC* pDC) {
  const int L = m_rcPanel.left, T = m_rcPanel.top;
  CString text;
  DrawImage(pDC, m_imgRingOk, L + 560, T + 85);
  text.Format("%d", m_nInOrder);
  DrawTextIn(pDC, text, CRect(L + 560, T + 110, L + 587, T + 130), &m_smallFont, kLinkBlue, DT_CENTER | DT_VCENTER);
  DrawImage(pDC, m_imgRingWarning, L + 705, T + 85);
  text.Format("%d", m_nToDo);
  DrawTextIn(pDC, text, CRect(L + 700, T + 110, L + 727, T + 130), &m_smallFont, kUpgradeColour,
             DT_CENTER | DT_VCENTER);
  DrawRing(pDC, L + 590, T + 75);
  text.Format("%d%%", m_nPercent);
  // Written after DrawRing, whose inner disc would otherwise cover the number.
  DrawTextIn(pDC, text, CRect(L + 600, T + 85, L + 685, T + 170), &m_valueFont, RGB(230, 230, 230),
             DT_CENTER | DT_VCENTER);
}

// GDI+ must be running by now. A full red disc is covered by a blue pie that starts at the top
// (-90 degrees) and runs clockwise, then an inner disc leaves a ring 13 pixels wide. At 25 percent
// the pie spans 25 * 360 / 100 = 90 degrees; the division is in whole numbers, so 33 percent gives
// 118.
void CMainCtrlManager::DrawRing(CDC* pDC, int x, int y) {
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::SolidBrush red(Gdiplus::Color(245, 107, 81));
  Gdiplus::SolidBrush blue(Gdiplus::Color(0, 191, 245));
  // Same value as kPanelColour, so the middle looks like a hole; change the two together.
  Gdiplus::SolidBrush inner(Gdiplus::Color(55, 55, 55));
  graphics.FillEllipse(&red, x + 10, y + 10, 81, 81);
  graphics.FillPie(&blue, x + 10, y + 10, 81, 81, -90.0f, (Gdiplus::REAL)(m_nPercent * 360 / 100));
  graphics.FillEllipse(&inner, x + 23, y + 23, 55, 55);
}

void CMainCtrlManager::DrawWarranty(CDC* pDC) {
  const int L = m_rcPanel.left, T = m_rcPanel.top;
  const int x = L + 770;
  const int labelWidth = TextWidth(pDC, &m_titleFont, "保修信息");
  DrawTextIn(pDC, "保修信息", CRect(x, T + 92, x + labelWidth, T + 112), &m_titleFont, kLabelColour, DT_VCENTER);
  DrawLabelValue(pDC, x, T + 117, "保修开始", m_strWarrantyStart);
  DrawLabelValue(pDC, x, T + 142, "保修截至", m_strWarrantyEnd);
  const int left = DrawLabelValue(pDC, x, T + 167, "距离过保", CString());
  CRect bar(left, T + 171, left + 100, T + 185);
  // Three cases. Without days the bar is drawn with no text; with days and a non-zero percentage
  // the days are written over it; with days and 0 percent the bar is filled red and carries the
  // picture for an expired warranty.
  if (m_strDaysLeft.IsEmpty() || m_nWarrantyPercent != 0) {
    DrawWarrantyBar(pDC, bar, m_nWarrantyPercent);
    if (!m_strDaysLeft.IsEmpty()) {
      CString days;
      days.Format("%s天", (const char*)m_strDaysLeft);
      DrawTextIn(pDC, days, bar, &m_valueFont, RGB(65, 65, 65), DT_CENTER | DT_VCENTER);
    }
  } else {
    pDC->FillSolidRect(&bar, RGB(240, 110, 78));
    if (!m_imgWarrantyOver.IsNull())
      m_imgWarrantyOver.Draw(pDC->GetSafeHdc(), bar.left + (bar.Width() - m_imgWarrantyOver.GetWidth()) / 2,
                             bar.top + (bar.Height() - m_imgWarrantyOver.GetHeight()) / 2);
  }
  m_pWarrantyExtension->MoveWnd(L + 770, T + 188, 65, 20);
}

void CMainCtrlManager::DrawWarrantyBar(CDC* pDC, const CRect& rect, int percentage) {
  pDC->FillSolidRect(&rect, RGB(215, 215, 215));
  CRect filled(rect);
  // The warranty bar is 100 pixels wide, so 40 percent fills 40 of them. The percentage isn't
  // limited here and should be at most 100; at 0 or below the test on the next line skips the
  // fill.
  filled.right = rect.left + rect.Width() * percentage / 100;
  if (filled.right > filled.left) pDC->FillSolidRect(&filled, RGB(0, 191, 243));
}

void CMainCtrlManager::DrawSeparators(CDC* pDC) {
  const int L = m_rcPanel.left, T = m_rcPanel.top, B = m_rcPanel.bottom;
  CPen pen(PS_SOLID, 1, kSeparatorColour);
  CPen* old = pDC->SelectObject(&pen);
  CButtonUtility* tabs[] = {m_pDriverTab, m_pSoftwareTab, m_pServiceTab};
  for (CButtonUtility* tab : tabs) {
    if (tab->GetCheck()) continue;
    CRect r = tab->GetRect();
    // The tabs are 2 pixels apart, and the line falls inside that gap: a tab ending at x 100 gets
    // it at 101. The checked tab has none.
    VerticalLine(pDC, r.right + 1, r.top, r.bottom);
  }
  const int tabBottom = m_pDriverTab->GetRect().bottom;
  VerticalLine(pDC, m_pFeedback->GetRect().left - 8, T, tabBottom);
  VerticalLine(pDC, m_pHelp->GetRect().left - 8, T, tabBottom);
  // The lines fall between the machine box, the summary's right column, the ring and the warranty
  // block, and start below the model name's band.
  const int columns[] = {L + 280, L + 550, L + 740};
  for (int x : columns) VerticalLine(pDC, x, T + 70, B);
  // The pen must leave the DC before it is destroyed at the end of this method, as GDI can't
  // delete an object that is still selected.
  pDC->SelectObject(old);
}
