// CMainCtrlManager: the upper panel of the main window (machine summary, tabs, progress ring,
// links). Here it holds the panel's buttons, which the main window's commands use, and keeps
// the figures the workflow hands it (score, ring, serial text); the machine summary, the ring
// drawing and the links are not drawn yet.
#pragma once

#include <afxwin.h>

#include <NewSkinDlgEx.h>

class CMainCtrlManager {
 public:
  CMainCtrlManager();
  ~CMainCtrlManager();

  void InitControls(CNewSkinDlgEx* owner);
  void LoadHardwareSummary() {}
  void SetBounds(const CRect& rect);
  CRect GetBounds() const { return m_rcBounds; }
  void Draw(CDC* pDC);
  BOOL HitTest(CPoint point);
  void OnLButtonDown(CPoint) {}
  void OnMouseMove(CPoint) {}
  void OnLButtonUp(CPoint) {}

  void SetPercent(int percent) { m_nPercent = percent; }
  void SetRing(int show, int entries, int toDo);
  void SetSerialText(const CString& text) { m_strSerial = text; }
  void ClearUpgradeLinks() {}
  void HideActionButtons() {}
  void SetWideMode(int wide);
  // The number of unread messages the envelope shows.
  void SetMessageCount(int count) {
    m_nMessageCount = count;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rcBounds, FALSE);
  }
  int GetMessageCount() const { return m_nMessageCount; }

  int GetPercent() const { return m_nPercent; }
  int GetRingShown() const { return m_nRingShown; }
  int GetRingEntries() const { return m_nRingEntries; }
  int GetRingToDo() const { return m_nRingToDo; }
  CString GetSerialText() const { return m_strSerial; }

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

 private:
  CButtonUtility* MakeButton(CNewSkinDlgEx* owner, const char* title, int x, int y, int width, int height);
  void PlaceButtons();

  CNewSkinDlgEx* m_pOwner;
  CPtrArray m_buttons;
  CRect m_rcBounds;
  int m_nPercent;
  int m_nRingShown, m_nRingEntries, m_nRingToDo;
  int m_nWide;
  CString m_strSerial;
  int m_nMessageCount = 0;
};
