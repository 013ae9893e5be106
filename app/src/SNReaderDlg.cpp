/*
 * Gets a machine identification either from a serial number edit or from a product tree, and
 * switches one dialog between these two views. OnQueryModeChanged does the switch: it hides and
 * shows controls, resizes the page, creates the tree on first use and tells the parent. The tree's
 * load state arrives through SetPageLoadResult and decides whether the tree or a drawn hint is
 * visible. Confirming a serial number and choosing a product both fill m_strIdentification and
 * m_strMachineType before the base class OnOK runs.
 */
#include "SNReaderDlg.h"

#include <GlobalData.h>

#include "PCTypeSelDlg.h"
#include "SharedHelpers.h"
#include "WXMessageBox.h"
#include "WebAddresses.h"

namespace {

const DISPID kSerialProperty = 226;
const COLORREF kTextColour = RGB(45, 45, 45);

}  // namespace

BEGIN_MESSAGE_MAP(CSNReaderDlg, CCommonDlg)
  ON_CBN_SELCHANGE(IDC_QUERY_MODE, &CSNReaderDlg::OnQueryModeChanged)
  ON_MESSAGE(WM_FLATCOMBO_SELCHANGE, &CSNReaderDlg::OnFlatComboSelChange)
  ON_MESSAGE(WM_PRODUCT_CHOSEN, &CSNReaderDlg::OnProductChosen)
  ON_BN_CLICKED(IDC_SN_BACK, &CSNReaderDlg::OnBack)
  ON_BN_CLICKED(IDCANCEL, &CSNReaderDlg::OnShowSerialView)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSNReaderDlg::CSNReaderDlg(BOOL bThisComputer, CWnd* pParent)
    : CCommonDlg(IDD, pParent),
      m_rcRetryLink(0, 0, 0, 0),
      m_bQueryMode(FALSE),
      m_bPageLoaded(FALSE),
      m_bPageFailed(FALSE),
      m_bProductView(FALSE),
      m_pTree(NULL),
      m_bThisComputer(bThisComputer) {
  const char* face = CGlobalData::Instance()->GetOSversion() > 9 ? "微软雅黑" : "Arial";
  // A negative height asks for the character height in pixels, without the internal leading.
  m_fontTitle.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, face);
  m_fontText.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

CSNReaderDlg::~CSNReaderDlg() {
  // The tree is owned here. Its window is destroyed while the object is still whole; if the window
  // has already gone with its parent, only the delete remains.
  if (m_pTree) {
    if (m_pTree->GetSafeHwnd())
      m_pTree->DestroyWindow();
    delete m_pTree;
  }
}

void CSNReaderDlg::DoDataExchange(CDataExchange* pDX) {
  CCommonDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_QUERY_MODE, m_comboQuery);
  DDX_Control(pDX, IDC_SN_EDIT, m_editSerial);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDC_SN_BACK, m_btnBack);
  DDX_Control(pDX, IDCANCEL, m_btnSerialView);
}

BOOL CSNReaderDlg::OnInitDialog() {
  CCommonDlg::OnInitDialog();
  GetDlgItem(IDC_STATIC_HIDDEN)->ShowWindow(SW_HIDE);
  LoadPngFile(GetModuleDirectory() + "Skins\\information.png", m_imgInformation);
  m_comboQuery.AddString("主机编号(SN)");
  m_comboQuery.AddString("产品系列");
  m_comboQuery.SetCurSel(0);
  m_bQueryMode = FALSE;
  // The serial number the machine itself reports, through the serial-reader control.
  CString serial;
  CWnd* reader = GetDlgItem(IDC_SN_READER);
  if (reader)
    reader->GetProperty(kSerialProperty, VT_BSTR, &serial);
  // An empty answer keeps the text that SetIdentification may have stored before the window
  // existed.
  if (!serial.IsEmpty())
    m_strIdentification = serial;
  m_btnSerialView.ShowWindow(SW_HIDE);
  m_editSerial.SetWindowText(m_strIdentification);
  GetDlgItem(IDC_SN_LABEL)->SetWindowText("主机编号");
  m_imgWarning.LoadFromResource(AfxGetResourceHandle(), IDB_WARNING_SMALL);
  PlaceTreeWindow();
  return TRUE;
}

