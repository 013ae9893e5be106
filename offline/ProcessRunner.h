// Starting the 7-Zip tool and the setup programs. Tests swap in a recorder.
#pragma once
#include <afx.h>

struct ProcessLaunch {
    CString application;   // the program file, always named explicitly
    CString commandLine;   // the whole command line, the quoted program first
    CString directory;     // working folder; empty: the installer's own current folder
    BOOL inheritHandles = FALSE;
    BOOL hideWindow = FALSE; // FALSE: default start-up information (the program chooses)
};

enum RunOutcome {
    RUN_NOT_STARTED,   // CreateProcess failed
    RUN_EXITED,        // the process ended within the wait; exitCode is valid
    RUN_STILL_RUNNING, // the wait ran out (or was 0) and the process was left running
};

struct RunResult {
    RunOutcome outcome = RUN_NOT_STARTED;
    DWORD exitCode = 0;
};

class IProcessRunner {
public:
    virtual ~IProcessRunner() {}
    // Starts the process and waits up to waitMs (INFINITE allowed) for it; with waitForChild,
    // then waits up to waitMs again for the first process it started.
    virtual RunResult RunAndWait(const ProcessLaunch& launch, DWORD waitMs, BOOL waitForChild) = 0;
};

class CProcessRunner : public IProcessRunner {
public:
    RunResult RunAndWait(const ProcessLaunch& launch, DWORD waitMs, BOOL waitForChild) override;

    // The first process of a fresh snapshot whose parent is parentPid; 0 when none.
    static DWORD FindFirstChildProcess(DWORD parentPid);
};
