/*
 * Shows the drivers that the catalogue offers for this computer and whose archives are present,
 * and installs the ticked ones through a worker thread. At start-up the archives are found first,
 * then the catalogue is read, rows are made and the archives are moved into the package folder. A
 * start hands row pointers to a worker, which reports progress, status and its end by messages
 * handled on the window's thread. m_nState decides what the start button does and whether the
 * window may close.
 */
#include "OfflineSetupDlg.h"
#include <commctrl.h>
#include "DiskConfigReader.h"
#include "OfflineText.h"
#include "PlainName.h"
#include "resource.h"

namespace {

// Owns a FindFirstFile search.
class FileSearch {
public:
    FileSearch(LPCTSTR pattern, WIN32_FIND_DATAA* data) : h_(FindFirstFileA(pattern, data)) {}
    ~FileSearch()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            FindClose(h_);
    }
    BOOL Found() const { return h_ != INVALID_HANDLE_VALUE; }
    BOOL Next(WIN32_FIND_DATAA* data) { return FindNextFileA(h_, data); }

private:
    HANDLE h_;
};

// OPEN_EXISTING creates nothing, and a folder of that name fails too, since opening one needs a
// special flag.
BOOL CanOpenForReading(const CString& path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(COfflineSetupDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_START_STOP, OnStartStop)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_WORKER_NOTIFY, OnWorkerNotify)
END_MESSAGE_MAP()

COfflineSetupDlg::COfflineSetupDlg(const OfflineSeams& seams, CWnd* pParent)
    : CSkinDialog(IDD_OFFLINESETUP_DIALOG, pParent), m_hIcon(NULL), m_nState(STATE_NO_LIST), m_pWorker(NULL),
      m_pTask(NULL), m_seams(seams)
{
    // The devices, osName and runner seams may stay NULL: the catalogue reader and the worker put
    // in their own defaults.
    if (!m_seams.user)
        m_seams.user = &m_realUser;
    if (!m_seams.restarter)
        m_seams.restarter = &m_realRestarter;
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIcon(GetModuleHandleA(NULL), MAKEINTRESOURCE(IDR_MAINFRAME));
}

COfflineSetupDlg::~COfflineSetupDlg()
{
    FreeWorker();
    // Rows live until the program ends; the list's item data points at them.
    for (tagINSTALLROW* row : m_rows)
        delete row;
}

void COfflineSetupDlg::FreeWorker()
{
    // Only a worker that has sent its end report is freed; its thread is then returning.
    if (m_pWorker && m_pWorker->IsFinished()) {
        // The finished flag is raised before the end report is sent, so the thread may still have
        // a few steps to go in the worker's code.
        WaitForSingleObject(m_pWorker->GetThreadHandle(), 5000);
        delete m_pWorker;
        delete m_pTask;
        m_pWorker = NULL;
        m_pTask = NULL;
    }
}

CString COfflineSetupDlg::GetPackageFolder() const
{
    // The program folder already ends in a backslash: "C:\Setup\" with number "12" gives
    // "C:\Setup\12\". The number is known only once the catalogue has been loaded.
    return m_strProgramFolder + m_strDiskNum + "\\";
}

BOOL COfflineSetupDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_btnExit.SubclassDlgItem(IDC_EXIT, this);
    m_btnStartStop.SubclassDlgItem(IDC_START_STOP, this);
    m_chkSelectAll.SubclassDlgItem(IDC_SELECT_ALL, this);
    m_stcStatus.SubclassDlgItem(IDC_STATUS, this);
    m_progress.SubclassDlgItem(IDC_INSTALL_PROGRESS, this);
    m_list.SubclassDlgItem(IDC_DRIVER_LIST, this);
    // This control must be attached before LoadCatalog, which takes its text for the catalogue
    // check.
    m_reader.SubclassDlgItem(IDC_SN_READER, this);

    CMenu* sysMenu = GetSystemMenu(FALSE);
    CString about;
    if (sysMenu && about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
        sysMenu->AppendMenu(MF_SEPARATOR);
        sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_strProgramFolder = m_seams.programFolder.IsEmpty() ? ProgramFolder() : m_seams.programFolder;
    if (m_strProgramFolder.Right(1) != "\\")
        m_strProgramFolder += "\\";
    SetWindowText(kSkinTitle);

    // The scan has to come first: AddRow drops a catalogue entry whose archive is neither in the
    // scanned names nor in the package folder.
    ScanArchives();
    LoadCatalog();

    m_chkSelectAll.SetCheck(BST_CHECKED);
    ApplyRoundedRegion();
    return TRUE;
}

// Fills two parallel lists, where the same index means the same file. MoveArchivesIntoPackage
// relies on that pairing.
void COfflineSetupDlg::ScanArchives()
{
    WIN32_FIND_DATAA found = {};
    CString pattern;
    pattern.Format("%s*.*", (LPCTSTR)m_strProgramFolder);
    FileSearch search(pattern, &found);
    if (!search.Found())
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString path = m_strProgramFolder + found.cFileName;
        CString tail = path.Right(4);
        // Upper case makes the comparison ignore case, so "a.bin" and "A.Bin" both count.
        tail.MakeUpper();
        if (tail == ".BIN") {
            m_archivePaths.push_back(path);
            m_archiveNames.push_back(found.cFileName);
        }
    } while (search.Next(&found));
}

