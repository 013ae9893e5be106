// CMainCtrlManager: the upper band of the main window (down to y 232): the three tabs, the
// command icons, the account links and the number of new messages, the machine box, the
// machine summary, the progress ring, the warranty block with its bar, the upgrade links and
// the workflow's action buttons. It has no window of its own: the main window places it, paints
// it and hands it its mouse messages; the buttons are windowless and their clicks go back to
// the main window through IMainPanelOwner.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include <vector>

#include <NewSkinDlgEx.h>

#include "MachineSummaryTexts.h"
#include "MenuTemplateWnd.h"

class IWmiSource;
class CPanelSummaryReceiver;
struct MachineSummaryResult;

// What the panel's buttons ask of the main window.
class IMainPanelOwner {
 public:
  virtual ~IMainPanelOwner() {}
  // The window's own command for one of its buttons (main action, tabs, re-scan, login ...).
  virtual void OnPanelButton(CButtonUtility* button) = 0;
  // A caption command: feedback 112, settings 113, message centre 114, user menu 116,
  // e-service tab 117.
  virtual void OnPanelCommand(int code) = 0;
  // The shop's warranty offer for this machine.
  virtual void OpenWarrantyOffer() = 0;
  // Opens a web address in the user's browser; the panel hands over only http and https.
  virtual void OpenPanelAddress(const CString& address) = 0;
};

// Ids of the video and disk menus' items, in the order of the names.
const int kPanelMenuFirstId = 12830;

class CMainCtrlManager {
 public:
  CMainCtrlManager(CWnd* owner, IMainPanelOwner* host);

  virtual void InitControls();
  virtual void Layout();
  virtual void Draw(CDC* pDC);
  virtual void Show(BOOL show);
  virtual void OnLButtonDown(CPoint point);
  virtual void OnLButtonUp(CPoint point);
  virtual void OnMouseMove(CPoint point);
  virtual BOOL HitTest(CPoint point);
  virtual void SetBounds(int left, int top, int width, int height);
  virtual void OnButtonClicked(CButtonUtility* button);
  // Builds the machine summary on a thread of its own (WMI may take many seconds, and the
  // window must appear meanwhile); the texts are applied when the thread sends them back.
  virtual void LoadHardwareSummary();
  virtual void SetRing(int shown, int total, int toDo);
  virtual ~CMainCtrlManager();

  // Setters of the workflow, the accounts, the message centre and the background threads.
  void SetWarranty(const CString& start, const CString& end, const CString& daysLeft, int percentage,
                   const CString& modelName, int notebook);
  void SetWideMode(BOOL wide);
  void SetSerialText(const CString& text) { m_strSerial = text; }
  void SetUserName(const CString& name, BOOL loggedIn);
  void SetMessageCount(int count);
  void SetPercent(int percent);
  void GetMachineFlags(int& notebook, int& solidState, int& lastDiskG, int& memoryGB, int& windows8, int& is64Bit,
                       int& freeSlots) const;
  void SetUpgradeLinks(BOOL showDisk, const CString& diskText, const CString& diskAddress, BOOL showMemory,
                       const CString& memoryText, const CString& memoryAddress, BOOL showSystem,
                       const CString& systemText, const CString& systemAddress);
  void ClearUpgradeLinks();
  void HideActionButtons();
  // The video and disk menus, owned by the main window for their commands; made when the main
  // window makes its other menus.
  void CreateMenus(CWnd* parent);

  // Applies what the summary thread found (also what tests hand in directly).
  void ApplyMachineSummary(const MachineSummaryResult& result);
  // Tests: where the summary comes from (NULL: the machine's WMI) and the disk library's path.
  void SetSummarySources(IWmiSource* wmi, const CString& diskLibraryPath);
  BOOL IsSummaryLoaded() const { return m_bSummaryLoaded; }

  // What the main window and the tests read.
  CRect GetBounds() const { return CRect(m_rcPanel); }
  int GetPercent() const { return m_nPercent; }
  int GetRingShown() const { return m_nRingShown; }
  int GetRingEntries() const { return m_nToDo + m_nInOrder; }
  int GetRingToDo() const { return m_nToDo; }
  int GetRingInOrder() const { return m_nInOrder; }
  int GetMessageCount() const { return m_nMessages; }
  CString GetSerialText() const { return m_strSerial; }
  CString GetSystemText() const { return m_strSystem; }
  CString GetProcessorText() const { return m_strProcessor; }
  CString GetVideoText() const { return m_strVideo; }
  CString GetDiskText() const { return m_strDisk; }
  CString GetMemoryLine() const;
  int GetSystemKind() const { return m_nSystemKind; }
  const std::vector<CString>& MemorySlotTexts() const { return m_vecSlots; }
  const std::vector<CString>& VideoNames() const { return m_vecVideo; }
  const std::vector<CString>& DiskTexts() const { return m_vecDisks; }
  CString GetUpgradeAddress(int which) const;  // 0 disk, 1 system, 2 memory
  CMenuTemplateWnd& VideoMenu() { return m_videoMenu; }
  CMenuTemplateWnd& DiskMenu() { return m_diskMenu; }
  // Hands the hover watch's timer ticks of the owner window to the buttons.
  void OnTimer(UINT_PTR id);

