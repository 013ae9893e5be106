/*
 * Builds a small skinned dialog with a heading, an advice line and two buttons, and turns the
 * clicked button into the DoModal result. The constructor makes the fonts, OnInitDialog sizes the
 * window and adds the buttons, and DrawOther paints the texts. Restarting is left to the caller,
 * since IDOK only ends the dialog.
 */
#include "DlgFinished.h"

#include "SharedHelpers.h"
#include "TessaroApp.h"

CDlgFinished::CDlgFinished(CWnd* pParent) : CNewSkinDlgEx(IDD, pParent), m_btnRestart(this), m_btnLater(this) {
  m_strThemeFile = "theme3.xml";
  BOOL vista = IsVistaOrLater();
  const char* face = vista ? "微软雅黑" : "Tahoma";
  // A negative height asks for that character height, a positive one for the cell height including
  // internal leading, so 28 gives slightly smaller letters than -28.
  m_fontHeading.CreateFont(vista ? -28 : 28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
  m_fontText.CreateFont(vista ? -14 : 14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

CDlgFinished::~CDlgFinished() {}

BOOL CDlgFinished::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  SetWindowText("优化完成");
  SetWindowPos(NULL, 0, 0, 760, 250, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  CTessaroApp* app = TessaroApp();
  struct Button {
    CButtonUtility& button;
    CImage* strip;
    const char* title;
    int x;
  } buttons[] = {{m_btnRestart, app ? &app->m_imgButton1 : NULL, "马上重启", 270},
                 {m_btnLater, app ? &app->m_imgButton2 : NULL, "稍候再说", 400}};
  for (Button& b : buttons) {
    // Without a loaded image the button still gets its title, colour and place.
    if (b.strip && !b.strip->IsNull())
      b.button.LoadButtonImage(b.strip, 0);
    b.button.SetTitle(b.title);
    b.button.SetTextColor(RGB(255, 255, 255));
    b.button.MoveWnd(b.x, 150, 100, 30);
    AddControl(&b.button);
  }
  return TRUE;
}

void CDlgFinished::DrawOther(CDC* pDC) {
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(0x141414);
  CFont* old = pDC->SelectObject(&m_fontHeading);
  pDC->TextOut(254, 62, CString("所有驱动已经修复完毕！"));
  pDC->SelectObject(&m_fontText);
  pDC->TextOut(265, 100, CString("建议您重启电脑，以便硬件驱动能完全生效。"));
  // The old font goes back so that the DC no longer holds a member font.
  pDC->SelectObject(old);
}

void CDlgFinished::OnButtonClicked(CButtonUtility* pButton) {
  if (pButton == &m_btnRestart)
    EndDialog(IDOK);
  else if (pButton == &m_btnLater)
    EndDialog(IDCANCEL);
}
