// The About box, opened from the system menu.
#pragma once
#include <afxwin.h>

class COfflineAboutDlg : public CDialog {
public:
    COfflineAboutDlg();
};
