// CMenuTemplateWnd: the program's own pop-up menu, a small top-most window with an owner-drawn
// list of text items and separators. A click sends the chosen item's id to the owner window as
// WM_MENU_COMMAND; any release while the menu holds the mouse capture closes it.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include <vector>

#include "resource.h"

#define WM_MENU_COMMAND 0x0D29      // wParam the item id, lParam 0
#define MENU_SEPARATOR_TEXT "#{seperator}#"

struct MENUITEMREC {
  CString text;
  CImage* icon;  // no caller gives one
  int id;        // 0 for a separator
  RECT rect;     // written while painting
};

class CMenuTemplateWnd;

class CMenuListCtrl {
 public:
  CMenuListCtrl();
  virtual ~CMenuListCtrl() {}
  virtual void DrawItem(CDC* pDC, int index, const RECT& rect);

  void Paint(CDC* pDC);
  int ItemFromPoint(int x, int y) const;
  int GetItemId(int index) const;
  int GetTextWidth(CDC* pDC, const CString& text);

  RECT m_rcList;
  CFont m_font;
  int m_nRowHeight;
  int m_nHover;
  CMenuTemplateWnd* m_pMenu;
  std::vector<MENUITEMREC> m_items;
};

class CMenuTemplateWnd : public CDialog {
 public:
  CMenuTemplateWnd(UINT templateId, CWnd* pOwner, CWnd* pParent = NULL);

  BOOL Create(CWnd* pParent) { return CDialog::Create(IDD_POPUP_MENU, pParent); }
  // id -1 adds a separator.
  void AddMenuItem(const CString& text, CImage* icon, int id);
  void ClearMenuItems();
  void ShowAt(int x, int y);

  int GetMenuWidth() const { return m_nWidth; }
  int GetMenuHeight() const { return m_nHeight; }
  CMenuListCtrl& List() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { Hide(); }
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateListRect();
  void Hide();

  CWnd* m_pOwner;
  int m_nWidth;
  int m_nHeight;
  CMenuListCtrl m_list;
};

// The tray menu: a menu window owned by the main window.
class CDlgMenuCtrl : public CMenuTemplateWnd {
 public:
  explicit CDlgMenuCtrl(CWnd* pOwner) : CMenuTemplateWnd(IDD_POPUP_MENU, pOwner) {}
};
