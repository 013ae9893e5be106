// CDlgFinished: offered after an installation run; recommends restarting the computer.
// DoModal gives IDOK for "restart now" and IDCANCEL for "later" or the close button.
#pragma once

#include <ButtonUtility.h>
#include <NewSkinDlgEx.h>

#include "resource.h"

class CDlgFinished : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_FINISHED };

  explicit CDlgFinished(CWnd* pParent = NULL);
  ~CDlgFinished() override;

  CButtonUtility& RestartButton() { return m_btnRestart; }
  CButtonUtility& LaterButton() { return m_btnLater; }

 protected:
  BOOL OnInitDialog() override;
  void DrawOther(CDC* pDC) override;
  void OnButtonClicked(CButtonUtility* pButton) override;

 private:
  CButtonUtility m_btnRestart;
  CButtonUtility m_btnLater;
  CFont m_fontHeading;
  CFont m_fontText;
};
