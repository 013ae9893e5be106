// The socket header goes first: the window headers would otherwise bring the old one in.
#include <winsock2.h>

#include "FeedbackDlg.h"

#include <GlobalData.h>
#include <IMSSoapHelper.h>

#include "MainWindowServices.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

const char kTitle[] = "用户反馈";
// A COLORREF is stored as 0xBBGGRR, so this is red F0, green F0, blue F2.
const COLORREF kBackground = 0xF2F0F0;
const COLORREF kTextColour = 0x373737;
const int kMinimumCharacters = 5;

// In the order of the dialog's members.
const char* const kCategoryTitles[CFeedbackDlg::CATEGORY_COUNT] = {"无法下载", "无法安装", "功能异常", "功能建议",
                                                                  "其它问题", "操作性差", "软件自动关闭"};

// One brush for the static controls of every feedback dialog of the process.
HBRUSH BackgroundBrush() {
  // Created at the first call and kept for the life of the process. A brush returned from
  // OnCtlColor is not freed by the system, so making one per call would use up GDI handles.
  static HBRUSH brush = ::CreateSolidBrush(kBackground);
  return brush;
}

class SystemServices : public IFeedbackServices {
 public:
  void ShowMessage(CWnd* parent, const CString& text, int icon) override {
    CMainWindowServices().ShowMessage(parent, text, icon, FALSE);
  }
  BOOL LocalAddress(CString& address) override {
    static WSADATA wsa;
    // The static makes Winsock start once, at the first call. The result is remembered, so a
    // failed start answers FALSE on later calls too.
    static const int started = ::WSAStartup(MAKEWORD(2, 2), &wsa);
    if (started != 0) return FALSE;
    char name[260] = {0};
    if (::gethostname(name, sizeof name) != 0) return FALSE;
    hostent* host = ::gethostbyname(name);
    // The family check matters for the copy below: an AF_INET entry is four bytes long, the size
    // of in_addr.
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) return FALSE;
    in_addr first;
    memcpy(&first, host->h_addr_list[0], sizeof first);
    address = ::inet_ntoa(first);
    return TRUE;
  }
  // Called on the feedback thread, so it works only with the request's own texts and touches no
  // window. It blocks until the service has answered.
  BOOL Send(const FeedbackRequest& r) override {
    IMSSoapHelper* client = CGlobalData::Instance()->m_pSoapObject;
    if (!client) return FALSE;  // no web-service library: nothing can be sent
    CString answer;
    return client->CDFeedBack(r.reader, r.system, r.mobile, r.email, r.version, r.content, r.diskFolder, r.address,
                              &answer);
  }
};

}  // namespace

IFeedbackServices& SystemFeedbackServices() {
  // A single shared object that outlives the dialogs, so the reference a dialog keeps to it cannot
  // dangle.
  static SystemServices services;
  return services;
}

CString FeedbackInputProblem(const CString& email, const CString& text) {
  if (email.IsEmpty()) return "为了方便我们给您回复，请填写Email。";
  CString trimmed = text;
  trimmed.Trim();
  // Counted in wide characters, because a Chinese character takes two bytes in the ANSI text:
  // "很好用" is six bytes but three characters, and is refused.
  if (AnsiToWide(trimmed).GetLength() < kMinimumCharacters) return "意见或者建议的文字个数少于5个字。";
  return CString();
}

CString FeedbackContent(const CString& category, const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  // The "#" is there even without a category: "功能建议" with " abcde " gives "功能建议#abcde", no
  // category gives "#abcde".
  return category + "#" + trimmed;
}

BEGIN_MESSAGE_MAP(CFeedbackDlg, CNewSkinDlgEx)
  ON_MESSAGE(WM_FEEDBACK_DONE, &CFeedbackDlg::OnFeedbackDone)
  ON_WM_CLOSE()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFeedbackDlg::CFeedbackDlg(CWnd* pParent, IFeedbackServices* services)
    : CNewSkinDlgEx(IDD, pParent),
      m_services(services ? *services : SystemFeedbackServices()),
      m_pSelected(NULL),
      m_bBusy(FALSE) {
  m_strThemeFile = "theme3.xml";
  m_fontHeading.CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  // Made here and deleted in the destructor, so the pointers are valid before the window exists.
  // Titles and radio look follow in OnInitDialog.
  for (CButtonUtility*& button : m_pCategories) button = new CButtonUtility(this);
}

