// CDownloadUtility: queued and blocking downloads through Zarvil.dll, the event-to-status
// mapping, stops, cancelled rows and the download cache.
#include "DownloadUtility.h"
#include <afxwin.h>
#include <process.h>
#include <algorithm>
#include "DownloadCache.h"
#include "DownloadEvents.h"
#include "GlobalData.h"
#include "ZarvilBinding.h"

CDownloadUtility* CDownloadUtility::m_pDownloadUtility = NULL;

namespace {

// Held events of one task beyond this are dropped (progress only: the last event stays).
const size_t kMaxHeldPerTask = 256;
// Ids whose events are no longer held; later stragglers (a speed report racing the
// completion) are passed on.
const size_t kPassedOnKept = 256;

// "HTTP://host:port" when the proxy is switched on; empty otherwise (no proxy text).
CString ProxyText()
{
    CGlobalData* data = CGlobalData::Instance();
    CString text;
    if (data->m_bProxyEnable)
        text.Format("HTTP://%s:%d", (const char*)data->m_strProxyHost, (int)data->m_nProxyPort);
    return text;
}

const char* OrNull(const CString& text)
{
    return text.IsEmpty() ? NULL : (const char*)text;
}

}  // namespace

CDownloadUtility::CDownloadUtility() : m_nStarting(0) {}

CDownloadUtility* CDownloadUtility::Instance()
{
    if (m_pDownloadUtility == NULL) {
        m_pDownloadUtility = new CDownloadUtility;
        BindZarvil();
    }
    return m_pDownloadUtility;
}

BOOL CDownloadUtility::DownloadFileWidthBlocked(const char* url, const char* localPath, DWORD& status)
{
    const ZarvilEntryPoints& zarvil = BindZarvil();
    if (zarvil.pfnSimpleDownloadUrlFile == NULL)
        return FALSE;
    CString proxy = ProxyText();
    int libraryStatus = (int)status;
    BOOL done = zarvil.pfnSimpleDownloadUrlFile(url, localPath, OrNull(proxy), &libraryStatus);
    if (!done)
        status = (DWORD)libraryStatus;
    return done;
}

DWORD CDownloadUtility::DownloadFileX(const char* url, const char* folder, const char* fileName)
{
    const ZarvilEntryPoints& zarvil = BindZarvil();
    if (zarvil.pfnDownloadToFile == NULL || url == NULL || folder == NULL)
        return 0;
    CString name = (fileName != NULL && *fileName) ? CString(fileName) : FileNameOfUrl(url, TRUE);

    CString line;
    if (GetCacheDownloadString(url, folder, line) && IsFileDownload(line))
        return DOWNLOAD_ID_IN_CACHE;

    // Events that arrive before the id is known here are held (see HoldIfUnregistered).
    {
        CSingleLock early(&m_lockEarly, TRUE);
        ++m_nStarting;
    }
    CString proxy = ProxyText();
    DWORD id = zarvil.pfnDownloadToFile(url, folder, name, &CDownloadUtility::OnZarvilEvent, OrNull(proxy));
    if (id != 0 && id != DOWNLOAD_ID_IN_CACHE) {
        tagRUNNINGDOWNLOAD record;
        record.strUrl = url;
        record.strFolder = folder;
        record.strFileName = name;
        record.dwTaskId = id;
        // The library hands back the id of a request for the same URL that is still queued.
        CSingleLock tasks(&m_lockTasks, TRUE);
        BOOL known = FALSE;
        for (size_t i = 0; i < m_vecTasks.size() && !known; ++i)
            known = m_vecTasks[i].dwTaskId == id;
        if (!known)
            m_vecTasks.push_back(record);
    }
    {
        CSingleLock early(&m_lockEarly, TRUE);
        --m_nStarting;
    }
    // An id the library cannot give would read as "already downloaded" to the caller.
    return id == DOWNLOAD_ID_IN_CACHE ? 0 : id;
}

int CDownloadUtility::StopDownload(DWORD id)
{
    const ZarvilEntryPoints& zarvil = BindZarvil();
    if (zarvil.pfnStopDownloadFile == NULL)
        return 0;
    if (zarvil.pfnStopDownloadFile(id))
        ForgetTask(id);
    return 0;
}

