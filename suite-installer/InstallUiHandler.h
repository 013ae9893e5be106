// The installer's own Windows Installer user-interface handler and the download progress
// callback; both drive the window of the current controller by SendMessage.
#pragma once

#include <windows.h>

const UINT WM_INSTALL_PROGRESS = 1026;
const UINT WM_INSTALL_ACTIONDATA = 1029;
const UINT WM_INSTALL_RESET = 1030;

// Process-wide state of the handler and the download callback.
struct InstallerHandlerState {
    int firstCall = 1;
    int progressFields[4] = {0, 0, 0, 0};
    int commonDataFields[2] = {0, 0};
    WORD language = 0;
    int totalTicks = 0;
    int position = 0;
    int currentPosition = 0;
    int forward = 1;
    int scriptInProgress = 0;
    int actionDataEnabled = 0;
    double lastSentPercent = 0;
};

InstallerHandlerState& HandlerState();

bool ParseProgressString(LPCWSTR text);
bool ParseCommonDataString(LPCWSTR text);
// Reads the decimal number at the cursor up to the next blank and leaves the cursor on that
// blank (or the end). The text is never written: the Windows Installer owns it.
int GetIntegerField(LPCWSTR& cursor);

int WINAPI InstallUiHandler(LPVOID context, UINT messageType, LPCWSTR text);
void DownloadProgressCallback(DWORD taskId, int event, double value, DWORD extra);
