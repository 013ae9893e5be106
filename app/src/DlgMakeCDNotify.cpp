/*
 * Shows a picture, one line of explanation and a single button whose click ends the dialog with
 * IDOK. OnInitDialog prepares all three, and DrawOther paints the picture and the text.
 */
#include "DlgMakeCDNotify.h"

#include "SharedHelpers.h"
#include "TessaroApp.h"

CDlgMakeCDNotify::CDlgMakeCDNotify(CWnd* pParent) : CNewSkinDlgEx(IDD, pParent), m_btnMake(this), m_lblText(this) {
  m_strThemeFile = "theme3.xml";
}

CDlgMakeCDNotify::~CDlgMakeCDNotify() {}

BOOL CDlgMakeCDNotify::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  SetWindowText("备份驱动");
  SetWindowPos(NULL, 0, 0, 560, 250, SWP_NOMOVE | SWP_NOZORDER);
  // Comes after the resize, so that the final 560 by 250 window is what gets centred.
  CenterWindow();
  LoadPngResource(&m_imgPicture, IDR_MAKECD_PNG, "PNG");
  m_lblText.SetTextLabelStyle();
  m_lblText.SetTitle("将会把下载完成的驱动制作成驱动包，可供以后使用。");
  m_lblText.MoveWnd(142, 117, 300, 22);
  CTessaroApp* app = TessaroApp();
  if (app && !app->m_imgButton2.IsNull()) m_btnMake.LoadButtonImage(&app->m_imgButton2, 1);
  m_btnMake.SetTitle("我要制作");
  m_btnMake.SetTextColor(RGB(255, 255, 255));
  m_btnMake.MoveWnd(240, 160, 90, 30);
  AddControl(&m_btnMake);
  return TRUE;
}

void CDlgMakeCDNotify::DrawOther(CDC* pDC) {
  if (!m_imgPicture.IsNull()) m_imgPicture.AlphaBlend(pDC->GetSafeHdc(), 250, 24);
  // Unlike the button, the label is not passed to AddControl, so it is drawn here.
  m_lblText.Draw(pDC);
}

void CDlgMakeCDNotify::OnButtonClicked(CButtonUtility* pButton) {
  if (pButton == &m_btnMake) EndDialog(IDOK);
}
