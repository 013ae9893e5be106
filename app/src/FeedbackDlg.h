// CFeedbackDlg: "用户反馈". The user picks a category (or none), writes the text and an e-mail
// address (a mobile number if he likes), and OK sends it to the web service's feedback
// operation on a thread of its own. The thank-you comes only when the service took it; when it
// did not, the dialog says so and stays open with the text.
#pragma once

#include <ButtonUtility.h>
#include <FlatEditX.h>
#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "resource.h"

#define WM_FEEDBACK_DONE 0x2491

// One submission, handed to the feedback thread, which frees it.
class IFeedbackServices;
struct FeedbackRequest {
  HWND dialog;
  IFeedbackServices* services;  // the dialog's
  CString system;      // the operating system's name
  CString diskFolder;  // the catalogue folder
  CString mobile;
  CString version;     // the program's version
  CString reader;      // the machine identification
  CString address;     // this computer's IP address
  CString content;     // category, "#", text
  CString email;
};

// What the feedback dialog asks of the machine; the real one is the default, tests give their own.
class IFeedbackServices {
 public:
  virtual ~IFeedbackServices() {}
  // The skinned message box; icon: CWXMessageBox's icon kinds.
  virtual void ShowMessage(CWnd* parent, const CString& text, int icon) = 0;
  // The first address of this computer's host name; FALSE when there is none.
  virtual BOOL LocalAddress(CString& address) = 0;
  // Sends the request (on the feedback thread); TRUE when the web service took it.
  virtual BOOL Send(const FeedbackRequest& request) = 0;
};
IFeedbackServices& SystemFeedbackServices();

// The message that refuses an input, or empty when it may be sent. The text is taken trimmed;
// it needs five characters at least (a Chinese character counts one).
CString FeedbackInputProblem(const CString& email, const CString& text);
// What is sent as the content: the category's title (empty when none), "#", the trimmed text.
CString FeedbackContent(const CString& category, const CString& text);

class CFeedbackDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_FEEDBACK };
  enum { CATEGORY_COUNT = 7 };
  explicit CFeedbackDlg(CWnd* pParent = NULL, IFeedbackServices* services = NULL);
  ~CFeedbackDlg() override;

  // What tests use.
  CButtonUtility* Category(int index) { return m_pCategories[index]; }
  CButtonUtility* SelectedCategory() const { return m_pSelected; }
  void ClickCategory(CButtonUtility* button) { OnButtonClicked(button); }
  BOOL IsBusy() const { return m_bBusy; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void DrawOther(CDC* pDC) override;
  void OnButtonClicked(CButtonUtility* pButton) override;
  void OnOK() override { OnSubmitFeedback(); }
  void OnCancel() override;
  afx_msg void OnSubmitFeedback();
  afx_msg LRESULT OnFeedbackDone(WPARAM sent, LPARAM);
  afx_msg void OnClose();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD WINAPI FeedbackThread(LPVOID request);
  void LayoutCategories();
  void SetBusy(BOOL busy);

  IFeedbackServices& m_services;
  CFont m_fontHeading;
  CButtonUtility* m_pCategories[CATEGORY_COUNT];
  CButtonUtility* m_pSelected;
  CString m_strEmail, m_strMobile, m_strText;
  BOOL m_bBusy;
  CFlatEditX m_editEmail, m_editMobile, m_editText;
  COwnerDrawButton m_btnOk, m_btnCancel;
};
