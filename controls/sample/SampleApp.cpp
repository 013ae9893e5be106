// A skinned dialog with one of each control of the library, to look at them on screen
// (./dev shot controls_sample.exe).
#include <afxwin.h>

#include <CJFlatComboBox.h>
#include <FlatEditX.h>
#include <NewCheckBox.h>
#include <NewSkinDlgEx.h>
#include <OptionListBox.h>
#include <OwnerDrawButton.h>
#include <OwnerDrawStatic.h>

#include "SampleRes.h"

namespace {

// Mixes two kinds of control: real child windows of the dialog template, taken over by
// SubclassDlgItem, and CButtonUtility objects, which have no window and are handed to the base
// dialog through AddControl.
class CSampleDlg : public CNewSkinDlgEx {
 public:
  // The buttons get this as their owner before the dialog has a window. That works because their
  // constructor only stores the pointer.
  CSampleDlg()
      : CNewSkinDlgEx(IDD_SAMPLE), m_options(FALSE), m_push(this), m_check(this), m_radioA(this), m_radioB(this),
        m_link(this), m_label(this) {
    m_strThemeFile = "theme2.xml";
  }

 protected:
  BOOL OnInitDialog() override {
    CNewSkinDlgEx::OnInitDialog();
    SetBkgndColor(RGB(244, 247, 250));
    m_combo.SubclassDlgItem(IDC_COMBO, this);
    m_edit.SubclassDlgItem(IDC_EDIT, this);
    m_options.SubclassDlgItem(IDC_OPTIONS, this);
    // The template made the rows before the list box was ours: give them the list's row height.
    m_options.SetItemHeight(0, 28);
    m_start.SubclassDlgItem(IDC_START, this);
    m_status.SubclassDlgItem(IDC_STATUS, this);
    m_remember.SubclassDlgItem(IDC_REMEMBER, this);

    const char* models[] = {"Orsena E40", "Orsena E45", "Orsena K20"};
    for (const char* model : models)
      m_combo.AddString(model);
    // Indexes count from 0, so this picks the second row of the list.
    m_combo.SetCurSel(1);
    m_edit.SetWindowText("序列号 1234567890");
    m_options.AddItem("自动安装驱动", 1);
    m_options.AddItem("仅下载", 2);
    m_options.AddItem("制作驱动包", 3);
    m_options.SetCurSel(0);
    m_remember.SetBkgndColor(RGB(244, 247, 250));
    m_remember.SetCheck(1, TRUE);

    m_strip.Load((LPCTSTR)(SkinsFolder() + "CommonButton.bmp"));
    // The pointer overload borrows the strip and does not copy it, so m_strip must outlive m_push.
    // Mode 1 draws it with the transparent key colour.
    m_push.LoadButtonImage(&m_strip, 1);
    m_push.SetTitle("一键安装");
    m_push.SetTextColor(RGB(255, 255, 255));
    // MoveWnd takes a position and a size: this button covers x 16 to 136 and y 20 to 50.
    m_push.MoveWnd(16, 20, 120, 30);
    m_check.SetCheckButtonStyle();
    m_check.SetTitle("全部选择");
    m_check.SetCheck(TRUE);
    m_check.MoveWnd(16, 64, 120, 20);
    m_radioA.SetRadioButtonStyle();
    m_radioA.SetTitle("本机驱动");
    m_radioA.SetCheck(TRUE);
    m_radioA.MoveWnd(16, 92, 120, 20);
    m_radioB.SetRadioButtonStyle();
    m_radioB.SetTitle("其它机型");
    m_radioB.MoveWnd(16, 118, 120, 20);
    m_link.SetTextLinkStyle();
    m_link.SetTitle("查看更新日志");
    m_link.SetTextColor(RGB(30, 100, 200));
    m_link.MoveWnd(16, 148, 120, 20);
    m_label.SetTextLabelStyle();
    m_label.SetTitle("版本 3.5.0.1225");
    m_label.SetTextColor(RGB(120, 120, 120));
    m_label.MoveWnd(16, 176, 120, 20);
    CButtonUtility* all[] = {&m_push, &m_check, &m_radioA, &m_radioB, &m_link, &m_label};
    for (CButtonUtility* p : all)
      AddControl(p);
    return TRUE;
  }

  // A radio button does not change its own mark on a click, so the pair is kept exclusive here. A
  // click on m_radioB clears m_radioA and sets m_radioB; a click on the one already set changes
  // nothing.
  void OnButtonClicked(CButtonUtility* pButton) override {
    if (pButton == &m_radioA || pButton == &m_radioB) {
      m_radioA.SetCheck(pButton == &m_radioA);
      m_radioB.SetCheck(pButton == &m_radioB);
    }
  }

 private:
  static CString SkinsFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    CString folder(path);
    // The +1 keeps the backslash: "C:\App\x.exe" has its last one at index 6, so Left(7) gives
    // "C:\App\". Without a backslash the result is the relative "Skins\".
    return folder.Left(folder.ReverseFind('\\') + 1) + "Skins\\";
  }

  CCJFlatComboBox m_combo;
  CFlatEditX m_edit;
  COptionListBox m_options;
  COwnerDrawButton m_start;
  COwnerDrawStatic m_status;
  CNewCheckBox m_remember;
  // Declared before the buttons, so it is destroyed after them.
  CImage m_strip;
  CButtonUtility m_push, m_check, m_radioA, m_radioB, m_link, m_label;
};

class CSampleApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CSampleDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // DoModal has already run the dialog's own message loop, so FALSE ends the program instead of
    // starting a second one.
    return FALSE;
  }
};

// MFC needs one global application object, constructed before WinMain looks for it.
CSampleApp theApp;

}  // namespace