void COfflineSetupDlg::LoadCatalog()
{
    CDiskConfigReader reader(m_seams.devices, m_seams.osName);
    const CString catalog = m_strProgramFolder + "DriverDiskConfig.xml";
    // On failure the state stays STATE_NO_LIST, in which the start button does nothing.
    if (!reader.Load(catalog, m_reader.GetSerialText()))
        return;
    // The number must be set before rows are added, because ArchivePresent looks in the package
    // folder. The move comes last, as it may write a path into the finished rows.
    m_strDiskNum = reader.GetDiskNum();
    m_nState = STATE_READY;
    AddRows(reader.GetFirstList());
    AddRows(reader.GetSecondList());
    // A folder left by an earlier run makes this call fail, which does no harm.
    CreateDirectoryA(GetPackageFolder(), NULL);
    MoveArchivesIntoPackage();
}

void COfflineSetupDlg::AddRows(const std::vector<tagDISKITEM*>& items)
{
    for (const tagDISKITEM* item : items)
        AddRow(*item);
}

// Looks first among the archives beside the program, then in the package folder, where an earlier
// run may have moved them. The name comes from the catalogue, so it is checked before a path is
// built from it.
BOOL COfflineSetupDlg::ArchivePresent(const CString& id) const
{
    const CString wanted = ArchiveNameOf(id);
    for (const CString& name : m_archiveNames) {
        if (name.CompareNoCase(wanted) == 0)
            return TRUE;
    }
    const CString package = GetPackageFolder();
    return IsPlainFileName(wanted) && FitsPathLimit(package, wanted) && CanOpenForReading(package + wanted);
}

// Copies the fields it needs, so the row does not depend on the reader, which is gone when
// LoadCatalog returns.
void COfflineSetupDlg::AddRow(const tagDISKITEM& item)
{
    if (!ArchivePresent(item.Id))
        return;
    tagINSTALLROW* row = new tagINSTALLROW;
    row->Name = item.Name;
    row->Id = item.Id;
    row->MainFile = item.MainFile;
    row->CommandLine = item.CommandLine;
    row->Timeout = item.Timeout;
    // The row is stored before it is listed, so the destructor frees it even if the list refuses
    // it.
    m_rows.push_back(row);
    int index = m_list.AddString(row->Name);
    if (index < 0)
        return;
    m_list.SetItemDataPtr(index, row);
    m_list.SetCheck(index, BST_CHECKED);
}

void COfflineSetupDlg::MoveArchivesIntoPackage()
{
    const CString package = GetPackageFolder();
    for (size_t i = 0; i < m_archivePaths.size(); ++i) {
        // The archive beside the program is the one that came with this package: it replaces
        // one left in the package folder by an earlier run.
        if (MoveFileExA(m_archivePaths[i], package + m_archiveNames[i], MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            continue;
        // It could not be moved: install it from where it lies.
        for (tagINSTALLROW* row : m_rows) {
            // A row whose archive was moved keeps an empty ArchivePath, which makes the worker
            // look in the package folder.
            if (ArchiveNameOf(row->Id).CompareNoCase(m_archiveNames[i]) == 0)
                row->ArchivePath = m_archivePaths[i];
        }
    }
    m_archivePaths.clear();
}

void COfflineSetupDlg::OnStartStop()
{
    if (m_nState == STATE_READY) {
        if (m_list.GetCount() == 0) {
            m_seams.user->ShowMessage("读取驱动安装列表失败，未能正确安装驱动。");
            return;
        }
        StartInstall();
    } else if (m_nState == STATE_INSTALLING && m_pWorker) {
        // Stop only empties the queue; the row in progress is finished first. The button therefore
        // stays disabled until OnInstallDone enables it again.
        m_pWorker->Stop();
        m_btnStartStop.SetWindowText("正在停止");
        m_btnStartStop.EnableWindow(FALSE);
        m_stcStatus.SetWindowText("正在停止安装，请稍候......");
    }
}

void COfflineSetupDlg::StartInstall()
{
    FreeWorker();
    if (m_pWorker)
        return;  // the last run has not reported its end yet
    tagINSTALLTASK* task = new tagINSTALLTASK;
    task->baseCode = NOTIFY_OFFLINE_BASE;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (m_list.GetCheck(i) == BST_CHECKED) {
            // The queue borrows the rows; m_rows still owns them, so deleting the task leaves them
            // alone.
            task->queue.push_back((tagINSTALLROW*)m_list.GetItemDataPtr(i));
            ++task->count;
        }
    }
    m_progress.SendMessage(PBM_SETRANGE32, 0, task->count);
    m_list.EnableWindow(FALSE);
    // The worker notes the row count when it is made, so the queue must be filled by now.
    CInstallWorker* worker = new CInstallWorker(m_hWnd, WM_WORKER_NOTIFY, task, this, m_seams.runner);
    task->worker = worker;
    m_pTask = task;
    m_pWorker = worker;
    m_nState = STATE_INSTALLING;
    m_btnStartStop.SetWindowText("停止安装");
    m_chkSelectAll.EnableWindow(FALSE);
    if (!worker->Start()) {
        // No thread: report the end ourselves so the dialog does not stay in "installing".
        delete worker;
        m_pWorker = NULL;
        m_pTask = NULL;
        task->worker = NULL;
        m_nState = STATE_READY;
        m_btnStartStop.SetWindowText("开始安装");
        m_chkSelectAll.EnableWindow(TRUE);
        m_list.EnableWindow(TRUE);
        delete task;
    }
}

// The worker uses SendMessage and waits until this returns, so a status text on its stack stays
// valid while it is shown here.
LRESULT COfflineSetupDlg::OnWorkerNotify(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case NOTIFY_OFFLINE_DONE:
        OnInstallDone((tagINSTALLTASK*)lParam);
        break;
    case NOTIFY_OFFLINE_PROGRESS:
        // The low 16 bits hold the number of rows before the current one: for the second of three
        // rows, (3 << 16) | 1 is masked to 1.
        m_progress.SendMessage(PBM_SETPOS, lParam & 0xFFFF);
        break;
    case NOTIFY_OFFLINE_STATUS:
        m_stcStatus.SetWindowText((LPCTSTR)lParam);
        break;
    }
    return 0;
}

