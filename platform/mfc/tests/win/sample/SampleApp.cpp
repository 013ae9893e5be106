// A small dialog program with owner-drawn controls, to look at the window layer on screen.
#include <afxwin.h>
#include <afxcmn.h>

#include "SampleRes.h"

namespace {

// A flat button: red face, white text, darker while pressed.
class CFlatButton : public CButton {
 public:
  // The system paints nothing of an owner-drawn button, so face, frame and caption are all drawn
  // here, from back to front.
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    BOOL pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, pressed ? RGB(150, 0, 0) : RGB(200, 30, 30));
    pDC->Draw3dRect(&rc, RGB(230, 120, 120), RGB(110, 0, 0));
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
};

// Rows with a coloured state mark, a name and a state text.
class CDriverRows : public CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    // Windows passes an itemID of -1 when the list is empty, and then there is no row to draw.
    if ((int)lpDIS->itemID < 0)
      return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // Selected rows are pale red; the others alternate, white for even and grey for odd ids.
    pDC->FillSolidRect(&rc, selected ? RGB(255, 236, 236) : (lpDIS->itemID % 2 ? RGB(246, 246, 246) : RGB(255, 255, 255)));
    static const COLORREF marks[] = {RGB(46, 160, 67), RGB(230, 150, 0), RGB(200, 30, 30)};
    static const char* const states[] = {"已安装", "可升级", "未安装"};
    // OnInitDialog stores the row number as item data: 4 gives 4 % 3 = 1, the orange mark with
    // "可升级".
    int state = (int)lpDIS->itemData % 3;
    CRect mark(rc.left + 4, rc.top + 5, rc.left + 12, rc.bottom - 5);
    CBrush brush(marks[state]);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = (CPen*)pDC->SelectStockObject(NULL_PEN);
    pDC->Ellipse(&mark);
    // Pen and brush go back before brush leaves scope, since a GDI object must not be deleted
    // while it is selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    CString name;
    GetText((int)lpDIS->itemID, name);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(40, 40, 40));
    // Keeps 18 pixels free for the mark and 50 for the state text, so a long name ends in an
    // ellipsis before it reaches the state.
    CRect text(rc.left + 18, rc.top, rc.right - 50, rc.bottom);
    pDC->DrawText(name, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    pDC->SetTextColor(marks[state]);
    CRect right(rc.right - 48, rc.top, rc.right - 4, rc.bottom);
    pDC->DrawText(states[state], -1, &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
};

class CSampleDlg : public CDialog {
 public:
  CSampleDlg() : CDialog(IDD_SAMPLE) {}

 protected:
  CDriverRows m_rows;
  CCheckListBox m_ticks;
  CProgressCtrl m_progress;
  CFlatButton m_go;
  CFlatButton m_exit;

  void DoDataExchange(CDataExchange* pDX) override {
    // Binds the template's control to the member, so that its draw messages reach
    // CDriverRows::DrawItem.
    DDX_Control(pDX, IDC_ROWS, m_rows);
    DDX_Control(pDX, IDC_TICKS, m_ticks);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_GO, m_go);
    DDX_Control(pDX, IDCANCEL, m_exit);
  }

  BOOL OnInitDialog() override {
    // Has to come first: it runs DoDataExchange, and before that the members have no windows to
    // fill.
    CDialog::OnInitDialog();
    static const char* const names[] = {"芯片组驱动程序", "显卡驱动程序", "声卡驱动程序", "无线网卡驱动程序",
                                        "蓝牙驱动程序", "触摸板驱动程序"};
    for (int i = 0; i < 6; i++) {
      // The data goes to the row AddString returns, which need not be i if the list sorts.
      m_rows.SetItemData(m_rows.AddString(names[i]), i);
      int row = m_ticks.AddString(names[i]);
      // Rows 0 and 3 stay unticked; 1, 2, 4 and 5 get a tick.
      m_ticks.SetCheck(row, i % 3 != 0);
    }
    m_rows.SetItemHeight(0, 20);
    m_rows.SetCurSel(1);
    m_progress.SetRange(0, 6);
    m_progress.SetPos(4);
    SetDlgItemText(IDC_STATUS, "正在安装：无线网卡驱动程序");
    return TRUE;
  }

  afx_msg void OnGo() { m_progress.StepIt(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
  ON_BN_CLICKED(IDC_GO, &CSampleDlg::OnGo)
END_MESSAGE_MAP()

class CSampleApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The common control classes must be registered before the dialog creates its progress bar.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    AfxEnableControlContainer();
    CSampleDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // FALSE ends the program after the dialog closes, without entering the main message loop.
    return FALSE;
  }
};

// The framework finds this object through its constructor and calls InitInstance on it.
CSampleApp theApp;

}  // namespace
