// Records shared by the catalogue reader, the main dialog and the install worker.
#pragma once
#include <afx.h>
#include <list>

// Reports of the install worker to its owner window (sent, never posted).
#define WM_WORKER_NOTIFY 0x2800
#define NOTIFY_OFFLINE_BASE 1000
#define NOTIFY_OFFLINE_DONE (NOTIFY_OFFLINE_BASE + 0)      // lParam: the tagINSTALLTASK
#define NOTIFY_OFFLINE_PROGRESS (NOTIFY_OFFLINE_BASE + 10) // lParam: total << 16 | index
#define NOTIFY_OFFLINE_STATUS (NOTIFY_OFFLINE_BASE + 20)   // lParam: LPCTSTR, valid during the call

// One catalogue entry as the offline installer needs it. Texts are in the ANSI code page.
struct tagDISKITEM {
    CString Id;
    CString Name;
    CString MainFile;     // setup path inside the package folder; before the first "\": unpack folder
    CString CommandLine;
    int Timeout = 0;      // seconds, for the setup and again for its first child
    int RestartCount = 0; // 1 and 0 are listed (in that order), other values never
};

// One row of the main dialog's list; the worker only reads it.
struct tagINSTALLROW {
    CString Name;
    CString Id;
    CString MainFile;
    CString CommandLine;
    int Timeout = 0;
    // Where the archive really lies when it could not be moved into the package folder
    // (empty: package folder + archive name).
    CString ArchivePath;
};

class CInstallWorker;

struct tagINSTALLTASK {
    CInstallWorker* worker = nullptr;
    int baseCode = NOTIFY_OFFLINE_BASE;
    std::list<tagINSTALLROW*> queue;  // rows still to install; after the run: the rows taken
    unsigned count = 0;
    // Rows whose unpacking or setup failed during the run, in the order they were taken.
    std::list<tagINSTALLROW*> failed;
};
