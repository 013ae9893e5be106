// CGlobalData: lifetime, accessors, the web-service clients and the download notifications.
#include "GlobalData.h"
#include <afxwin.h>
#include "DownloadUtility.h"
#include "IMSSoapHelper.h"
#include "ModulePaths.h"
#include "ServerSettings.h"

// NULL until the first Instance() call and again after Destory(), so a later Instance() builds a
// fresh object.
CGlobalData* CGlobalData::m_pGlobalData = NULL;

CGlobalData::CGlobalData()
    : m_nSystemId(0),
      m_nTessaroType(0),
      m_pMainWnd(NULL),
      m_pSoapObject(NULL),
      m_pSoapGetSN(NULL),
      m_pSoapGetComputerInfo(NULL),
      m_nProxyPort(0),
      m_bProxyEnable(FALSE)
{
    // m_csTask guards m_mapTasks and has to exist before the first task call; the destructor
    // deletes it last, after the map is emptied.
    InitializeCriticalSection(&m_csTask);
    LoadSoapClients();
}

// The map owns its records, so tasks still registered are freed here. No lock is taken: other
// threads must be done with the object by then.
CGlobalData::~CGlobalData()
{
    for (std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = m_mapTasks.begin();
         it != m_mapTasks.end(); ++it)
        delete it->second;
    m_mapTasks.clear();
    DeleteCriticalSection(&m_csTask);
}

CGlobalData* CGlobalData::Instance()
{
    if (m_pGlobalData != NULL)
        return m_pGlobalData;
    CGlobalData* data = new CGlobalData;
    // Stored before the fields below are filled, so an Instance() call made during those steps
    // gets this object instead of building a second one.
    m_pGlobalData = data;
    // GetSystemX() also stores m_nSystemId, on which GetSystem() and the disk-item look-ups
    // depend.
    data->m_strSystem = data->GetSystemX();
    data->m_strDownloadUrl = DownloadServerBase() + "/orsena/DriverFilesUploadFloder/Pallith/";

    // Has to come before the copies below: it fills host name and IP, which stay empty on failure.
    // The adapter address was already read by the NETINFO constructor.
    data->m_netInfo.ReadHostAndAddress();
    data->m_strIP = data->m_netInfo.strIP;
    data->m_strHostName = data->m_netInfo.strHostName;
    data->m_strMac = data->m_netInfo.strMac;
    return data;
}

void CGlobalData::Destory()
{
    if (m_pGlobalData == NULL)
        return;
    delete m_pGlobalData;
    m_pGlobalData = NULL;
}

void CGlobalData::LoadSoapClients()
{
    // Kept loaded for the life of the process: the clients live in it and are never released.
    HMODULE library = LoadLibraryA(ProgramFolder() + "Corvane.dll");
    // Without the library the three client pointers stay NULL, which the report methods test
    // before each call.
    if (library == NULL)
        return;
    PFN_CreateSoapHelper createObject =
        (PFN_CreateSoapHelper)GetProcAddress(library, "CreateSoapObject");
    PFN_CreateSoapHelper createGetSN = (PFN_CreateSoapHelper)GetProcAddress(library, "CreateSoapGetSN");
    PFN_CreateSoapHelper createGetComputerInfo =
        (PFN_CreateSoapHelper)GetProcAddress(library, "CreateSoapGetComputerInfo");
    // Each export is tested on its own, so a missing one leaves just its own client NULL.
    if (createObject != NULL)
        m_pSoapObject = createObject();
    if (createGetSN != NULL)
        m_pSoapGetSN = createGetSN();
    if (createGetComputerInfo != NULL)
        m_pSoapGetComputerInfo = createGetComputerInfo();
}

void CGlobalData::SetReader(const char* reader)
{
    m_strReader = reader;
}

CString CGlobalData::GetReader()
{
    return m_strReader;
}

void CGlobalData::SetMainWnd(CWnd* wnd)
{
    m_pMainWnd = wnd;
}

void CGlobalData::SetSystemId(int id)
{
    m_nSystemId = id;
}

void CGlobalData::SetSystemString(const char* name)
{
    m_strSystem = name;
}

void CGlobalData::SetTessaroType(int type)
{
    m_nTessaroType = (UINT)type;
}

UINT CGlobalData::GetTessaroType()
{
    return m_nTessaroType;
}

void CGlobalData::SetMachineType(const char* type)
{
    m_strMachineType = type;
}

CString CGlobalData::GetMachineType()
{
    return m_strMachineType;
}

void CGlobalData::SetProxy(BOOL enable, const char* host, UINT port)
{
    m_bProxyEnable = enable;
    m_strProxyHost = host;
    m_nProxyPort = port;
}

void CGlobalData::GetProxy(tagPROXYSET* proxy)
{
    if (proxy == NULL)
        return;
    proxy->strHost = m_strProxyHost;
    proxy->nPort = m_nProxyPort;
    proxy->bEnable = m_bProxyEnable;
}