// The worker's thread is still waiting inside its end report, so worker and task must not be freed
// here. FreeWorker does that at the next start or when the dialog is destroyed.
void COfflineSetupDlg::OnInstallDone(tagINSTALLTASK* task)
{
    m_btnStartStop.SetWindowText("开始安装");
    m_btnExit.EnableWindow(TRUE);
    m_nState = STATE_READY;
    CInstallWorker* worker = task ? task->worker : NULL;
    const int failed = task ? (int)task->failed.size() : 0;
    // The result is 1 only when every queued row was tried, failed ones included. A run stopped
    // with rows left over gives 0 and brings no restart prompt.
    if (worker && worker->GetResult() != 0 && worker->IsFinished()) {
        if (m_seams.user->AskRestart(this, failed) == IDOK) {
            RebootComputer();
            return;
        }
    }
    m_chkSelectAll.EnableWindow(TRUE);
    m_btnStartStop.EnableWindow(TRUE);
    m_stcStatus.SetWindowText("");
    // This comes after the status is cleared, or the failure count would be wiped at once.
    ShowFailureSummary(task);
    m_list.EnableWindow(TRUE);
    m_progress.SendMessage(PBM_SETPOS, 0);
}

void COfflineSetupDlg::ShowFailureSummary(const tagINSTALLTASK* task)
{
    if (!task || task->failed.empty())
        return;
    CString text;
    text.Format("%d 个驱动安装失败", (int)task->failed.size());
    m_stcStatus.SetWindowText(text);
}

void COfflineSetupDlg::RebootComputer()
{
    if (!m_seams.restarter->AcquireShutdownPrivilege()) {
        m_seams.user->ShowMessage("当前进程不提供重启权限。");
        return;
    }
    m_seams.restarter->RestartWindows();
}

// The Exit button, closing, OK and Cancel all ask here first. A requested stop does not lift the
// refusal; the worker's end report does.
BOOL COfflineSetupDlg::RefuseWhileInstalling()
{
    if (m_nState != STATE_INSTALLING)
        return FALSE;
    m_seams.user->ShowMessage("当前正在安装驱动，请中止安装再退出。");
    return TRUE;
}

void COfflineSetupDlg::OnExit()
{
    if (!RefuseWhileInstalling())
        EndDialog(IDOK);
}

void COfflineSetupDlg::OnClose()
{
    if (!RefuseWhileInstalling())
        CSkinDialog::OnClose();
}

void COfflineSetupDlg::OnOK()
{
    // The worker reports to this window: it must not go away under a running installation.
    if (!RefuseWhileInstalling())
        CSkinDialog::OnOK();
}

void COfflineSetupDlg::OnCancel()
{
    // The Escape key arrives here as well.
    if (!RefuseWhileInstalling())
        CSkinDialog::OnCancel();
}

void COfflineSetupDlg::OnSelectAll()
{
    const int check = m_chkSelectAll.GetCheck();
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetCheck(i, check);
}

void COfflineSetupDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        COfflineAboutDlg about;
        about.DoModal();
        return;
    }
    CSkinDialog::OnSysCommand(nID, lParam);
}

void COfflineSetupDlg::OnPaint()
{
    // Only the minimized window is drawn here, with the icon centred in it; adding 1 rounds an odd
    // gap up, so width 37 and icon 32 give 3.
    if (!IsIconic()) {
        CSkinDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    CRect rc;
    GetClientRect(&rc);
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((rc.Width() - cx + 1) / 2, (rc.Height() - cy + 1) / 2, m_hIcon);
}

HCURSOR COfflineSetupDlg::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

void COfflineSetupDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    // Sending WM_CLOSE, instead of ending the dialog directly, takes the click through OnClose and
    // its check for a running installation.
    if (m_frame.IsInCloseSpot(point))
        SendMessage(WM_CLOSE);
}
