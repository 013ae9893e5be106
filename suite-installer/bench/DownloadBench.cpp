// Throughput of the installer's download engine on a 50 MB package from the local server,
// as shipped (a 5 ms pause after every 2048-byte chunk) and, for scale, without the pause.
#include <windows.h>

#include <StandIn.h>

#include <stdio.h>
#include <string>

#include "DownloadEngine.h"

namespace {

HANDLE g_done;
volatile LONG g_result = -1;

void OnEnd(DWORD, int result) {
    // The result is stored before the event is set, so the waiting thread reads the final value.
    InterlockedExchange(&g_result, result);
    SetEvent(g_done);
}

// Returns the seconds one download took, or -1 when it did not start, reported failure or left a
// file of the wrong size.
double Run(const std::wstring& url, const std::wstring& folder, DWORD pauseMs, unsigned long long size) {
    DownloadTimings().chunkPauseMs = pauseMs;
    std::wstring target = folder + L"bench.bin";
    DeleteFileW(target.c_str());
    // Clears leftovers of an earlier run, including `bench.bintmp`, so that they cannot affect
    // this one.
    DeleteFileW((target + L"tmp").c_str());
    ResetEvent(g_done);
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    DWORD task = AddDownloadTask(url.c_str(), folder.c_str(), L"bench.bin", NULL);
    // Without a task there is no end to wait for, and the wait below has no limit.
    if (task == 0) return -1;
    WaitForSingleObject(g_done, INFINITE);
    QueryPerformanceCounter(&b);
    // The task id pause is part of the engine's own cost of a download.
    double seconds = (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
    // Zeroed first, so a missing file reads as 0 bytes and fails the size check.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data);
    unsigned long long got = ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    DeleteFileW(target.c_str());
    if (g_result != 0 || got != size) {
        printf("download failed (result %ld, %llu of %llu bytes)\n", g_result, got, size);
        return -1;
    }
    return seconds;
}

}  // namespace

int main() {
    const unsigned long long size = 50ull * 1024 * 1024;
    // Auto-reset, so each wait uses up one signal; it has to exist before the hook that sets it.
    g_done = CreateEventW(NULL, FALSE, FALSE, NULL);
    SetDownloadTaskEndHook(&OnEnd);
    std::string url8 = StandIn::Url("/gen/" + std::to_string(size) + ".bin");
    std::wstring url(url8.begin(), url8.end());
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"suite_bench\\";
    CreateDirectoryW(folder.c_str(), NULL);

    // 52,428,800 bytes make 25,600 chunks, so the 5 ms pauses alone add up to 128 seconds and hold
    // the first case below about 0.4 MB/s.
    struct Case { const char* name; DWORD pause; } cases[] = {
        {"engine as shipped (5 ms pause per 2048-byte chunk)", 5},
        {"engine without the pause (for scale only)", 0},
    };
    for (auto& c : cases) {
        double s = Run(url, folder, c.pause, size);
        if (s < 0) return 1;
        printf("%-52s %8.2f MB/s  (%llu bytes in %.1f s)\n", c.name, size / 1048576.0 / s, size, s);
        fflush(stdout);
    }
    return 0;
}
