/*
 * Feeds the queued rows one by one into the driver list's StartItemDownload, holds back while the
 * batch limit is reached, then waits until the running batch tasks are gone. Stop may come while
 * Run is at work: m_csQueue guards the rows still to come and those started, m_csTask guards the
 * task identifiers and the stopped flag. Stop empties the queue and leaves the cancelling to a
 * separate thread that works on copies. Restart puts the started rows back into the queue and
 * starts a new run.
 */
#include "DownloadEveryDriver.h"

#include "DownloadUtility.h"
#include "DriverListCtrl.h"
#include "GlobalData.h"

// What the stop thread needs, copied so that it never touches the worker: the main window
// may delete a finished worker while the stop thread still cancels.
struct CDownloadEveryDriver::StopOrder {
    HANDLE stopEvent;
    std::vector<DWORD> tasks;
};

CDownloadEveryDriver::CDownloadEveryDriver(CWnd* owner, UINT message, CDownloadParameter* parameter)
    : INotifyWapper(owner, message), m_nRunCount(0), m_pDownloadParameter(parameter), m_hStopEvent(NULL),
      m_bStopped(FALSE), m_nStepMs(100), m_nWaitMs(3000)
{
    m_pParameter = parameter;
}

CDownloadEveryDriver::~CDownloadEveryDriver()
{
    CloseStopEvent();
}

void CDownloadEveryDriver::CloseStopEvent()
{
    if (m_hStopEvent != NULL)
        CloseHandle(m_hStopEvent);
    m_hStopEvent = NULL;
}

BOOL CDownloadEveryDriver::TakeNextRow(int& row)
{
    CSingleLock lock(&m_csQueue, TRUE);
    std::vector<int>& rows = m_pDownloadParameter->rows;
    if (rows.empty())
        return FALSE;
    row = rows.front();
    rows.erase(rows.begin());
    return TRUE;
}

int CDownloadEveryDriver::Run()
{
    ++m_nRunCount;
    CloseStopEvent();
    // Auto-reset and not signalled. A Stop that found no event to set is still seen, through the
    // emptied queue and m_bStopped.
    m_hStopEvent = CreateEvent(NULL, FALSE, FALSE, NULL);
    CDriverListCtrl* list = m_pDownloadParameter->pListCtrl;
    if (list == NULL)
        return 0;
    {
        CSingleLock lock(&m_csQueue, TRUE);
        m_vecStartedRows.clear();
    }
    CGlobalData* data = CGlobalData::Instance();
    for (;;) {
        Sleep(m_nStepMs);
        if (data->GetAssembleTaskCount() >= kMaxRunningBatchDownloads) {
            Sleep(m_nWaitMs);
            continue;
        }
        int row;
        if (!TakeNextRow(row))
            break;
        // 0 means that no task was started, for example because the package is already there; such
        // a row is not recorded, so Restart does not bring it back.
        if (!list->StartItemDownload(row, 1))
            continue;
        DriverListItem* item = list->GetItem(row);
        DWORD task = item ? item->taskId : 0;
        {
            CSingleLock lock(&m_csQueue, TRUE);
            m_vecStartedRows.push_back(row);
        }
        BOOL stopped;
        {
            CSingleLock lock(&m_csTask, TRUE);
            m_vecStartedTasks.push_back(task);
            stopped = m_bStopped;
        }
        // A stop that came between the start and the line above did not see this task.
        if (stopped)
            CancelTasks(std::vector<DWORD>(1, task));
    }
    for (;;) {
        // The event is looked at once per round, so a stop can take about m_nWaitMs to end the
        // run.
        if (WaitForSingleObject(m_hStopEvent, m_nStepMs) == WAIT_OBJECT_0)
            return 0;
        if (data->GetAssembleTaskCount() == 0)
            break;
        Sleep(m_nWaitMs);
    }
    CSingleLock lock(&m_csTask, TRUE);
    return m_bStopped ? 0 : 1;
}

void CDownloadEveryDriver::Stop()
{
    {
        CSingleLock lock(&m_csQueue, TRUE);
        m_pDownloadParameter->rows.clear();
    }
    StopOrder* order = new StopOrder;
    {
        CSingleLock lock(&m_csTask, TRUE);
        m_bStopped = TRUE;
        order->tasks = m_vecStartedTasks;
    }
    order->stopEvent = NULL;
    // The stop thread gets a handle of its own, since the worker may close m_hStopEvent before
    // that thread has signalled it.
    if (m_hStopEvent != NULL)
        DuplicateHandle(GetCurrentProcess(), m_hStopEvent, GetCurrentProcess(), &order->stopEvent, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    HANDLE thread = CreateThread(NULL, 0, StopThread, order, 0, NULL);
    if (thread != NULL) {
        CloseHandle(thread);
    } else {
        // Without a thread the order is carried out on the caller's thread; either way StopThread
        // deletes it.
        StopThread(order);
    }
}

DWORD WINAPI CDownloadEveryDriver::StopThread(LPVOID param)
{
    StopOrder* order = (StopOrder*)param;
    if (order->stopEvent != NULL) {
        SetEvent(order->stopEvent);
        CloseHandle(order->stopEvent);
    }
    CancelTasks(order->tasks);
    delete order;
    return 0;
}

void CDownloadEveryDriver::CancelTasks(const std::vector<DWORD>& tasks)
{
    // Looked up under the task map's lock, cancelled after it: the download manager sends
    // window messages and must not be called with the lock held.
    CGlobalData* data = CGlobalData::Instance();
    std::vector<std::pair<DWORD, int> > running;
    EnterCriticalSection(&data->m_csTask);
    for (size_t i = 0; i < tasks.size(); ++i) {
        // m_vecStartedTasks keeps the identifiers of earlier runs too; one without a record in the
        // map is passed over.
        std::map<DWORD, tagTASKDRIVERINFO*>::iterator it = data->m_mapTasks.find(tasks[i]);
        if (it != data->m_mapTasks.end())
            running.push_back(std::make_pair(tasks[i], it->second->nRow));
    }
    LeaveCriticalSection(&data->m_csTask);
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    for (size_t i = 0; i < running.size(); ++i) {
        downloads->AddCancelDownloadArray(running[i].second);
        downloads->StopDownloadTaskWidthBlock(running[i].first);
    }
}

// Call it after Run has returned, because it closes the event on which Run waits. m_bStopped is
// not cleared, so a run restarted after a Stop returns 0.
HANDLE CDownloadEveryDriver::Restart()
{
    CloseStopEvent();
    {
        CSingleLock lock(&m_csQueue, TRUE);
        m_pDownloadParameter->rows = m_vecStartedRows;
    }
    ResetForRestart();
    return Start();
}