  // Buttons the main window's commands act on.
  CButtonUtility* m_pMainAction;
  CButtonUtility* m_pPackage;
  CButtonUtility* m_pRescan;
  CButtonUtility* m_pStop;
  CButtonUtility* m_pLogin;
  CButtonUtility* m_pRegister;
  CButtonUtility* m_pReselect;
  CButtonUtility* m_pDriverTab;
  CButtonUtility* m_pSoftwareTab;
  CButtonUtility* m_pServiceTab;
  CButtonUtility* m_pShare;
  CButtonUtility* m_pMessage;
  CButtonUtility* m_pSettings;
  CButtonUtility* m_pFeedback;
  CButtonUtility* m_pHelp;
  CButtonUtility* m_pMemoryUpgrade;
  CButtonUtility* m_pUserName;
  CButtonUtility* m_pVideoCount;
  CButtonUtility* m_pDiskCount;
  CButtonUtility* m_pSystemUpgrade;
  CButtonUtility* m_pWarrantyExtension;
  CButtonUtility* m_pDiskUpgrade;

 private:
  CButtonUtility* NewButton();
  void Invalidate();
  void OpenUpgradeAddress(const CString& address);
  void ShowMenuBelow(CButtonUtility* link, CMenuTemplateWnd& menu);
  void FillMenu(CMenuTemplateWnd& menu, const std::vector<CString>& texts);
  void ApplyProbedDisks(const HexleyDisks& disks);
  void CheckTab(CButtonUtility* tab);
  int DrawLabelValue(CDC* pDC, int x, int rowTop, const char* label, const CString& value);
  void DrawAccount(CDC* pDC);
  void DrawMachineBox(CDC* pDC);
  void DrawSummary(CDC* pDC);
  void DrawRingBlock(CDC* pDC);
  void DrawRing(CDC* pDC, int x, int y);
  void DrawWarranty(CDC* pDC);
  void DrawWarrantyBar(CDC* pDC, const CRect& rect, int percentage);
  void DrawSeparators(CDC* pDC);

  CMenuTemplateWnd m_videoMenu;
  CMenuTemplateWnd m_diskMenu;
  CString m_strDiskAddress, m_strSystemAddress, m_strMemoryAddress;
  int m_nSystemKind;
  int m_nNotebook;
  CString m_strModel;
  int m_nSolidState;
  int m_nLastDiskG;
  int m_n64Bit;
  int m_nRingShown;
  int m_nWide;
  int m_nWarrantyPercent;
  int m_nPercent;
  CImage m_imgRescanIcon, m_imgRingWarning, m_imgRingOk, m_imgWideIcon, m_imgMainActionIcon, m_imgPackageIcon,
      m_imgReselect, m_imgWindows8, m_imgOtherSystem, m_imgWarrantyOver, m_imgTabs, m_imgSlot, m_imgUser,
      m_imgEnvelope, m_imgNotebook, m_imgDesktop, m_imgSettings, m_imgFeedback, m_imgHelp;
  std::vector<CString> m_vecSlots, m_vecVideo, m_vecDisks;
  CString m_strUser;
  int m_nMessages;
  CWnd* m_pOwner;
  IMainPanelOwner* m_pHost;
  RECT m_rcPanel;
  CString m_strSerial, m_strSystem, m_strProcessor, m_strMemory, m_strVideo, m_strDisk, m_strWarrantyStart,
      m_strWarrantyEnd, m_strDaysLeft;
  int m_nToDo, m_nInOrder;
  int m_nFreeSlots, m_nUsedSlots, m_nMemoryGB;
  int m_nShown;
  CFont m_titleFont, m_valueFont, m_smallFont, m_headerFont;
  CImage m_imgBoxFrame;
  std::vector<CButtonUtility*> m_hosted;
  std::vector<CButtonUtility*> m_owned;

  IWmiSource* m_pWmiSource;
  CString m_strDiskLibrary;
  CPanelSummaryReceiver* m_pReceiver;
  BOOL m_bSummaryLoaded;

  CMainCtrlManager(const CMainCtrlManager&) = delete;
  CMainCtrlManager& operator=(const CMainCtrlManager&) = delete;
};
