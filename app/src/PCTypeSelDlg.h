// CPCTypeSelDlg: the product tree of the support site, shown inside the identification page.
// A navigation whose address names a product (an id, and a name) chooses it: the page is told
// with WM_PRODUCT_CHOSEN and the tree goes back to its start.
#pragma once

#include <afxdhtml.h>

#include "resource.h"

#define WM_PRODUCT_CHOSEN 0x1D89

class CSNReaderDlg;

class CPCTypeSelDlg : public CDHtmlDialog {
 public:
  enum { IDD = IDD_PCTYPE_SEL };
  explicit CPCTypeSelDlg(CSNReaderDlg* pPage);

  static CString StartAddress();

 protected:
  BOOL OnInitDialog() override;
  void OnBeforeNavigate(LPDISPATCH pDisp, LPCTSTR szUrl) override;
  void OnDocumentComplete(LPDISPATCH pDisp, LPCTSTR szUrl) override;

 private:
  CSNReaderDlg* m_pPage;
};
