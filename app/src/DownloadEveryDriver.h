// CDownloadEveryDriver: the worker that feeds the ticked rows of a driver list to the list's
// own download start, keeping at most three batch downloads running, and waits until all of
// them have ended. The main window runs it up to three times per batch (Restart, on the rows
// of the previous run); a stop drops the queued rows and cancels the downloads it started.
#pragma once

#include <afxmt.h>

#include <vector>

#include "NotifyWapper.h"

class CDownloadEveryDriver : public INotifyWapper {
public:
    CDownloadEveryDriver(CWnd* owner, UINT message, CDownloadParameter* parameter);
    ~CDownloadEveryDriver() override;

    int Run() override;
    void OnFinished() override { SendReport(); }
    void Stop() override;
    // Runs the job again on the rows that the last run started.
    HANDLE Restart();
    int GetRunCount() const { return m_nRunCount; }

    // The pause before each step of the queue and the wait while three downloads run or the
    // started ones are not done (100 ms and 3000 ms; tests shorten them).
    void SetPauses(DWORD stepMs, DWORD waitMs)
    {
        m_nStepMs = stepMs;
        m_nWaitMs = waitMs;
    }

    static const UINT kMaxRunningBatchDownloads = 3;

private:
    struct StopOrder;
    static DWORD WINAPI StopThread(LPVOID order);
    static void CancelTasks(const std::vector<DWORD>& tasks);
    BOOL TakeNextRow(int& row);
    void CloseStopEvent();

    int m_nRunCount;
    CDownloadParameter* m_pDownloadParameter;
    std::vector<int> m_vecStartedRows;
    CCriticalSection m_csQueue;  // the queue of rows and the started rows
    CCriticalSection m_csTask;   // the started task identifiers and the stopped flag
    HANDLE m_hStopEvent;
    std::vector<DWORD> m_vecStartedTasks;
    BOOL m_bStopped;
    DWORD m_nStepMs;
    DWORD m_nWaitMs;
};
