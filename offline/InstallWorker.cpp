#include "InstallWorker.h"
#include <list>
#include "OfflineText.h"
#include "PlainName.h"

namespace {

// 7-Zip: 0 success, 1 warnings only (for instance a locked file that was skipped).
BOOL ExtractSucceeded(const RunResult& r)
{
    return r.outcome == RUN_EXITED && r.exitCode <= 1;
}

// A setup that is still running when its time-out ends is not counted as failed: we cannot
// know. Windows Installer reports success with a restart needed as 3010 or 1641.
BOOL SetupSucceeded(const RunResult& r)
{
    if (r.outcome == RUN_NOT_STARTED)
        return FALSE;
    if (r.outcome == RUN_STILL_RUNNING)
        return TRUE;
    return r.exitCode == 0 || r.exitCode == 3010 || r.exitCode == 1641;
}

BOOL IsMsiPackage(const CString& setupPath)
{
    return setupPath.GetLength() >= 4 && setupPath.Right(4).CompareNoCase(".msi") == 0;
}

CString WithoutTrailingBackslash(const CString& folder)
{
    // A backslash before the closing quote would escape the quote for many parsers.
    CString f = folder;
    if (f.GetLength() > 3 && f.Right(1) == "\\")
        f = f.Left(f.GetLength() - 1);
    return f;
}

}  // namespace

CInstallWorker::CInstallWorker(HWND owner, UINT messageId, tagINSTALLTASK* task, const IInstallOwner* folders,
                               IProcessRunner* runner)
    : CNotifyThread(owner, messageId), m_pTask(task), m_nTotal(task->count), m_pOwner(folders),
      m_pRunner(runner ? runner : &m_realRunner)
{
    InitializeCriticalSection(&m_lock);
}

CInstallWorker::~CInstallWorker()
{
    DeleteCriticalSection(&m_lock);
}

CString CInstallWorker::GetPackageFolder() const
{
    return m_pOwner ? m_pOwner->GetPackageFolder() : ProgramFolder();
}

CString CInstallWorker::MsiexecPath()
{
    char system[MAX_PATH] = {0};
    GetSystemDirectoryA(system, MAX_PATH);
    CString path(system);
    if (path.Right(1) != "\\")
        path += "\\";
    return path + "msiexec.exe";
}

ProcessLaunch CInstallWorker::MakeExtractLaunch(const CString& sevenZip, const CString& archive, const CString& target)
{
    ProcessLaunch launch;
    launch.application = sevenZip;
    launch.commandLine.Format("\"%s\" x \"%s\" -o\"%s\" -y", (LPCTSTR)sevenZip, (LPCTSTR)archive,
                              (LPCTSTR)WithoutTrailingBackslash(target));
    launch.inheritHandles = TRUE;
    launch.hideWindow = TRUE;
    return launch;
}

ProcessLaunch CInstallWorker::MakeSetupLaunch(const CString& setupPath, const CString& commandLine, BOOL single)
{
    ProcessLaunch launch;
    launch.directory = FolderOfPath(setupPath);
    launch.inheritHandles = FALSE;
    launch.hideWindow = !single;
    // A single row runs without the catalogue's arguments, so the user sees the setup's own UI.
    CString arguments = single ? CString() : commandLine;
    if (IsMsiPackage(setupPath)) {
        launch.application = MsiexecPath();
        launch.commandLine.Format("\"%s\" /i \"%s\"", (LPCTSTR)launch.application, (LPCTSTR)setupPath);
    } else {
        launch.application = setupPath;
        launch.commandLine.Format("\"%s\"", (LPCTSTR)setupPath);
    }
    if (!arguments.IsEmpty())
        launch.commandLine += " " + arguments;
    return launch;
}

tagINSTALLROW* CInstallWorker::TakeNextRow()
{
    tagINSTALLROW* row = NULL;
    EnterCriticalSection(&m_lock);
    if (!m_pTask->queue.empty()) {
        row = m_pTask->queue.front();
        m_pTask->queue.pop_front();
        --m_pTask->count;
    }
    LeaveCriticalSection(&m_lock);
    return row;
}

int CInstallWorker::Run()
{
    const CString sevenZip = ProgramFolder() + "7za.exe";
    const CString packageFolder = GetPackageFolder();

    // Counted when the run was set up, not when the thread got going: a stop that comes before
    // the first row is taken must not make the run look complete.
    const unsigned total = m_nTotal;
    m_pTask->failed.clear();

    std::list<tagINSTALLROW*> taken;
    unsigned index = 0;
    while (tagINSTALLROW* row = TakeNextRow()) {
        taken.push_back(row);
        if (!InstallRow(*row, sevenZip, packageFolder, total, index)) {
            m_pTask->failed.push_back(row);
            CString status;
            status.Format("安装失败:%s", (LPCTSTR)row->Name);
            SendMessage(m_hOwner, m_nMessageId, m_pTask->baseCode + 20, (LPARAM)(LPCTSTR)status);
        }
        ++index;
    }
    const int result = (index == total) ? 1 : 0;

    EnterCriticalSection(&m_lock);
    for (tagINSTALLROW* row : taken) {
        m_pTask->queue.push_back(row);
        ++m_pTask->count;
    }
    LeaveCriticalSection(&m_lock);
    return result;
}

BOOL CInstallWorker::InstallRow(const tagINSTALLROW& row, const CString& sevenZip, const CString& packageFolder,
                                unsigned total, unsigned index)
{
    // The catalogue's texts become names in the package folder: the same rule as the driver
    // manager's, so that nothing leaves the folder, names a device or is longer than Windows takes.
    const CString archiveName = ArchiveNameOf(row.Id);
    const BOOL safe = IsPlainFileName(archiveName) && FitsPathLimit(packageFolder, archiveName) &&
                      (row.MainFile.IsEmpty() ||
                       (IsPlainRelativePath(row.MainFile) && FitsPathLimit(packageFolder, row.MainFile)));

    BOOL extracted = FALSE;
    if (safe) {
        CString archive = row.ArchivePath.IsEmpty() ? packageFolder + archiveName : row.ArchivePath;
        int slash = row.MainFile.Find('\\');
        CString target = packageFolder + (slash >= 0 ? row.MainFile.Left(slash) + "\\" : CString());
        extracted = ExtractSucceeded(m_pRunner->RunAndWait(MakeExtractLaunch(sevenZip, archive, target), INFINITE, FALSE));
    }

    SendMessage(m_hOwner, m_nMessageId, m_pTask->baseCode + 10, (LPARAM)((total << 16) | (index & 0xFFFF)));
    CString status;
    status.Format("正在安装:%s", (LPCTSTR)row.Name);
    SendMessage(m_hOwner, m_nMessageId, m_pTask->baseCode + 20, (LPARAM)(LPCTSTR)status);

    if (!extracted)
        return FALSE;  // nothing unpacked, nothing to run
    const DWORD wait = row.Timeout > 0 ? (DWORD)row.Timeout * 1000 : 0;
    ProcessLaunch setup = MakeSetupLaunch(packageFolder + row.MainFile, row.CommandLine, total < 2);
    return SetupSucceeded(m_pRunner->RunAndWait(setup, wait, TRUE));
}

void CInstallWorker::OnFinished()
{
    SendMessage(m_hOwner, m_nMessageId, m_pTask->baseCode, (LPARAM)m_pTask);
}

void CInstallWorker::Stop()
{
    EnterCriticalSection(&m_lock);
    m_pTask->queue.clear();
    m_pTask->count = 0;
    LeaveCriticalSection(&m_lock);
}