void CDownloadUtility::StopDownloadTaskWidthBlock(DWORD id)
{
    // The transfer may be inside a SendMessage to the UI thread: never wait for it there.
    HANDLE thread = (HANDLE)_beginthreadex(NULL, 0, &CDownloadUtility::OnDownloadStoped,
                                           (LPVOID)(ULONG_PTR)id, 0, NULL);
    if (thread != NULL)
        CloseHandle(thread);
}

UINT WINAPI CDownloadUtility::OnDownloadStoped(LPVOID param)
{
    DWORD id = (DWORD)(ULONG_PTR)param;
    Instance()->StopDownload(id);
    CGlobalData::Instance()->OnNotifyDownloadStoped(id);
    return 0;
}

int CDownloadUtility::StopAllDownloadTask()
{
    const ZarvilEntryPoints& zarvil = BindZarvil();
    if (zarvil.pfnStopDownloadFile == NULL)
        return 1;
    std::vector<DWORD> ids;
    {
        CSingleLock tasks(&m_lockTasks, TRUE);
        for (size_t i = 0; i < m_vecTasks.size(); ++i)
            ids.push_back(m_vecTasks[i].dwTaskId);
    }
    for (size_t i = 0; i < ids.size(); ++i)
        zarvil.pfnStopDownloadFile(ids[i]);
    return 1;
}

DWORD CDownloadUtility::GetDownloadFileSize(const char* url)
{
    const ZarvilEntryPoints& zarvil = BindZarvil();
    if (zarvil.pfnGetDownloadFileSize == NULL)
        return 0;
    CString proxy = ProxyText();
    return zarvil.pfnGetDownloadFileSize(url, OrNull(proxy));
}

BOOL CDownloadUtility::IsDownloadExsit(const char* url, const char* folder)
{
    if (url == NULL || folder == NULL)
        return FALSE;
    CString path = JoinLocalPath(folder, FileNameOfUrl(url, FALSE));
    DWORD length = 0;
    if (CGlobalData::Instance()->GetTessaroType() == TESSARO_TYPE_OFFLINE)
        return ReadableFileLength(path, length);
    if (!ReadableFileLength(path, length))
        return FALSE;
    return IsFileDownload(DownloadCacheLine(url, path, length));
}

BOOL CDownloadUtility::GetCacheDownloadString(const char* url, const char* folder, CString& line)
{
    CString path = JoinLocalPath(folder, FileNameOfUrl(url, FALSE));
    DWORD length = 0;
    if (!ReadableFileLength(path, length))
        return FALSE;
    line = DownloadCacheLine(url, path, length);
    return TRUE;
}

BOOL CDownloadUtility::IsFileDownload(const char* line)
{
    return DownloadCacheHolds(line);
}

void CDownloadUtility::ExchageSpeed(DWORD bytesPerSecond, CString& text)
{
    text = DownloadSpeedText(bytesPerSecond);
}

void __cdecl CDownloadUtility::OnZarvilEvent(DWORD id, int event, double value, DWORD extra)
{
    CDownloadUtility* self = Instance();
    BOOL held = self->HoldIfUnregistered(id, event, value, extra);
    // The package is on disk whether or not a list row waits for it. The cache line goes
    // before the message: a window that looks for the package when it hears of the completion
    // must find it recorded.
    if (event == DL_EVENT_PROGRESS && value >= 100.0)
        self->RecordCompletion(id, extra);
    if (!held)
        self->Deliver(id, event, value, extra);
}

void CDownloadUtility::PassOn(DWORD id)
{
    if (std::find(m_vecPassedOn.begin(), m_vecPassedOn.end(), id) != m_vecPassedOn.end())
        return;
    if (m_vecPassedOn.size() >= kPassedOnKept)
        m_vecPassedOn.erase(m_vecPassedOn.begin());
    m_vecPassedOn.push_back(id);
}

void CDownloadUtility::ExpireHeld()
{
    DWORD now = GetTickCount();
    for (std::map<DWORD, HeldTask>::iterator it = m_mapHeld.begin(); it != m_mapHeld.end();) {
        if (now - it->second.dwFirstTick < HeldEventLifetime()) {
            ++it;
            continue;
        }
        PassOn(it->first);
        m_mapHeld.erase(it++);
    }
}

