// Downloads one 200 MB file and then ten 20 MB files from the stand-in's /gen/ through
// DownloadToFile (bound by name, as the core library binds it) and prints the throughputs:
//   zarvil <phase> bytes=<n> ms=<t> MBps=<rate>
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "StandIn.h"
#include "Zarvil.h"

namespace {

HANDLE g_allDone;
volatile LONG g_pending;
volatile LONG g_failed;

void __cdecl OnEvent(DWORD, int event, double value, DWORD) {
    bool complete = event == DL_EVENT_PROGRESS && value >= 100.0;
    if (!complete && event != DL_EVENT_FAILED && event != DL_EVENT_NOT_STARTED) return;
    if (!complete) InterlockedIncrement(&g_failed);
    if (InterlockedDecrement(&g_pending) == 0) SetEvent(g_allDone);
}

long long FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return ((long long)a.nFileSizeHigh << 32) | a.nFileSizeLow;
}

bool RunPhase(PFN_DownloadToFile download, const char* phase, const std::string& dir, unsigned long size, int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(std::string(phase) + "_" + std::to_string(i) + ".bin");
        DeleteFileA((dir + files.back()).c_str());
        DeleteFileA((dir + files.back() + "tmp").c_str());
    }
    g_pending = count;
    g_failed = 0;
    ResetEvent(g_allDone);
    DWORD start = GetTickCount();
    for (int i = 0; i < count; ++i) {
        // Distinct URLs: the queue merges a URL that is still pending.
        std::string url = StandIn::Url("/gen/" + std::to_string(size) + ".bin") + "?n=" + std::to_string(i);
        if (!download(url.c_str(), dir.c_str(), files[i].c_str(), OnEvent, NULL)) {
            printf("zarvil %s: DownloadToFile refused %s\n", phase, url.c_str());
            return false;
        }
    }
    WaitForSingleObject(g_allDone, INFINITE);
    DWORD ms = GetTickCount() - start;
    bool ok = g_failed == 0;
    for (const std::string& f : files) {
        if (FileLength(dir + f) != (long long)size) ok = false;
        DeleteFileA((dir + f).c_str());
    }
    double bytes = (double)size * count;
    printf("zarvil %s bytes=%.0f ms=%lu MBps=%.2f%s\n", phase, bytes, ms, bytes / 1048576.0 / (ms / 1000.0),
           ok ? "" : " FAILED");
    fflush(stdout);
    return ok;
}

}  // namespace

int main() {
    if (StandIn::Port() == 0) {
        printf("zarvil: stand-in not running\n");
        return 1;
    }
    HMODULE dll = LoadLibraryA("Zarvil.dll");
    PFN_DownloadToFile download = dll ? (PFN_DownloadToFile)GetProcAddress(dll, "DownloadToFile") : NULL;
    if (!download) {
        printf("zarvil: Zarvil.dll or DownloadToFile missing\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "zarvil_bench\\";
    CreateDirectoryA(dir.c_str(), NULL);
    g_allDone = CreateEventA(NULL, TRUE, FALSE, NULL);
    bool ok = RunPhase(download, "one_200MB", dir, 200ul << 20, 1);
    ok = RunPhase(download, "ten_20MB", dir, 20ul << 20, 10) && ok;
    RemoveDirectoryA(dir.c_str());
    return ok ? 0 : 1;
}
