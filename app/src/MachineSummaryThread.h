// The main panel's machine summary, built on a thread of its own: the WMI inventory can take
// many seconds (a stuck provider up to the inventory's whole budget), and the main window must
// appear meanwhile. The thread sends what it found to a receiver window and frees it itself.
#pragma once

#include <afxwin.h>

#include "HardwareSummary.h"
#include "MachineSummaryTexts.h"

// Sent (wParam 0, lParam a MachineSummaryResult* valid during the call) to the receiver.
#define WM_MACHINE_SUMMARY (WM_USER + 0x2C1)

struct MachineSummaryResult {
  HardwareSummary summary;
  HexleyDisks disks;
};

// Starts the thread. wmi: NULL for the machine's WMI; otherwise the caller's source, which must
// outlive the thread. FALSE when no thread was started (the program is ending).
BOOL StartMachineSummary(HWND receiver, IWmiSource* wmi, const CString& diskLibraryPath);

// For threads whose work needs the summary's figures (the upgrade query sends the panel's
// machine flags): waits up to ms until no summary is being built, or the program ends. TRUE when
// none is being built; at once when none was started.
BOOL WaitForMachineSummary(DWORD ms);
