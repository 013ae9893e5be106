// The installer's one window: the list of drivers found for this computer, progress,
// start/stop, and the restart offer at the end.
#pragma once
#include <afxwin.h>
#include <vector>
#include "InstallWorker.h"
#include "OfflineSeams.h"
#include "OfflineTypes.h"
#include "SNReader.h"
#include "OfflineAboutDlg.h"
#include "SkinDialog.h"

// Drives an installation run from a skinned window that also acts as the install worker's owner.
// Rows, worker and task all hang on this one object, the worker's reports come in through
// OnWorkerNotify, and m_nState carries the phase the window is in. Because the reports are sent to
// this window, it has to outlast a run.
class COfflineSetupDlg : public CSkinDialog, public IInstallOwner {
public:
    // STATE_NO_LIST is negative and therefore non-zero: compare with the named values, as a plain
    // truth test would take it for installing.
    enum { STATE_NO_LIST = -1, STATE_READY = 0, STATE_INSTALLING = 1 };

    explicit COfflineSetupDlg(const OfflineSeams& seams = OfflineSeams(), CWnd* pParent = NULL);
    ~COfflineSetupDlg() override;

    CString GetPackageFolder() const override;
    int GetState() const { return m_nState; }
    const CString& GetDiskNum() const { return m_strDiskNum; }
    CCheckListBox& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    // Enter and Esc end the dialog as the framework does, but not while installing.
    void OnOK() override;
    void OnCancel() override;
    BOOL RefuseWhileInstalling();
    afx_msg void OnStartStop();
    afx_msg void OnExit();
    afx_msg void OnClose();
    afx_msg void OnSelectAll();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // The sender waits until this returns. Progress with total 5 and index 3 arrives as 0x50003,
    // so each half must fit in 16 bits.
    afx_msg LRESULT OnWorkerNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ScanArchives();
    void LoadCatalog();
    void AddRows(const std::vector<tagDISKITEM*>& items);
    void AddRow(const tagDISKITEM& item);
    BOOL ArchivePresent(const CString& id) const;
    void MoveArchivesIntoPackage();
    void StartInstall();
    void OnInstallDone(tagINSTALLTASK* task);
    void ShowFailureSummary(const tagINSTALLTASK* task);
    void RebootComputer();
    void FreeWorker();

    CSkinButton m_btnExit;
    CSkinButton m_btnStartStop;
    CButton m_chkSelectAll;
    CStatic m_stcStatus;
    CWnd m_progress;
    CCheckListBox m_list;
    CSNReader m_reader;
    HICON m_hIcon;
    CString m_strProgramFolder;
    CString m_strDiskNum;
    int m_nState;
    CInstallWorker* m_pWorker;
    tagINSTALLTASK* m_pTask;

    std::vector<CString> m_archivePaths;  // during initialisation only
    std::vector<CString> m_archiveNames;
    std::vector<tagINSTALLROW*> m_rows;

    // Members are built in declaration order, so the two objects below do not exist yet while
    // m_seams is initialised: their addresses may be stored in it, but not used.
    OfflineSeams m_seams;
    COfflineUser m_realUser;
    CWindowsRestarter m_realRestarter;
};
