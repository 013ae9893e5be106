// The main window's way into driver packaging and feedback, and the real dialogs behind them.
#include "TessaroDlg.h"

#include "DlgMakeCDNotify.h"
#include "FeedbackDlg.h"
#include "TessaroApp.h"
#include "TryPackageDlg.h"

void CTessaroDlg::RunPackaging() {
  ShowMask(TRUE);
  m_pServices->RunPackaging(this, &m_driverList);
  ShowMask(FALSE);
}

void CMainWindowServices::RunPackaging(CWnd* parent, CDriverListCtrl* driverList) {
  CTessaroApp* app = TessaroApp();
  if (app && app->m_nPackageNotice) {
    CDlgMakeCDNotify notice(parent);
    if (notice.DoModal() != IDOK) return;
  }
  CTryPackageDlg packaging(driverList, parent);
  packaging.DoModal();
}

void CMainWindowServices::RunFeedback(CWnd* parent) {
  CFeedbackDlg feedback(parent);
  feedback.DoModal();
}
