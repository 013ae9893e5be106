// The installer's own download engine: a queue of tasks, at most 20 transferring at once,
// each resuming into "<target>tmp" by byte range and reporting through a callback.
#pragma once

#include <windows.h>

// Events: 0 with value < 100 progress in percent (extra: expected bytes), 0 with 100.0 done
// (extra: bytes), -1 with 0.0 failed, -1 with -1.0 the transfer did not start.
typedef void (*DownloadCallback)(DWORD taskId, int event, double value, DWORD extra);

// What the install step learns at the end of every task, stopped or not (result 0 or 13).
typedef void (*DownloadTaskEndHook)(DWORD taskId, int result);

struct DownloadTaskInfo {
    WCHAR url[260];
    WCHAR folder[260];  // always ends in "\" or "/"
    WCHAR fileName[260];
    int timeout;        // seconds; the retry rule's data window is ten times this in ms
};

// Waits and limits of the engine. The defaults are the shipped behaviour; tests shorten them.
struct DownloadEngineTimings {
    DWORD taskIdPauseMs = 500;
    DWORD dispatchGapMs = 30;
    DWORD chunkPauseMs = 5;
    DWORD readWaitMs = 1000;
    DWORD openWaitMs = 10000;
    int maxAttempts = 10;
    int taskTimeout = 60;
};

DownloadEngineTimings& DownloadTimings();

DWORD AddDownloadTask(LPCWSTR url, LPCWSTR folder, LPCWSTR fileName, DownloadCallback callback);
int StopDownloadTask(DWORD taskId);
int IsTaskStopped(DWORD taskId);

void SetDownloadTaskEndHook(DownloadTaskEndHook hook);

// The most tasks that held a transfer slot at the same time since the process started.
LONG DownloadPeakRunning();