CFeedbackDlg::~CFeedbackDlg() {
  for (CButtonUtility* button : m_pCategories) delete button;
}

void CFeedbackDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FEEDBACK_EMAIL, m_editEmail);
  DDX_Control(pDX, IDC_FEEDBACK_MOBILE, m_editMobile);
  DDX_Control(pDX, IDC_FEEDBACK_TEXT, m_editText);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CFeedbackDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  SetWindowText(kTitle);
  for (int i = 0; i < CATEGORY_COUNT; ++i) {
    m_pCategories[i]->SetTitle(kCategoryTitles[i]);
    m_pCategories[i]->SetRadioButtonStyle();
    m_pCategories[i]->LoadDefaultRadioImage();
    m_pCategories[i]->SetTextColor(kTextColour);
    AddControl(m_pCategories[i]);
  }
  CTessaroApp* app = TessaroApp();
  // The dialog's own font stays in place when there is no application object or its font was not
  // created.
  if (app && app->m_font.GetSafeHandle()) {
    m_editEmail.SetFont(&app->m_font);
    m_editMobile.SetFont(&app->m_font);
    m_editText.SetFont(&app->m_font);
  }
  CreateRegionFromBkgnd();
  LayoutCategories();
  return TRUE;
}

void CFeedbackDlg::LayoutCategories() {
  // The first row in this order, the two long titles on the second.
  const int firstRow[] = {0, 1, 3, 2, 5};
  // A step of 80 with a width of 70 leaves a gap of 10. The array holds indexes into
  // m_pCategories, so the fourth place (i = 3, x = 250) goes to category 2.
  for (int i = 0; i < 5; ++i) m_pCategories[firstRow[i]]->MoveWnd(10 + 80 * i, 40, 70, 20);
  m_pCategories[6]->MoveWnd(10, 65, 100, 20);
  m_pCategories[4]->MoveWnd(120, 65, 70, 20);
}

void CFeedbackDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // Must come before the buttons and the heading, which it would otherwise paint over.
  // OnEraseBkgnd erases nothing, so the background is filled here.
  pDC->FillSolidRect(&client, kBackground);
  for (CButtonUtility* button : m_pCategories) button->Draw(pDC);
  CFont* old = pDC->SelectObject(&m_fontHeading);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(kTextColour);
  CRect band(20, client.top + 10, client.right, client.top + 30);
  pDC->DrawText(CString("欢迎您给我们提出问题、感受和建议。"), &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The heading font must not stay selected in a device context that this method does not own.
  pDC->SelectObject(old);
}

HBRUSH CFeedbackDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only static controls get the dialog's colours; the others keep the brush chosen by the base
  // class.
  if (nCtlColor != CTLCOLOR_STATIC) return brush;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(kTextColour);
  return BackgroundBrush();
}

void CFeedbackDlg::OnButtonClicked(CButtonUtility* pButton) {
  // A second click on the chosen category changes nothing, so once a category is picked the user
  // can switch but not go back to none.
  if (pButton == m_pSelected) return;
  BOOL category = FALSE;
  // Checks that the button is one of the seven categories, so a click on another button of the
  // dialog does not clear the choice.
  for (CButtonUtility* button : m_pCategories) category |= button == pButton;
  if (!category) return;
  for (CButtonUtility* button : m_pCategories) button->SetCheck(FALSE);
  pButton->SetCheck(TRUE);
  m_pSelected = pButton;
  Invalidate(FALSE);
}

void CFeedbackDlg::SetBusy(BOOL busy) {
  // This flag, not the disabled buttons, is what OnSubmitFeedback, OnCancel and OnClose test.
  m_bBusy = busy;
  SetWindowText(busy ? CString(kTitle) + " - 正在提交用户意见和建议，请稍候......" : CString(kTitle));
  // The mobile number stays editable, as it always was.
  CWnd* controls[] = {&m_editEmail, &m_editText, &m_btnOk, &m_btnCancel};
  for (CWnd* control : controls) control->EnableWindow(!busy);
}

