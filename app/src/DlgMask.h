// CDlgMask: the dark, partly see-through cover laid over the main window while one of its
// modal dialogs runs.
#pragma once

#include <afxwin.h>

#include "resource.h"


class CDlgMask : public CDialog {
 public:
  CDlgMask() : CDialog(IDD_MASK, NULL) {}
  BOOL Create() { return CDialog::Create(IDD_MASK, NULL); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
