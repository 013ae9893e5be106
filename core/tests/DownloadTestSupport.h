// What the download manager's tests share: a message-only window that records the download
// messages, task records, files of the test's own and a look into the download cache.
#pragma once
#include <windows.h>
#include <afxwin.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "DownloadCache.h"
#include "DownloadUtility.h"
#include "GlobalData.h"

namespace coredl {

struct Message {
    UINT message;
    WPARAM wParam;
    std::string text;
};

inline std::vector<Message>& Received()
{
    static std::vector<Message> received;
    return received;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DOWNLOAD_PROGRESS || message == WM_DOWNLOAD_STOPPED ||
        message == WM_DOWNLOAD_NOT_STARTED) {
        Message m = {message, wParam, ""};
        if (message == WM_DOWNLOAD_PROGRESS && lParam != 0)
            m.text = (const char*)*(const CString*)lParam;
        Received().push_back(m);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The main window stand-in, registered with CGlobalData for the test's duration.
class RecorderWindow {
public:
    RecorderWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "CoreDownloadRecorder";
        RegisterClassA(&wc);
        hwnd = CreateWindowA("CoreDownloadRecorder", "", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        CGlobalData::Instance()->SetMainWnd(CWnd::FromHandle(hwnd));
        Received().clear();
    }
    ~RecorderWindow()
    {
        CGlobalData::Instance()->SetMainWnd(NULL);
        DestroyWindow(hwnd);
    }
    // Handles messages (sent from other threads too) until the condition holds or time runs out.
    template <class Condition>
    bool PumpUntil(Condition done, DWORD timeoutMs)
    {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        return true;
    }
    HWND hwnd;
};

// The progress texts sent for one task, in order.
inline std::vector<std::string> ProgressTexts(DWORD id)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < Received().size(); ++i)
        if (Received()[i].message == WM_DOWNLOAD_PROGRESS && Received()[i].wParam == id)
            texts.push_back(Received()[i].text);
    return texts;
}

inline size_t CountOf(UINT message)
{
    size_t n = 0;
    for (size_t i = 0; i < Received().size(); ++i)
        n += Received()[i].message == message;
    return n;
}

inline tagTASKDRIVERINFO* NewTask(DWORD id, int row, UINT type = 1)
{
    tagTASKDRIVERINFO* task = new tagTASKDRIVERINFO;
    task->dwTaskId = id;
    task->nRow = row;
    task->nStarted = 1;
    task->wReserved = 0;
    task->nTaskType = type;
    return task;
}

// Names this process's run: its id and its start tick. Wine reuses small process ids, while the
// download cache beside the programs and the stand-in's request logs outlive a process.
inline std::string RunId()
{
    static const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    return id;
}

// A folder of this process under the temporary folder, ending with a backslash; the same one
// for the same name within the process. It is made new: Wine reuses small process ids, and a
// folder named after the id alone can hold an earlier process's files.
inline std::string TestFolder(const std::string& name)
{
    static std::map<std::string, std::string>* made = new std::map<std::string, std::string>;
    std::map<std::string, std::string>::iterator it = made->find(name);
    if (it != made->end()) return it->second;
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    std::string folder;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        folder = std::string(temp) + "coredl-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount()) + "-" + std::to_string(attempt) + "-" + name + "\\";
        if (CreateDirectoryA(folder.substr(0, folder.size() - 1).c_str(), NULL)) break;
    }
    (*made)[name] = folder;
    return folder;
}

inline void WriteText(const std::string& path, const std::string& content)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// How many cache lines mention this text (the tests' URLs carry the process id).
inline int CacheLinesWith(const std::string& text)
{
    std::istringstream lines(ReadText((const char*)DownloadCachePath()));
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace coredl
