// CDlgMakeCDNotify: the notice before packaging ("备份驱动"): what a driver package is for, and
// "我要制作". DoModal gives IDOK for the button and IDCANCEL for the caption's close button.
#pragma once

#include <atlimage.h>

#include <ButtonUtility.h>
#include <NewSkinDlgEx.h>

#include "resource.h"

class CDlgMakeCDNotify : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_MAKECD_NOTIFY };
  explicit CDlgMakeCDNotify(CWnd* pParent = NULL);
  ~CDlgMakeCDNotify() override;

  CButtonUtility& MakeButton() { return m_btnMake; }

 protected:
  BOOL OnInitDialog() override;
  void DrawOther(CDC* pDC) override;
  void OnButtonClicked(CButtonUtility* pButton) override;

 private:
  CButtonUtility m_btnMake;
  CButtonUtility m_lblText;
  CImage m_imgPicture;
};
