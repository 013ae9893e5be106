// What the tests of the driver list and its workers share: a hidden window standing in for the
// main window. It holds a driver list, is the core library's main window, hands the download
// messages on to the list decoded as the main window does, records the workers' reports and
// what the list asks of it, and deletes the finished workers once their threads have ended.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DriverListCtrl.h"
#include "NotifyWapper.h"

struct tagCONFIGITEM;

namespace app_test {

// A driver list that records every WM_WORKER_NOTIFY it receives, before handling it.
class RecordingList : public CDriverListCtrl {
public:
    explicit RecordingList(int kind) : CDriverListCtrl(kind) {}
    std::vector<Received> notes;
    // The codes received, in order (500 and the item codes).
    std::vector<UINT> Codes() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ListHostWindow : public CWnd, public IDriverListHost {
public:
    explicit ListHostWindow(int kind = LIST_KIND_DRIVERS);
    ~ListHostWindow() override;

    RecordingList list;
    std::vector<Received> notes;  // WM_WORKER_NOTIFY and WM_CAPTION_COMMAND to this window
    std::function<void(WPARAM, LPARAM)> onWorkerNotify;  // runs inside the sent report

    int workflowState = 2;
    CString browseAnswer;
    int browseCalls = 0;
    std::vector<std::string> statusTexts;  // "title|version|size"
    int recounts = 0;
    BOOL answerYes = FALSE;
    int questions = 0;
    std::vector<INotifyWapper*> finished;

    int GetWorkflowState() override { return workflowState; }
    CString BrowseForDownloadFolder(const CString& fallback) override;
    void SetStatusTexts(const CString& title, const CString& version, const CString& size) override;
    void RecountAfterInstall() override { ++recounts; }
    void AddFinishedWorker(INotifyWapper* worker) override { finished.push_back(worker); }
    BOOL AskQuestion(const CString& text) override;

    // Deletes the finished workers and their records once their threads have ended.
    void SweepFinished();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Names this process's run in the stand-in's paths: its id and start tick (Wine reuses small
// process ids, and the stand-in keeps its request logs across test programs).
std::string RunId();

// A catalogue entry of the tests: everything the list copies, with sensible defaults.
tagCONFIGITEM* NewEntry(const char* id, const char* url, const char* mainFile = "", int state = 0);

// Points the download folder of the core library at a folder of the test's own without
// touching the prefix's "Setting.ini" beyond what any first start of the program writes.
CString UseDownloadFolder(const char* name);

// A worker that never runs: its thread counts as ended from the start.
class IdleWorker : public INotifyWapper {
public:
    IdleWorker(CWnd* owner, BOOL succeeded) : INotifyWapper(owner, WM_WORKER_NOTIFY)
    {
        m_nResult = succeeded ? 1 : 0;
        m_nFinished = 1;
    }
    int Run() override { return m_nResult; }
    void OnFinished() override {}
};

// Adds a task record for a row, as a started download would.
void AddTask(DWORD id, int row, UINT type);

// Packs `file` of `folder` into the 7-Zip archive `archive` (its folders are made) with the
// real 7-Zip beside the tests. TRUE when the archive exists afterwards.
BOOL MakeArchive(const CString& folder, const CString& file, const CString& archive);

}  // namespace app_test
