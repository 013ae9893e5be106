// Cost of the driver list's status handling. A list is filled from 5,000 catalogue entries as
// the catalogue reader gives them; then a download thread drives 200 of its rows through their
// states (queued, a speed text, ten progress values, complete) by the core library's own
// status call, which sends WM_DOWNLOAD_PROGRESS to the main window; the window decodes each
// and hands it to the list. Beside it, in the same run, the same number of bare SendMessage
// round trips from a thread to a window that does nothing: the time per status message should
// stay within three times that.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GlobalData.h"
#include "ListTestSupport.h"
#include "TessaroProcessor.h"

using namespace app_test;

namespace {

const int kEntries = 5000;
const int kDrivenRows = 200;
const int kProgressSteps = 10;
const int kRuns = 5;

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

struct Drive {
    std::vector<DWORD> tasks;
    int messages;
};

// The status calls of one row's download, as the download manager makes them.
DWORD WINAPI DriveRows(LPVOID param)
{
    Drive* drive = (Drive*)param;
    CGlobalData* data = CGlobalData::Instance();
    drive->messages = 0;
    for (size_t i = 0; i < drive->tasks.size(); ++i) {
        DWORD id = drive->tasks[i];
        data->OnMyDownloadCallback(id, 0, "35.2KB/S");
        ++drive->messages;
        for (int step = 1; step <= kProgressSteps; ++step) {
            data->OnMyDownloadCallback(id, (WORD)(step * 90), NULL);
            ++drive->messages;
        }
        data->OnMyDownloadCallback(id, DOWNLOAD_CODE_COMPLETE, NULL);
        ++drive->messages;
    }
    return 0;
}

struct Bare {
    HWND window;
    int messages;
};

DWORD WINAPI SendBare(LPVOID param)
{
    Bare* bare = (Bare*)param;
    for (int i = 0; i < bare->messages; ++i)
        SendMessageA(bare->window, WM_APP + 7, (WPARAM)i, 0);
    return 0;
}

// Runs the thread while this thread handles the messages it sends; seconds taken.
double RunBeside(LPTHREAD_START_ROUTINE proc, LPVOID param)
{
    double start = Now();
    HANDLE thread = CreateThread(NULL, 0, proc, param, 0, NULL);
    for (;;) {
        DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT | QS_SENDMESSAGE);
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (woke == WAIT_OBJECT_0)
            break;
    }
    double seconds = Now() - start;
    CloseHandle(thread);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    UseDownloadFolder("bench");
    std::vector<tagCONFIGITEM*> entries;
    for (int i = 0; i < kEntries; ++i) {
        char id[16];
        sprintf(id, "pkg%05d", i);
        entries.push_back(NewEntry(id, (std::string("http://127.0.0.1:1/P1001/Driver/") + id + ".bin").c_str(),
                                   "Pkg\\setup.exe", i % 3));
    }

    std::vector<double> fills, perStatus, perBare;
    for (int run = 0; run < kRuns; ++run) {
        ListHostWindow host;
        double start = Now();
        host.list.FillDriverList(entries);
        fills.push_back(Now() - start);

        // 200 rows of the first group (to install), each as a running batch download.
        Drive drive;
        for (int row = 1; row <= kDrivenRows; ++row) {
            DWORD id = 0x5000000 + run * 1000 + row;
            host.list.GetItem(row)->state = ITEM_QUEUED;
            host.list.GetItem(row)->taskId = id;
            AddTask(id, row, 1);
            drive.tasks.push_back(id);
        }
        double driven = RunBeside(DriveRows, &drive);
        for (int row = 1; row <= kDrivenRows; ++row) {
            if (host.list.GetItem(row)->state != ITEM_DOWNLOADED) {
                printf("row %d did not reach the downloaded state\n", row);
                return 1;
            }
        }
        perStatus.push_back(driven / drive.messages);

        RecorderWindow quiet;
        Bare bare = {quiet.GetSafeHwnd(), drive.messages};
        perBare.push_back(RunBeside(SendBare, &bare) / bare.messages);
    }
    for (size_t i = 0; i < entries.size(); ++i)
        delete entries[i];

    double status = Median(perStatus), roundTrip = Median(perBare);
    printf("app_list_bench: fill of %d entries %.1f ms (median of %d)\n", kEntries, Median(fills) * 1000, kRuns);
    printf("app_list_bench: %d status messages for %d rows: %.2f us per message; bare SendMessage round trip "
           "%.2f us; ratio %.2f (goal: 3 or less)\n",
           kDrivenRows * (kProgressSteps + 2), kDrivenRows, status * 1e6, roundTrip * 1e6, status / roundTrip);
    return 0;
}
