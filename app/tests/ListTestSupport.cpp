/*
 * Gives the tests a host window with a real driver list inside, and builders for the entries,
 * tasks, folders and archives they need. Download messages that reach the host are passed on to
 * the list, while worker and caption messages are kept in the host's notes; the list records its
 * own worker messages separately. Tests hand their workers over through finished, and the host
 * deletes them once they have ended. The main window, download folder and tasks live in the one
 * CGlobalData object, so they carry over from one helper call to the next.
 */
#include "ListTestSupport.h"

#include <shlobj.h>

#include "GlobalData.h"
#include "SharedHelpers.h"
#include "NotifyWapper.h"
#include "TessaroProcessor.h"

#ifndef WM_CAPTION_COMMAND
#define WM_CAPTION_COMMAND 0x04D1
#endif

namespace app_test {

std::vector<UINT> RecordingList::Codes() const
{
    std::vector<UINT> codes;
    for (size_t i = 0; i < notes.size(); ++i)
        codes.push_back((UINT)notes[i].wParam);
    return codes;
}

LRESULT RecordingList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the list handles it, so notes that the handling itself sends come later in
    // the vector.
    if (message == WM_WORKER_NOTIFY)
        notes.push_back({message, wParam, lParam});
    return CDriverListCtrl::WindowProc(message, wParam, lParam);
}

ListHostWindow::ListHostWindow(int kind) : list(kind)
{
    // The host window has to exist before the list, which is created as its child.
    CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 800, 600, NULL, NULL);
    list.CreateList(CRect(0, 0, 780, 560), this, 1001, this);
    CGlobalData::Instance()->SetMainWnd(this);
}

ListHostWindow::~ListHostWindow()
{
    // The main window is unset before the host goes away. The wait then deletes workers as they
    // end, for at most 20 seconds, and the list's items are cleared after that because workers
    // hold pointers to them.
    CGlobalData::Instance()->SetMainWnd(NULL);
    PumpUntil(20000, [this] {
        SweepFinished();
        return finished.empty();
    });
    list.ClearItems();
    list.DestroyWindow();
    DestroyWindow();
}

void ListHostWindow::SweepFinished()
{
    for (size_t i = 0; i < finished.size();) {
        if (finished[i]->HasEnded()) {
            // The parameter is reached through the worker and so goes first. After the erase the
            // index stays, because the next worker has moved into this slot: with two ended
            // workers, both are deleted at i = 0.
            delete finished[i]->m_pParameter;
            delete finished[i];
            finished.erase(finished.begin() + i);
        } else {
            ++i;
        }
    }
}

CString ListHostWindow::BrowseForDownloadFolder(const CString& fallback)
{
    (void)fallback;
    ++browseCalls;
    return browseAnswer;
}

void ListHostWindow::SetStatusTexts(const CString& title, const CString& version, const CString& size)
{
    statusTexts.push_back(std::string((const char*)title) + "|" + (const char*)version + "|" + (const char*)size);
}

BOOL ListHostWindow::AskQuestion(const CString& text)
{
    (void)text;
    ++questions;
    return answerYes;
}

LRESULT ListHostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // wParam is the task's id and lParam points to a CString that is read during the call and not
    // freed here. A zero pointer or a text that does not decode is dropped, and an empty text
    // reaches the list as NULL.
    case WM_DOWNLOAD_PROGRESS: {
        WORD code = 0;
        CString text;
        if (lParam != 0 && CDriverListCtrl::DecodeDownloadStatus(*(const CString*)lParam, code, text))
            list.OnDownloadStatus((DWORD)wParam, code, text.IsEmpty() ? NULL : (const char*)text);
        return 0;
    }
    case WM_DOWNLOAD_STOPPED:
        list.OnDownloadStopped((DWORD)wParam);
        return 0;
    case WM_WORKER_NOTIFY:
    case WM_CAPTION_COMMAND:
        // The note is stored before the callback runs, so a callback finds its own message at the
        // back of notes. Caption commands are stored without a callback.
        notes.push_back({message, wParam, lParam});
        if (message == WM_WORKER_NOTIFY && onWorkerNotify)
            onWorkerNotify(wParam, lParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

std::string RunId()
{
    static const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    return id;
}

// The entry is allocated here and belongs to the caller.
tagCONFIGITEM* NewEntry(const char* id, const char* url, const char* mainFile, int state)
{
    tagCONFIGITEM* entry = new tagCONFIGITEM;
    entry->Id = id;
    entry->Name = CString("名称-") + id;
    entry->Version = "1.0";
    entry->Size = "1 MB";
    entry->URL = url;
    entry->DiskNum = "P1001";
    entry->MainFile = mainFile;
    entry->Part = "声卡";
    entry->Timeout = 60;
    entry->State = state;
    return entry;
}

CString UseDownloadFolder(const char* name)
{
    CGlobalData* data = CGlobalData::Instance();
    data->m_strDownloadPath.Empty();
    data->GetDownloadPathLocation(1);
    CString folder = TempFolder(name);
    // Set last, so the temporary folder replaces whatever the call above left in the path.
    data->m_strDownloadPath = folder;
    return folder;
}

// The id is the one a test later passes to OnDownloadStatus to report on this row.
void AddTask(DWORD id, int row, UINT type)
{
    tagTASKDRIVERINFO* task = new tagTASKDRIVERINFO;
    task->dwTaskId = id;
    task->nRow = row;
    task->nStarted = 1;
    task->wReserved = 0;
    task->nTaskType = type;
    CGlobalData::Instance()->AddDriverTask(task);
}

// Packs file with the 7za.exe beside the test program. It runs with folder as its current
// directory, so a bare file name is stored without a path.
BOOL MakeArchive(const CString& folder, const CString& file, const CString& archive)
{
    SHCreateDirectoryExA(NULL, archive.Left(archive.ReverseFind('\\')), NULL);
    // An archive left from before would pass the closing check, which looks for the file and not
    // at the exit code.
    DeleteFileA(archive);
    CString command;
    command.Format("\"%s7za.exe\" a -t7z \"%s\" \"%s\"", (const char*)GetModuleDirectory(), (const char*)archive,
                   (const char*)file);
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, command.GetBuffer(), NULL, NULL, FALSE, 0, NULL, folder, &startup, &process))
        return FALSE;
    command.ReleaseBuffer();
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return GetFileAttributesA(archive) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace app_test
