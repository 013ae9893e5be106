/*
 * Collects the data of a new account, asks the server whether the name is free and sends the
 * registration. Each request runs on a background thread, and its answer comes back to
 * OnRegisterReply, the one place that unlocks what was disabled for the wait. m_bNameChanged ties
 * typing to the name check: the first edit sets it, PreTranslateMessage watches for the user
 * leaving the field while it is set, and CheckNameAfterChange clears it.
 */
#include "RegisterDlg.h"

#include <GlobalData.h>

#include "AccountRequests.h"
#include "BackgroundThreads.h"
#include "CommonDlg.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

// The order is fixed: DoDataExchange pairs these ids with its edits by index, and OnOK reads the
// texts by the same positions, from 0 for the name to 5 for the mobile number.
const UINT kFields[] = {IDC_ACCOUNT_NAME, IDC_ACCOUNT_PASSWORD, IDC_REG_CONFIRM, IDC_REG_HOST, IDC_REG_EMAIL,
                        IDC_REG_MOBILE};
const UINT kLabels[] = {IDC_REG_LABEL_NAME,  IDC_REG_LABEL_PASSWORD, IDC_REG_LABEL_CONFIRM,
                        IDC_REG_LABEL_HOST, IDC_REG_LABEL_EMAIL,    IDC_REG_LABEL_MOBILE};
// The fields that must be filled carry the mark at their top-left corner.
const UINT kRequired[] = {IDC_ACCOUNT_NAME, IDC_ACCOUNT_PASSWORD, IDC_REG_CONFIRM, IDC_REG_EMAIL, IDC_REG_HOST};
const int kIconSize = 15;

// One request of the dialog on a thread of its own; the reply goes back by a sent message, so
// the dialog handles it on its own thread. A dialog closed meanwhile gets nothing.
struct RegisterRequest {
  HWND dialog;
  // REGISTER_NAME_CHECK is answered with REPLY_NAME_CHECK, any other kind with REPLY_REGISTRATION.
  int kind;
  CString body;
};

// Owns the request once the thread has started and deletes it at the end. SendMessage returns when
// the handler is done, so the address of the local reply stays valid throughout. For the same
// reason the thread waits as long as the handler keeps a message box open.
DWORD WINAPI RegisterRequestThread(LPVOID argument) {
  RegisterRequest* request = (RegisterRequest*)argument;
  CString reply = PostUserCentre(kRegisterPath, request->body);
  WPARAM code = request->kind == REGISTER_NAME_CHECK ? REPLY_NAME_CHECK : REPLY_REGISTRATION;
  if (::IsWindow(request->dialog))
    ::SendMessageA(request->dialog, WM_REGISTER_REPLY, code, (LPARAM)&reply);
  delete request;
  return 0;
}

void ShowBox(CWnd* parent, const char* text, int icon) {
  CWXMessageBox box(FALSE, parent);
  box.SetMessageText(text);
  box.SetIconKind(icon);
  box.SetButtonTexts("确定", NULL);
  box.DoModal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CRegisterDlg, CNewSkinDlgEx)
  ON_EN_CHANGE(IDC_ACCOUNT_NAME, &CRegisterDlg::OnNameChanged)
  ON_MESSAGE(WM_REGISTER_REPLY, &CRegisterDlg::OnRegisterReply)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRegisterDlg::CRegisterDlg(CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent), m_bNameChanged(0), m_nStatusIcon(STATUS_NONE) {
  m_strThemeFile = "theme3.xml";
}

void CRegisterDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  CFlatEditX* edits[] = {&m_editName, &m_editPassword, &m_editConfirm, &m_editHost, &m_editEmail, &m_editMobile};
  for (int i = 0; i < 6; ++i)
    DDX_Control(pDX, kFields[i], *edits[i]);
  DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CRegisterDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  CreateRegionFromBkgnd();
  CString reader = CGlobalData::Instance()->GetReader();
  // A reader text with "VIVA_" anywhere in it is not offered as the host number.
  if (reader.Find("VIVA_") < 0)
    m_editHost.SetWindowText(reader);
  GetDlgItem(IDC_REG_STATUS)->ShowWindow(SW_HIDE);
  m_btnOk.LoadBtnBitmap(GetModuleDirectory() + "Skins\\MYBUTTON.bmp");
  m_imgStatus.LoadFromResource(AfxGetResourceHandle(), IDB_REGISTER_STATUS);
  LoadPngResource(&m_imgMark, IDR_REQUIRED_PNG, "PNG");

  m_titleFont.CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  const char* face = CGlobalData::Instance()->GetOSversion() >= 10 ? "微软雅黑" : "Tahoma";
  m_textFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  for (UINT id : kLabels)
    GetDlgItem(id)->SetFont(&m_textFont);
  CTessaroApp* app = TessaroApp();
  if (app && app->m_font.GetSafeHandle())
    for (UINT id : kFields)
      GetDlgItem(id)->SetFont(&app->m_font);
  m_editName.SetFocus();
  // FALSE tells the dialog manager to leave the focus where the line above has put it.
  return FALSE;
}