// May be called before the window is created: the text is then only stored, and OnInitDialog puts
// it into the edit unless the control reports a serial number.
void CSNReaderDlg::SetIdentification(const CString& text) {
  m_strIdentification = text;
  if (m_editSerial.GetSafeHwnd())
    m_editSerial.SetWindowText(text);
}

// Needs the created window, because the controls are looked up by their ids. FALSE does not show
// the two hidden controls again.
void CSNReaderDlg::SetForThisComputer(BOOL bThisComputer) {
  m_bThisComputer = bThisComputer;
  if (bThisComputer) {
    GetDlgItem(IDC_OS_LABEL)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_OS_LIST)->ShowWindow(SW_HIDE);
  }
  SetWindowPos(NULL, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
}

void CSNReaderDlg::SetDefaultFocus() { m_btnOk.SetFocus(); }

void CSNReaderDlg::SelectQueryMode(int index) {
  m_comboQuery.SetCurSel(index);
  // Setting the selection from code sends no change notification, so the handler is called
  // directly.
  OnQueryModeChanged();
}

LRESULT CSNReaderDlg::OnFlatComboSelChange(WPARAM, LPARAM lParam) {
  // The sender is accepted either as a CWnd pointer or as a window handle.
  if ((CWnd*)lParam == &m_comboQuery || (HWND)lParam == m_comboQuery.GetSafeHwnd())
    OnQueryModeChanged();
  return 0;
}

void CSNReaderDlg::OnQueryModeChanged() {
  BOOL mode = m_comboQuery.GetCurSel() == 1;
  // Two messages lead here, so one selection may be reported twice. Running the product branch
  // again would measure the controls after they have moved and lose the positions needed for the
  // way back.
  if (mode == m_bQueryMode)
    return;
  m_bQueryMode = mode;
  CWnd* label = GetDlgItem(IDC_QUERY_LABEL);
  if (mode) {
    GetDlgItem(IDC_OS_LABEL)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_OS_LIST)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_STATIC_HIDDEN)->ShowWindow(SW_HIDE);
    // Saved before the moves below, and converted from screen to client coordinates because
    // MoveWindow expects those for child windows. The serial branch restores both rectangles.
    label->GetWindowRect(&m_rcQueryLabel);
    ScreenToClient(&m_rcQueryLabel);
    m_comboQuery.GetWindowRect(&m_rcQueryList);
    ScreenToClient(&m_rcQueryList);
    GetDlgItem(IDC_SN_LABEL)->ShowWindow(SW_HIDE);
    m_editSerial.ShowWindow(SW_HIDE);
    m_btnBack.ShowWindow(SW_HIDE);
    m_btnOk.ShowWindow(SW_HIDE);
    m_btnSerialView.ShowWindow(SW_SHOW);
    // Created at the first switch and afterwards only hidden, so a loaded tree is still there when
    // the user returns.
    if (!m_pTree) {
      m_pTree = new CPCTypeSelDlg(this);
      m_pTree->Create(CPCTypeSelDlg::IDD, this);
    }
    // DrawPage chooses its hint by this flag, so it is set before the redraw below.
    m_bProductView = TRUE;
    SetWindowPos(NULL, 0, 0, 708, 350, SWP_NOMOVE | SWP_NOZORDER);
    label->MoveWindow(10, 15, 90, 18);
    m_comboQuery.MoveWindow(108, 11, 160, 300);
    m_btnSerialView.MoveWindow(300, 10, 100, 26);
    // Until the page has loaded, the tree stays hidden so that it does not cover the hint.
    if (m_bPageLoaded && !m_bPageFailed) {
      m_pTree->ShowWindow(SW_SHOW);
    } else {
      m_pTree->ShowWindow(SW_HIDE);
      RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
  } else {
    GetDlgItem(IDC_SN_LABEL)->ShowWindow(SW_SHOW);
    m_editSerial.ShowWindow(SW_SHOW);
    m_btnBack.ShowWindow(SW_SHOW);
    m_btnOk.ShowWindow(SW_SHOW);
    m_btnSerialView.ShowWindow(SW_HIDE);
    if (m_pTree && m_pTree->GetSafeHwnd())
      m_pTree->ShowWindow(SW_HIDE);
    SetWindowPos(NULL, 0, 0, 300, 170, SWP_NOMOVE | SWP_NOZORDER);
    GetDlgItem(IDC_STATIC_HIDDEN)->ShowWindow(SW_HIDE);
    label->MoveWindow(&m_rcQueryLabel);
    m_comboQuery.MoveWindow(&m_rcQueryList);
    m_bProductView = FALSE;
  }
  PlaceTreeWindow();
  // Sent last, when the page has its final size and the tree its place.
  GetParent()->SendMessage(WM_PAGE_DONE, PAGE_DONE_RELAYOUT, 0);
}

