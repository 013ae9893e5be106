// The offline installer: runs its one dialog on the folder that holds the program file.
#include <afxwin.h>
#include "OfflineSetupDlg.h"

class COfflineSetupApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        AfxEnableControlContainer();
        Enable3dControls();
        COfflineSetupDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = NULL;
        // The dialog was the whole program: no message loop follows.
        return FALSE;
    }
};

COfflineSetupApp theApp;