// Gives the field in client coordinates, as DrawOther and InvalidateRect need them.
CRect CRegisterDlg::FieldRect(UINT id) {
  CRect rect;
  GetDlgItem(id)->GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

// Places the icon 10 pixels right of the name field and centred on its height: a field with top
// 100, height 25 and right edge 300 gives x 310 to 325 and y 105 to 120.
CRect CRegisterDlg::StatusIconRect() {
  CRect name = FieldRect(IDC_ACCOUNT_NAME);
  int top = name.top + (name.Height() - kIconSize) / 2;
  return CRect(name.right + 10, top, name.right + 10 + kIconSize, top + kIconSize);
}

void CRegisterDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  CRect title(client.left, client.top + 20, client.right, client.top + 40);
  CFont* old = pDC->SelectObject(&m_titleFont);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 175, 235));
  pDC->DrawText("欢迎注册OrsenaViremo", -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
  // While the name is being edited the icon of the last check stays hidden. The picture is a row
  // of icons 15 pixels wide, so status 1 is cut at x 0 and status 2 at x 15.
  if (!m_bNameChanged && m_nStatusIcon != STATUS_NONE && !m_imgStatus.IsNull()) {
    CRect icon = StatusIconRect();
    m_imgStatus.TransparentBlt(pDC->GetSafeHdc(), icon.left, icon.top, kIconSize, kIconSize,
                               kIconSize * (m_nStatusIcon - 1), 0, kIconSize, kIconSize, RGB(255, 0, 255));
  }
  if (!m_imgMark.IsNull())
    for (UINT id : kRequired) {
      CRect field = FieldRect(id);
      m_imgMark.AlphaBlend(pDC->GetSafeHdc(), field.left - 12, field.top + 10);
    }
}

HBRUSH CRegisterDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC) {
    UINT id = pWnd ? (UINT)pWnd->GetDlgCtrlID() : 0;
    // The colour depends on the wording: a text with the word of congratulation is green, any
    // other red. A new success text in OnRegisterReply must keep that word or this test must
    // change with it.
    if (id == IDC_REG_STATUS)
      pDC->SetTextColor(GetStatusText().Find("恭喜") >= 0 ? RGB(0, 128, 0) : RGB(255, 0, 0));
    else if (id == IDC_REG_HINT_PASSWORD || id == IDC_REG_HINT_EMAIL || id == IDC_REG_HINT_MOBILE)
      pDC->SetTextColor(RGB(100, 100, 100));
  }
  HBRUSH field = PageFieldBrush(pDC, nCtlColor, FALSE);
  return field ? field : brush;
}

CString CRegisterDlg::GetStatusText() {
  CString text;
  GetDlgItemText(IDC_REG_STATUS, text);
  return text;
}

BOOL CRegisterDlg::IsStatusShown() { return GetDlgItem(IDC_REG_STATUS)->IsWindowVisible(); }

// Only the first edit after a check does any work: it hides the old verdict and repaints the
// places beside the fields. Later edits return at once until CheckNameAfterChange clears the flag.
void CRegisterDlg::OnNameChanged() {
  if (m_bNameChanged)
    return;
  m_bNameChanged = 1;
  CWnd* status = GetDlgItem(IDC_REG_STATUS);
  status->ShowWindow(SW_HIDE);
  CRect rect;
  status->GetWindowRect(&rect);
  ScreenToClient(&rect);
  InvalidateRect(CRect(rect.left - 21, rect.top - 5, rect.left - 1, rect.bottom + 5), FALSE);
  InvalidateRect(StatusIconRect(), FALSE);
}

BOOL CRegisterDlg::PreTranslateMessage(MSG* pMsg) {
  // Leaving the name field, by a click elsewhere in the dialog or by Tab, checks the new name.
  if (m_bNameChanged && pMsg->hwnd != m_hWnd) {
    // The button must come up over a child window other than the name field; a click on the bare
    // dialog does not count.
    BOOL click = pMsg->message == WM_LBUTTONUP && pMsg->hwnd != m_editName.GetSafeHwnd() &&
                 ::IsChild(m_hWnd, pMsg->hwnd);
    BOOL tab = pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB;
    if (click || tab)
      CheckNameAfterChange();
  }
  return CNewSkinDlgEx::PreTranslateMessage(pMsg);
}

