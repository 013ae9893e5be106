// CSNReaderDlg: the wizard's identification page. The user types the machine's serial number
// ("主机编号") or switches to "产品系列" and picks the machine in the product tree. Results:
// the identification text (the trimmed serial number, or "VIVA_<id>") and the machine type
// name (empty for a serial number).
#pragma once

#include <CJFlatComboBox.h>
#include <FlatEditX.h>
#include <OwnerDrawButton.h>
#include <atlimage.h>

#include "CommonDlg.h"
#include "resource.h"

#define WM_FLATCOMBO_SELCHANGE 0x1642

class CPCTypeSelDlg;

class CSNReaderDlg : public CCommonDlg {
 public:
  enum { IDD = IDD_SN_READER };
  CSNReaderDlg(BOOL bThisComputer, CWnd* pParent = NULL);
  ~CSNReaderDlg() override;

  void SetForThisComputer(BOOL bThisComputer);
  void SetPageLoadResult(BOOL bFailed);
  void DrawPage(CDC* pDC) override;
  void SetDefaultFocus() override;
  // Puts an identification text into the page (and its edit).
  void SetIdentification(const CString& text);

  BOOL IsProductViewShown() const { return m_bProductView; }
  BOOL IsTreeLoaded() const { return m_bPageLoaded; }
  BOOL IsTreeFailed() const { return m_bPageFailed; }
  CPCTypeSelDlg* GetProductTree() const { return m_pTree; }
  CRect GetRetryLinkRect() const { return m_rcRetryLink; }
  // Switches the query list as the user would.
  void SelectQueryMode(int index);

  CString m_strMachineType;
  CString m_strIdentification;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnQueryModeChanged();
  afx_msg LRESULT OnFlatComboSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProductChosen(WPARAM wParam, LPARAM lParam);
  afx_msg void OnConfirmIdentification();
  afx_msg void OnBack();
  afx_msg void OnShowSerialView();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void PlaceTreeWindow();
  void DrawTreeHint(CDC* pDC);
  void DrawSerialHint(CDC* pDC);

  CRect m_rcRetryLink;
  CFont m_fontTitle, m_fontText;
  BOOL m_bQueryMode;
  BOOL m_bPageLoaded;
  BOOL m_bPageFailed;
  BOOL m_bProductView;
  CPCTypeSelDlg* m_pTree;
  BOOL m_bThisComputer;
  CImage m_imgInformation;
  CImage m_imgWarning;
  CCJFlatComboBox m_comboQuery;
  CFlatEditX m_editSerial;
  COwnerDrawButton m_btnOk, m_btnBack, m_btnSerialView;
  CRect m_rcQueryLabel, m_rcQueryList;
};