// SendMessageA returns once the window has handled the message, so lParam may point to a local
// variable of the caller. Without a main window the message is dropped.
void CGlobalData::SendToMainWnd(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pMainWnd != NULL)
        ::SendMessageA(m_pMainWnd->GetSafeHwnd(), message, wParam, lParam);
}

// Turns a download event into a status text for the window and, on a final code, ends the task.
// Events for an id that is not registered are ignored.
void CGlobalData::OnMyDownloadCallback(DWORD id, WORD code, const char* text)
{
    if (m_pMainWnd == NULL)
        return;
    // Read now because DeleteDriverTask() below removes the record, while the cancel list and the
    // last message still need the row.
    int row = GetDriverTaskIndex(id);
    if (row == -1)
        return;

    CString status;
    // Failure wins over any text. With the text "abc" a failed attempt gives "7|abc" and other
    // codes "1|abc"; without text the code itself follows "0|".
    if (code == DOWNLOAD_CODE_FAILED)
        status = "0|28700";
    else if (text != NULL)
        status = CString(code == DOWNLOAD_CODE_ATTEMPT_FAILED ? "7|" : "1|") + text;
    else
        status.Format("0|%u", (unsigned)code);
    SendToMainWnd(WM_DOWNLOAD_PROGRESS, id, (LPARAM)&status);

    // Codes other than these three are progress, so the record stays for the events still to come.
    if (code != DOWNLOAD_CODE_COMPLETE && code != DOWNLOAD_CODE_NOT_STARTED &&
        code != DOWNLOAD_CODE_FAILED)
        return;
    DeleteDriverTask(id);
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    // For a cancelled row the mark is used up here and no not-started message follows, so the mark
    // cannot affect a later download of the same row.
    if (downloads->FindCancelDownloadArray((UINT)row)) {
        downloads->DeleteCancelDownloadArray((UINT)row);
        return;
    }
    if (code == DOWNLOAD_CODE_NOT_STARTED)
        SendToMainWnd(WM_DOWNLOAD_NOT_STARTED, (WPARAM)row, 0);
}

// The message goes out before the record is removed, so the window can still look up the task's
// row and type while handling it.
void CGlobalData::OnNotifyDownloadStoped(DWORD id)
{
    SendToMainWnd(WM_DOWNLOAD_STOPPED, id, 0);
    DeleteDriverTask(id);
}

// Takes ownership of the record, which is deleted at once when its id is no task or already
// registered. Callers must not use the pointer afterwards.
void CGlobalData::AddDriverTask(tagTASKDRIVERINFO* task)
{
    if (task == NULL)
        return;
    // 0 (nothing started) and 0xFFFFFFFF (already in the download cache) are no tasks: no
    // event will ever come to remove such a record.
    DWORD id = task->dwTaskId;
    if (id == 0 || id == DOWNLOAD_ID_IN_CACHE) {
        delete task;
        return;
    }
    EnterCriticalSection(&m_csTask);
    // insert() leaves an existing record for the same id in place and reports false; the newcomer
    // is then freed below.
    bool inserted = m_mapTasks.insert(std::make_pair(id, task)).second;
    LeaveCriticalSection(&m_csTask);
    if (!inserted) {
        delete task;
        return;
    }
    // Called with the lock released, so no other thread waits on m_csTask while this runs.
    CDownloadUtility::Instance()->OnTaskRegistered(id);
}

// Unlinks the record under the lock and frees it outside: once out of the map, no other call can
// find it. An unknown id leaves task NULL, and deleting NULL does nothing.
void CGlobalData::DeleteDriverTask(DWORD id)
{
    tagTASKDRIVERINFO* task = NULL;
    EnterCriticalSection(&m_csTask);
    std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = m_mapTasks.find(id);
    if (it != m_mapTasks.end()) {
        task = it->second;
        m_mapTasks.erase(it);
    }
    LeaveCriticalSection(&m_csTask);
    delete task;
}

// Returns -1 for an unknown id. The row is copied under the lock, since another thread may free
// the record right after.
int CGlobalData::GetDriverTaskIndex(DWORD id)
{
    int row = -1;
    EnterCriticalSection(&m_csTask);
    std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = m_mapTasks.find(id);
    if (it != m_mapTasks.end())
        row = it->second->nRow;
    LeaveCriticalSection(&m_csTask);
    return row;
}

// An unknown id gives 0, the same as a registered task of type 0.
UINT CGlobalData::GetDriverTaskType(DWORD id)
{
    UINT type = 0;
    EnterCriticalSection(&m_csTask);
    std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = m_mapTasks.find(id);
    if (it != m_mapTasks.end())
        type = it->second->nTaskType;
    LeaveCriticalSection(&m_csTask);
    return type;
}

// Counts the tasks whose type is not 0: types 0, 1 and 2 in the map give 2.
UINT CGlobalData::GetAssembleTaskCount()
{
    UINT count = 0;
    EnterCriticalSection(&m_csTask);
    for (std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = m_mapTasks.begin();
         it != m_mapTasks.end(); ++it) {
        if (it->second->nTaskType != 0)
            ++count;
    }
    LeaveCriticalSection(&m_csTask);
    return count;
}
