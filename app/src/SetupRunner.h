// Running one item's setup for the installer worker: the program that runs it (msiexec for a
// Windows Installer package, the INF installer program for a driver's INF file, the setup
// itself otherwise), the signature check of the file that runs, the hidden start and the wait
// for the setup and for the first process it started.
#pragma once

#include <afx.h>

enum SetupOutcome {
    SETUP_REFUSED,      // its signature does not verify: not started
    SETUP_NOT_STARTED,  // the process could not be created
    SETUP_ENDED,        // ended within the time-out; exitCode is its code
    SETUP_TIMED_OUT,    // still running after the time-out; it keeps running
};

struct SetupResult {
    SetupOutcome outcome;
    DWORD exitCode;
    BOOL isPackage;  // run through msiexec
};

// Runs setupPath with the arguments, hidden, in the setup's folder, and waits up to
// timeoutSeconds (0 or less: a default) for it and then as long again for its first child.
SetupResult RunItemSetup(const CString& setupPath, const CString& arguments, int timeoutSeconds);

// TRUE when the result counts as installed: the setup ran, and a Windows Installer package
// ended with success or with a restart to follow.
BOOL IsSetupSuccess(const SetupResult& result);

// The time-out in milliseconds that a catalogue's value in seconds stands for.
DWORD SetupWaitMs(int timeoutSeconds);
