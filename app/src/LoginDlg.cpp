/*
 * Runs the login dialog: it lays out labels, links and check boxes around two edit fields, paints
 * them with an error line, and checks the input on OK. The members filled in before the dialog
 * runs go into the fields during OnInitDialog and come back in OnOK. m_nErrorCode links the parts:
 * the constructor and OnOK set it, DrawOther shows it, and ClearError resets it when the user
 * types. Each change of it inside the open dialog is followed by Invalidate, since the line is
 * only drawn during painting.
 */
#include "LoginDlg.h"

#include "AccountRequests.h"
#include "CommonDlg.h"
#include "MessageStore.h"
#include "RegisterDlg.h"
#include "ServerAddresses.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"

namespace {
const COLORREF kLabelColour = RGB(55, 55, 55);
const COLORREF kErrorColour = RGB(150, 0, 0);
}  // namespace

BEGIN_MESSAGE_MAP(CLoginDlg, CNewSkinDlgEx)
  ON_EN_CHANGE(IDC_ACCOUNT_NAME, &CLoginDlg::OnNameChanged)
  ON_EN_CHANGE(IDC_ACCOUNT_PASSWORD, &CLoginDlg::OnPasswordChanged)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

const char* CLoginDlg::ErrorText(int code) {
  switch (code) {
    case ERROR_MISMATCH: return "用户名和密码不匹配";
    case ERROR_NETWORK: return "网络连接错误，请检查网络设";
    case ERROR_NO_NAME: return "请正确填写用户名";
    case ERROR_NO_PASSWORD: return "密码不能为空";
  }
  return "";
}

CLoginDlg::CLoginDlg(int errorCode, CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent),
      m_nErrorCode(errorCode),
      m_bRememberPassword(FALSE),
      m_bAutoLogin(FALSE),
      m_lblName(this),
      m_lblPassword(this),
      m_linkForgotten(this),
      m_linkRegister(this),
      m_chkRemember(this),
      m_chkAuto(this),
      m_bFilling(FALSE) {
  m_strThemeFile = "theme3.xml";
}

// Runs in both directions: on opening it attaches the controls and fills the fields, and
// UpdateData(TRUE) in OnOK reads the texts back.
void CLoginDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACCOUNT_NAME, m_editName);
  DDX_Control(pDX, IDC_ACCOUNT_PASSWORD, m_editPassword);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Text(pDX, IDC_ACCOUNT_NAME, m_strName);
  DDX_Text(pDX, IDC_ACCOUNT_PASSWORD, m_strPassword);
}