void CSNReaderDlg::PlaceTreeWindow() {
  if (!m_pTree || !m_pTree->GetSafeHwnd())
    return;
  CRect rc;
  GetClientRect(&rc);
  // Leaves 50 pixels above for the query row and 20 below. A client area of 708 by 350 gives the
  // tree the rows from 50 to 330.
  rc.top += 50;
  rc.bottom -= 20;
  m_pTree->MoveWindow(&rc);
}

void CSNReaderDlg::OnConfirmIdentification() {
  m_editSerial.GetWindowText(m_strIdentification);
  m_strIdentification.Trim();
  // Only the serial view checks the length. A refused text stays in the member and the dialog
  // stays open.
  if (m_comboQuery.GetCurSel() == 0 && !IsAcceptedSerialLength(m_strIdentification)) {
    CWXMessageBox box(FALSE, this);
    box.SetMessageText("请正确填写主机编号。");
    box.SetIconKind(CWXMessageBox::ICON_INFORMATION);
    box.DoModal();
    return;
  }
  // Removes a type name left by an earlier product choice, which would not belong to this serial
  // number.
  m_strMachineType.Empty();
  CCommonDlg::OnOK();
}

void CSNReaderDlg::OnOK() { OnConfirmIdentification(); }

void CSNReaderDlg::OnBack() { CCommonDlg::OnCancel(); }

// IDCANCEL is mapped here, so that command returns to the serial view instead of closing the
// dialog.
void CSNReaderDlg::OnShowSerialView() { SelectQueryMode(0); }

LRESULT CSNReaderDlg::OnProductChosen(WPARAM wParam, LPARAM lParam) {
  // An id of 1234 becomes "VIVA_1234". The base class OnOK is called directly below, since this
  // class's own OnOK would clear the machine type again.
  m_strIdentification.Format("VIVA_%d", (int)wParam);
  m_strMachineType = lParam ? *(const CString*)lParam : CString();
  m_editSerial.SetWindowText(m_strIdentification);
  CCommonDlg::OnOK();
  return 0;
}

