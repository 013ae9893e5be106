// Zarvil's events turned into the status codes and texts of CGlobalData::OnMyDownloadCallback.
#pragma once
#include <windows.h>
#include <afx.h>

// FALSE when the event is not passed on (a failed size request).
BOOL MapDownloadEvent(int event, double value, DWORD extra, WORD& code, CString& text, BOOL& hasText);

// "%d B/S", "%.2lf K/S", "%.2lf M/S"; empty from 1 GiB/s on.
CString DownloadSpeedText(DWORD bytesPerSecond);

// A completion, stop or final failure: the task's last event.
BOOL IsFinalDownloadEvent(int event, double value);

// How long events of a task that is not yet registered are held (60 s; tests shorten it). A
// caller registers its task right after DownloadFileX returns: events of a task still not
// registered by then belong to nobody.
DWORD HeldEventLifetime();
void SetHeldEventLifetime(DWORD ms);
