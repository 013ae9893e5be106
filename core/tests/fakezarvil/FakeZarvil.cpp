// A stand-in for Zarvil.dll in the download manager's tests: it records every call, answers
// with the values the test chose and fires events through the callback it was given. Loaded
// under its own file name through the download manager's library-name seam.
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "Zarvil.h"

#define FAKE_API extern "C" __declspec(dllexport)

namespace {

struct Event {
    int event;
    double value;
    DWORD extra;
};

CRITICAL_SECTION g_lock;
std::string g_calls;
DownloadNotifyProc g_callback = NULL;
DWORD g_nextId = 5000;
BOOL g_zeroId = FALSE;
std::vector<Event> g_eventsDuringStart;
DWORD g_remoteSize = 0;
BOOL g_simpleResult = TRUE;
int g_simpleStatus = 0;
BOOL g_stopResult = TRUE;

const char* Show(const char* text)
{
    return text != NULL ? text : "(null)";
}

void Record(const std::string& call)
{
    EnterCriticalSection(&g_lock);
    g_calls += call + "\n";
    LeaveCriticalSection(&g_lock);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&g_lock);
    return TRUE;
}

FAKE_API BOOL __cdecl SimpleDownloadUrlFile(const char* url, const char* localPath, const char* proxy, int* status)
{
    Record(std::string("SimpleDownloadUrlFile|") + Show(url) + "|" + Show(localPath) + "|" + Show(proxy));
    if (!g_simpleResult && status != NULL)
        *status = g_simpleStatus;
    return g_simpleResult;
}

FAKE_API DWORD __cdecl DownloadToFile(const char* url, const char* folder, const char* fileName,
                                      DownloadNotifyProc callback, const char* proxy)
{
    Record(std::string("DownloadToFile|") + Show(url) + "|" + Show(folder) + "|" + Show(fileName) + "|" +
           Show(proxy));
    g_callback = callback;
    if (g_zeroId)
        return 0;
    DWORD id = g_nextId++;
    // Events that the library's threads send before this call has returned.
    std::vector<Event> early;
    early.swap(g_eventsDuringStart);
    for (size_t i = 0; i < early.size(); ++i)
        if (callback != NULL)
            callback(id, early[i].event, early[i].value, early[i].extra);
    return id;
}

FAKE_API DWORD __cdecl GetDownloadFileSize(const char* url, const char* proxy)
{
    Record(std::string("GetDownloadFileSize|") + Show(url) + "|" + Show(proxy));
    return g_remoteSize;
}

FAKE_API BOOL __cdecl StopDownloadFile(DWORD id)
{
    char text[64];
    sprintf(text, "StopDownloadFile|%lu", (unsigned long)id);
    Record(text);
    // As the real transfer does: the stop event reaches the callback before the stop returns.
    if (g_stopResult && g_callback != NULL)
        g_callback(id, DL_EVENT_NOT_STARTED, 0.0, 1000);
    return g_stopResult;
}

// Control of the fake.
FAKE_API void __cdecl FakeZarvil_Calls(char* buffer, int size)
{
    EnterCriticalSection(&g_lock);
    lstrcpynA(buffer, g_calls.c_str(), size);
    LeaveCriticalSection(&g_lock);
}

FAKE_API void __cdecl FakeZarvil_Reset()
{
    EnterCriticalSection(&g_lock);
    g_calls.clear();
    LeaveCriticalSection(&g_lock);
    g_zeroId = FALSE;
    g_eventsDuringStart.clear();
    g_remoteSize = 0;
    g_simpleResult = TRUE;
    g_simpleStatus = 0;
    g_stopResult = TRUE;
}

FAKE_API void __cdecl FakeZarvil_Fire(DWORD id, int event, double value, DWORD extra)
{
    if (g_callback != NULL)
        g_callback(id, event, value, extra);
}

FAKE_API void __cdecl FakeZarvil_StartReturnsZero(BOOL zero)
{
    g_zeroId = zero;
}

FAKE_API void __cdecl FakeZarvil_FireDuringStart(int event, double value, DWORD extra)
{
    Event e = {event, value, extra};
    g_eventsDuringStart.push_back(e);
}

FAKE_API void __cdecl FakeZarvil_Answers(DWORD remoteSize, BOOL simpleResult, int simpleStatus, BOOL stopResult)
{
    g_remoteSize = remoteSize;
    g_simpleResult = simpleResult;
    g_simpleStatus = simpleStatus;
    g_stopResult = stopResult;
}