void CSNReaderDlg::SetPageLoadResult(BOOL bFailed) {
  // The first success is final: later results change neither flag. A failure leaves m_bPageLoaded
  // FALSE, so a retry can still succeed and clear m_bPageFailed.
  if (!m_bPageLoaded) {
    m_bPageLoaded = !bFailed;
    m_bPageFailed = bFailed;
    if (m_bProductView && !bFailed) {
      m_btnSerialView.ShowWindow(SW_SHOW);
      if (m_pTree)
        m_pTree->ShowWindow(SW_SHOW);
    }
  }
  RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void CSNReaderDlg::DrawPage(CDC* pDC) {
  // "Not loaded" covers both loading and failed; DrawTreeHint tells them apart.
  if (m_bProductView && !m_bPageLoaded)
    DrawTreeHint(pDC);
  else if (!m_bProductView && m_editSerial.GetSafeHwnd() && m_editSerial.GetWindowTextLength() == 0)
    DrawSerialHint(pDC);
}

void CSNReaderDlg::DrawTreeHint(CDC* pDC) {
  if (m_imgInformation.IsNull())
    return;
  CRect client;
  GetClientRect(&client);
  CRect box(0, 0, 350, 123);
  // Centres the box. In a client area of 708 by 350 it moves by 179 and 113, and after the
  // deflation it spans 184,118 to 524,231.
  box.OffsetRect(client.left + (client.Width() - 350) / 2, client.top + (client.Height() - 123) / 2);
  box.DeflateRect(5, 5);
  int pw = m_imgInformation.GetWidth(), ph = m_imgInformation.GetHeight();
  int px = box.left + 10, py = box.top + (box.Height() - ph) / 2;
  m_imgInformation.AlphaBlend(pDC->GetSafeHdc(), px, py);
  CRect band(px + pw + 10, py, box.right, py + ph);
  pDC->SetBkMode(TRANSPARENT);
  CFont* old = pDC->SelectObject(&m_fontTitle);
  pDC->SetTextColor(kTextColour);
  if (!m_bPageFailed) {
    pDC->DrawText(CString("正在加载电脑机型数据,请稍候......"), &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else {
    CString first("加载电脑机型数据失败,请"), link("点击此处"), last("重试。");
    pDC->DrawText(first, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The sentence is drawn in three pieces because the link has its own colour. Each piece starts
    // one pixel after the measured width of the one before, so the font must already be selected.
    int x = band.left + pDC->GetTextExtent(first).cx + 1;
    CRect linkBand(x, band.top, band.right, band.bottom);
    pDC->SetTextColor(RGB(255, 0, 0));
    pDC->DrawText(link, &linkBand, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    int linkWidth = pDC->GetTextExtent(link).cx;
    // Recorded while drawing, for the hit tests in OnSetCursor and OnLButtonUp. It is empty until
    // a failure has been drawn and is not cleared later, so both also check m_bPageFailed.
    m_rcRetryLink.SetRect(x, band.top + 2, x + linkWidth, band.top + 21);
    CRect lastBand(x + linkWidth + 1, band.top, band.right, band.bottom);
    pDC->SetTextColor(kTextColour);
    pDC->DrawText(last, &lastBand, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->SelectObject(old);
}

void CSNReaderDlg::DrawSerialHint(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // Measured from the bottom edge: with a client height of 170 the band covers rows 10 to 34.
  CRect band(client.left + 70, client.bottom - 160, client.right, client.bottom - 136);
  int textLeft = band.left;
  if (!m_imgWarning.IsNull()) {
    m_imgWarning.TransparentBlt(pDC->GetSafeHdc(), band.left, band.top + 3, m_imgWarning.GetWidth(),
                                m_imgWarning.GetHeight(), RGB(255, 0, 255));
    // The text moves right only if there is an icon to make room for.
    textLeft += m_imgWarning.GetWidth() + 10;
  }
  CRect text(textLeft, band.top, band.right, band.bottom);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(150, 0, 0));
  CFont* old = pDC->SelectObject(&m_fontText);
  pDC->DrawText(CString("无法自动识别，请手工输入，或选择产品系列"), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
}

BOOL CSNReaderDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bPageFailed && m_bProductView) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (m_rcRetryLink.PtInRect(pt)) {
      ::SetCursor(::LoadCursor(NULL, IDC_HAND));
      // TRUE ends the processing; otherwise the default handling would replace the hand.
      return TRUE;
    }
  }
  return CCommonDlg::OnSetCursor(pWnd, nHitTest, message);
}

void CSNReaderDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  // Only starts the navigation. The failure text stays until SetPageLoadResult reports a success.
  if (m_bPageFailed && m_bProductView && m_rcRetryLink.PtInRect(point) && m_pTree && m_pTree->GetSafeHwnd())
    m_pTree->Navigate(CPCTypeSelDlg::StartAddress());
  CCommonDlg::OnLButtonUp(nFlags, point);
}

HBRUSH CSNReaderDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CCommonDlg::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(255, 255, 255));
    return PageGreyBrush();
  }
  return brush;
}