// GetWindowRect answers in screen coordinates; they are converted to the dialog's client
// coordinates, in which the links and boxes are placed.
CRect CLoginDlg::FieldRect(CWnd& field) {
  CRect rect;
  field.GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

BOOL CLoginDlg::OnInitDialog() {
  // The fields are filled from the members here: that is no typing, and clears no error.
  m_bFilling = TRUE;
  // The edit fields get their windows in this call, so SetFont and FieldRect can only be used on
  // them afterwards.
  CNewSkinDlgEx::OnInitDialog();
  m_bFilling = FALSE;
  SetWindowPos(NULL, 0, 0, 715, 236, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  m_imgError.LoadFromResource(AfxGetResourceHandle(), IDB_WARNING_SMALL);

  m_lblName.SetTextLabelStyle();
  m_lblName.SetTitle("帐号");
  m_lblName.MoveWnd(191, 42, 69, 17);
  m_lblPassword.SetTextLabelStyle();
  m_lblPassword.SetTitle("密码");
  m_lblPassword.MoveWnd(191, 85, 69, 17);
  CTessaroApp* app = TessaroApp();
  if (app && app->m_font.GetSafeHandle()) {
    m_editName.SetFont(&app->m_font);
    m_editPassword.SetFont(&app->m_font);
  }
  m_linkForgotten.SetTextLinkStyle();
  m_linkForgotten.SetTitle("忘记密码");
  m_linkRegister.SetTextLinkStyle();
  m_linkRegister.SetTitle("帐户注册");
  m_chkRemember.SetCheckButtonStyle();
  m_chkRemember.LoadDefaultCheckImage();
  m_chkRemember.SetTitle("记住密码");
  m_chkAuto.SetCheckButtonStyle();
  m_chkAuto.LoadDefaultCheckImage();
  m_chkAuto.SetTitle("自动登录");
  // Logging in by itself means keeping the password to log in with.
  if (m_bAutoLogin)
    m_bRememberPassword = TRUE;
  m_chkRemember.SetCheck(m_bRememberPassword);
  m_chkAuto.SetCheck(m_bAutoLogin);

  CButtonUtility* items[] = {&m_lblName, &m_lblPassword, &m_linkForgotten, &m_linkRegister, &m_chkRemember, &m_chkAuto};
  for (CButtonUtility* item : items) {
    item->SetTextColor(kLabelColour);
    AddControl(item);
  }
  CreateRegionFromBkgnd();

  // The links and boxes are placed relative to the edit fields, so they follow when the dialog
  // template moves these. With a name field ending at x 400, the register link starts at 408.
  CRect name = FieldRect(m_editName), password = FieldRect(m_editPassword);
  m_linkRegister.MoveWnd(name.right + 8, name.top, 65, 18);
  m_linkForgotten.MoveWnd(password.right + 8, password.top, 65, 18);
  m_chkRemember.MoveWnd(password.left, password.bottom + 10, 75, 18);
  // Starting 67 left of the field's right edge with a width of 75, the box ends 8 pixels beyond
  // it, where the forgotten-password link begins.
  m_chkAuto.MoveWnd(password.right - 67, password.bottom + 10, 75, 18);
  m_btnOk.LoadBtnBitmap(GetModuleDirectory() + "Skins\\MYBUTTON.bmp");
  return TRUE;
}

void CLoginDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The background has to come first, as it covers the whole client area; the items and the error
  // line are drawn over it.
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  CButtonUtility* items[] = {&m_lblName, &m_lblPassword, &m_linkForgotten, &m_linkRegister, &m_chkRemember, &m_chkAuto};
  for (CButtonUtility* item : items)
    item->Draw(pDC);
  // Codes outside 1 to 4, ERROR_NONE among them, draw no error line.
  if (m_nErrorCode < ERROR_MISMATCH || m_nErrorCode > ERROR_NO_PASSWORD)
    return;
  CRect band(client.left + 70, client.bottom - 65, client.right, client.bottom - 41);
  int x = band.left;
  if (!m_imgError.IsNull()) {
    // Magenta is the image's transparent colour. Without an image the text starts at the left edge
    // of the band.
    m_imgError.TransparentBlt(pDC->GetSafeHdc(), x, band.top + 3, m_imgError.GetWidth(), m_imgError.GetHeight(),
                              RGB(255, 0, 255));
    x += m_imgError.GetWidth() + 5;
  }
  CRect text(x, band.top, band.right, band.bottom);
  CFont* old = GetFont() ? pDC->SelectObject(GetFont()) : NULL;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(kErrorColour);
  pDC->DrawText(ErrorText(m_nErrorCode), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The dialog's font must not stay selected in a device context that belongs to the caller.
  if (old)
    pDC->SelectObject(old);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  // PageFieldBrush comes after the base class, so its brush and whatever it sets on the device
  // context win; where it returns none, the base class's brush stands.
  HBRUSH field = PageFieldBrush(pDC, nCtlColor, TRUE);
  return field ? field : brush;
}

void CLoginDlg::OnButtonClicked(CButtonUtility* pButton) {
  // The two boxes change their own check.
  if (pButton == &m_linkForgotten) {
    MessageShell().Open(ServerUrl(SERVER_SUPPORT, kForgottenPasswordPath, SettingsFolder()));
  } else if (pButton == &m_linkRegister) {
    CRegisterDlg registration(this);
    // The login dialog stays open beneath the registration and takes nothing over from it.
    registration.DoModal();
  }
}

void CLoginDlg::OnOK() {
  // The boxes are read before the checks, so their members are up to date even when the input is
  // refused.
  m_bRememberPassword = m_chkRemember.GetCheck();
  m_bAutoLogin = m_chkAuto.GetCheck();
  UpdateData(TRUE);
  // Only the name is trimmed; blanks in a password count. A name of blanks alone is therefore
  // refused as empty, and with both fields empty the name is reported first.
  m_strName.Trim();
  if (m_strName.IsEmpty())
    m_nErrorCode = ERROR_NO_NAME;
  else if (m_strPassword.IsEmpty())
    m_nErrorCode = ERROR_NO_PASSWORD;
  else {
    // The base class's OnOK is not called: this is the one way out with IDOK, and refused input
    // leaves the dialog open with its error repainted.
    EndDialog(IDOK);
    return;
  }
  Invalidate(FALSE);
}

// Removes a mismatch error or the one given by upTo, which is compared for equality and is no
// range. Typing a password passes 4, so codes 1 and 4 vanish while 2, the network error, stays.
void CLoginDlg::ClearError(int upTo) {
  if (m_bFilling || m_nErrorCode == ERROR_NONE)
    return;
  if (m_nErrorCode == ERROR_MISMATCH || m_nErrorCode == upTo) {
    m_nErrorCode = ERROR_NONE;
    Invalidate(FALSE);
  }
}

void CLoginDlg::OnNameChanged() { ClearError(ERROR_MISMATCH); }

void CLoginDlg::OnPasswordChanged() { ClearError(ERROR_NO_PASSWORD); }