// Clearing the flag first means that leaving the field again starts no second check until the name
// is edited once more. An empty name is not checked and shows no message.
void CRegisterDlg::CheckNameAfterChange() {
  m_bNameChanged = 0;
  CString name;
  m_editName.GetWindowText(name);
  if (name.IsEmpty())
    return;
  if (IsValidUserName(name)) {
    ShowStatus("正在验证，请稍候...", STATUS_NONE);
    // The field is locked before the request starts because StartRequest can call OnRegisterReply
    // directly, which unlocks it. In the other order the field would stay locked.
    m_editName.EnableWindow(FALSE);
    StartRequest(REGISTER_NAME_CHECK, NameCheckBody(name));
  } else {
    ShowStatus("只能用4-16位英文,数字,'-'及'_'", STATUS_ERROR);
  }
}

void CRegisterDlg::ShowStatus(const char* text, int icon) {
  m_nStatusIcon = icon;
  CWnd* status = GetDlgItem(IDC_REG_STATUS);
  status->SetWindowText(text);
  status->ShowWindow(SW_SHOW);
  status->Invalidate();
  InvalidateRect(StatusIconRect(), FALSE);
}

// Hands the request over to the thread. If no thread starts, the request is deleted here and an
// empty reply is handled at once, so the dialog is unlocked and the failure shown as for a bad
// answer.
void CRegisterDlg::StartRequest(int kind, const CString& body) {
  RegisterRequest* request = new RegisterRequest{m_hWnd, kind, body};
  if (!CBackgroundThreads::Instance().Start(&RegisterRequestThread, request)) {
    delete request;
    CString none;
    OnRegisterReply(kind == REGISTER_NAME_CHECK ? REPLY_NAME_CHECK : REPLY_REGISTRATION, (LPARAM)&none);
  }
}

void CRegisterDlg::OnOK() {
  CString texts[6];
  for (int i = 0; i < 6; ++i)
    GetDlgItemText(kFields[i], texts[i]);
  CString name = texts[0], password = texts[1], confirmation = texts[2];
  CString host = texts[3], email = texts[4], mobile = texts[5];
  // The password and its confirmation are not trimmed, so spaces at their ends count.
  host.Trim();
  email.Trim();
  name.Trim();
  mobile.Trim();
  if (const char* failure = RegistrationCheckFailure(name, password, confirmation, mobile, host, email)) {
    ShowBox(this, failure, CWXMessageBox::ICON_INFORMATION);
    return;
  }
  // The members are set before the server answers and so also hold the data of a refused attempt;
  // they describe a new account only after IDOK.
  m_strName = name;
  m_strPassword = password;
  m_strEmail = email;
  m_strHostNumber = host;
  m_strMobile = mobile.IsEmpty() ? RegistrationFallbackMobile() : mobile;
  // Disables the whole dialog against a second OK during the request. It must precede StartRequest
  // for the same reason as the lock of the name field.
  EnableWindow(FALSE);
  StartRequest(REGISTER_ACCOUNT, RegistrationBody(m_strName, m_strPassword, m_strHostNumber, m_strEmail, m_strMobile));
}

// Reads the reply by the digits it contains, testing "100" for success first. In a name check, a
// reply without "100" but with a "5" means the name is taken, and anything else, such as an empty
// reply, means the check failed. A refused registration shows the server's text and leaves the
// dialog open with its entries.
LRESULT CRegisterDlg::OnRegisterReply(WPARAM kind, LPARAM reply) {
  const CString text = reply ? *(const CString*)reply : CString();
  m_editName.EnableWindow(TRUE);
  EnableWindow(TRUE);
  if (kind == REPLY_NAME_CHECK) {
    if (text.Find("100") >= 0)
      ShowStatus("恭喜，用户名可用", STATUS_NAME_FREE);
    else if (text.Find("5") < 0)
      ShowStatus("验证失败", STATUS_ERROR);
    else
      ShowStatus("用户名已存在", STATUS_ERROR);
  } else if (kind == REPLY_REGISTRATION) {
    if (text.Find("100") < 0) {
      ShowBox(this, text, CWXMessageBox::ICON_STOP);
    } else {
      // EndDialog only marks the dialog as ended and this handler runs on, so the message is given
      // the parent window as its owner.
      EndDialog(IDOK);
      ShowBox(GetParent(), "恭喜您，注册成功。", CWXMessageBox::ICON_INFORMATION);
    }
  }
  return 0;
}