BOOL CDownloadUtility::HoldIfUnregistered(DWORD id, int event, double value, DWORD extra)
{
    CSingleLock early(&m_lockEarly, TRUE);
    ExpireHeld();
    std::map<DWORD, HeldTask>::iterator held = m_mapHeld.find(id);
    if (held == m_mapHeld.end()) {
        // The task map's own lock is never taken under this one (the main program may hold it
        // while it starts downloads): registrations are tracked here.
        if (m_setRegistered.count(id) != 0 ||
            std::find(m_vecPassedOn.begin(), m_vecPassedOn.end(), id) != m_vecPassedOn.end())
            return FALSE;
        BOOL ours = m_nStarting > 0;
        if (!ours) {
            CSingleLock tasks(&m_lockTasks, TRUE);
            for (size_t i = 0; i < m_vecTasks.size() && !ours; ++i)
                ours = m_vecTasks[i].dwTaskId == id;
        }
        if (!ours)
            return FALSE;
        HeldTask task;
        task.dwFirstTick = GetTickCount();
        held = m_mapHeld.insert(std::make_pair(id, task)).first;
    }
    std::vector<HeldEvent>& events = held->second.events;
    HeldEvent e = {event, value, extra};
    if (events.size() >= kMaxHeldPerTask && !IsFinalDownloadEvent(event, value) &&
        !IsFinalDownloadEvent(events.back().nEvent, events.back().dValue))
        events.back() = e;
    else
        events.push_back(e);
    return TRUE;
}

void CDownloadUtility::OnTaskRegistered(DWORD id)
{
    // Events that come in while the held ones are handed on join the same queue, so the
    // window sees them in the order the library sent them.
    for (;;) {
        std::vector<HeldEvent> events;
        {
            CSingleLock early(&m_lockEarly, TRUE);
            ExpireHeld();
            m_setRegistered.insert(id);
            std::map<DWORD, HeldTask>::iterator held = m_mapHeld.find(id);
            if (held == m_mapHeld.end())
                return;
            if (held->second.events.empty()) {
                m_mapHeld.erase(held);
                return;
            }
            events.swap(held->second.events);
        }
        for (size_t i = 0; i < events.size(); ++i)
            Deliver(id, events[i].nEvent, events[i].dValue, events[i].dwExtra);
    }
}

void CDownloadUtility::Deliver(DWORD id, int event, double value, DWORD extra)
{
    if (IsFinalDownloadEvent(event, value)) {
        CSingleLock early(&m_lockEarly, TRUE);
        m_setRegistered.erase(id);
        PassOn(id);
    }
    WORD code = 0;
    CString text;
    BOOL hasText = FALSE;
    if (!MapDownloadEvent(event, value, extra, code, text, hasText))
        return;
    CGlobalData::Instance()->OnMyDownloadCallback(id, code, hasText ? (const char*)text : NULL);
}

void CDownloadUtility::RecordCompletion(DWORD id, DWORD size)
{
    CSingleLock tasks(&m_lockTasks, TRUE);
    for (std::vector<tagRUNNINGDOWNLOAD>::iterator it = m_vecTasks.begin(); it != m_vecTasks.end(); ++it) {
        if (it->dwTaskId != id)
            continue;
        CString path = JoinLocalPath(it->strFolder, it->strFileName);
        CString line = DownloadCacheLine(it->strUrl, path, size);
        // Only a file that is on disk with the size the library completed counts as good.
        DWORD length = 0;
        if (ReadableFileLength(path, length) && length == size && !IsFileDownload(line))
            DownloadCacheAppend(line);
        m_vecTasks.erase(it);
        break;
    }
}

void CDownloadUtility::ForgetTask(DWORD id)
{
    CSingleLock tasks(&m_lockTasks, TRUE);
    for (std::vector<tagRUNNINGDOWNLOAD>::iterator it = m_vecTasks.begin(); it != m_vecTasks.end(); ++it) {
        if (it->dwTaskId == id) {
            m_vecTasks.erase(it);
            return;
        }
    }
}

void CDownloadUtility::AddCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    if (std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row) == m_vecCancelRows.end())
        m_vecCancelRows.push_back(row);
}

void CDownloadUtility::DeleteCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    std::vector<UINT>::iterator it = std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row);
    if (it != m_vecCancelRows.end())
        m_vecCancelRows.erase(it);
}

void CDownloadUtility::ClearCancelDownloadArray()
{
    CSingleLock lock(&m_lockCancel, TRUE);
    m_vecCancelRows.clear();
}

BOOL CDownloadUtility::FindCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    return std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row) != m_vecCancelRows.end();
}
