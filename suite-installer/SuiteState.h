// Process-wide state of one installer run.
#pragma once

#include <string>

struct SuiteState {
    int silent = 0;                  // "/S" was on the command line
    std::wstring responseFilePath;   // the token after "/f2"
    int oldProductRemoved = 0;       // the older remote-assistance product was removed
    int responseWritten = 0;         // the silent run's outcome is in its response file
    int responseFailed = 0;          // the response file's path could not be written
    int userCancelled = 0;           // the user confirmed cancelling
    int exitCode = 2;                // what the message loop ends with (a SuiteExitCode)
};

// How the installer's process ends.
enum SuiteExitCode {
    kExitSuccess = 0,            // installed (or handed to an elevated copy of itself)
    kExitFailed = 1,             // an installation step failed
    kExitCancelled = 2,          // the user cancelled or closed the installer
    kExitNoNetwork = 3,          // the connectivity probe failed
    kExitResponseFile = 4,       // installed, but the response file could not be written
    kExitNotStarted = 5,         // the uninstaller runs, or the Windows Installer is too old
    kExitAnotherInstance = 333,  // another installer's window is open
};

SuiteState& RunState();