void CFeedbackDlg::OnSubmitFeedback() {
  if (m_bBusy) return;
  m_editEmail.GetWindowText(m_strEmail);
  m_editMobile.GetWindowText(m_strMobile);
  m_editText.GetWindowText(m_strText);
  // The raw texts go into the check, which trims on its own; FeedbackContent trims again when the
  // request is filled.
  CString problem = FeedbackInputProblem(m_strEmail, m_strText);
  if (!problem.IsEmpty()) {
    m_services.ShowMessage(this, problem, CWXMessageBox::ICON_INFORMATION);
    return;
  }
  CString address;
  // Without an address of its own in a network the computer cannot reach the service.
  if (!m_services.LocalAddress(address) || address == "127.0.0.1") return;

  CGlobalData* global = CGlobalData::Instance();
  CTessaroApp* app = TessaroApp();
  // All window and global values are copied here on the window's thread, so the feedback thread
  // needs nothing but the request. The services pointer stays good because the dialog remains open
  // while busy.
  FeedbackRequest* request = new FeedbackRequest;
  request->dialog = m_hWnd;
  request->services = &m_services;
  request->system = global->GetSystem();
  request->diskFolder = global->m_strDiskFolder;
  request->mobile = m_strMobile;
  request->version = app ? app->m_strVersion : CString();
  request->reader = global->GetReader();
  request->address = address;
  request->content = FeedbackContent(m_pSelected ? m_pSelected->GetTitle() : CString(), m_strText);
  request->email = m_strEmail;
  HANDLE thread = ::CreateThread(NULL, 0, &CFeedbackDlg::FeedbackThread, request, 0, NULL);
  if (!thread) {
    // The thread would have freed the request, but it never started, so this method still owns it.
    delete request;
    m_services.ShowMessage(this, "用户意见和建议没有提交成功，请稍后再试。", CWXMessageBox::ICON_WARNING);
    return;
  }
  ::CloseHandle(thread);
  // Setting this after the thread has started is in order: a message sent from another thread
  // waits until this thread retrieves messages again, so OnFeedbackDone cannot clear the flag
  // before it is set.
  SetBusy(TRUE);
}

// The dialog cannot close until this thread's message was handled (it stays busy until then).
DWORD WINAPI CFeedbackDlg::FeedbackThread(LPVOID param) {
  FeedbackRequest* request = (FeedbackRequest*)param;
  BOOL sent = request->services->Send(*request);
  ::SendMessageA(request->dialog, WM_FEEDBACK_DONE, sent, 0);
  // SendMessage returns only when OnFeedbackDone has finished, its message box included, so the
  // request lives until then.
  delete request;
  return 0;
}

LRESULT CFeedbackDlg::OnFeedbackDone(WPARAM sent, LPARAM) {
  // Comes first on both paths: after a failure the fields must be editable again and the dialog
  // must be closable.
  SetBusy(FALSE);
  if (!sent) {
    // Keep the dialog and what was written, so that the user can send it again.
    m_services.ShowMessage(this, "用户意见和建议没有提交成功，请稍后再试。", CWXMessageBox::ICON_WARNING);
    return 0;
  }
  // EndDialog hides the dialog and ends its modal loop, but the window lasts until this handler
  // returns. GetParent therefore still works, and the thanks are shown over the parent instead of
  // the hidden dialog.
  EndDialog(IDOK);
  m_services.ShowMessage(GetParent(), "谢谢您的宝贵意见和建议，我们将尽快解决。", CWXMessageBox::ICON_INFORMATION);
  return 0;
}

void CFeedbackDlg::OnCancel() {
  if (!m_bBusy) CNewSkinDlgEx::OnCancel();
}

void CFeedbackDlg::OnClose() {
  // Goes straight to the base class's cancel, so closing by the window frame ends the dialog with
  // the same result as the Cancel button.
  if (!m_bBusy) CNewSkinDlgEx::OnCancel();
}
