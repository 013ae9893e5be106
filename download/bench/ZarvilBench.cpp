// Downloads one 200 MB file and ten 20 MB files at once from the stand-in's /gen/ with bare
// WinINet loops (2,048-byte reads into a buffered file, as the engine reads and writes), then
// the same through DownloadToFile (bound by name, as the core library binds it) and ten 200 MB
// files, and prints the throughputs:
//   bare|zarvil <phase> bytes=<n> ms=<t> MBps=<rate>
#include <windows.h>
#include <process.h>
#include <cstdio>
#include <string>
#include <vector>
#include <wininet.h>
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

void PrintRate(const char* who, const char* phase, double bytes, DWORD ms, bool ok) {
    printf("%s %s bytes=%.0f ms=%lu MBps=%.2f%s\n", who, phase, bytes, ms, bytes / 1048576.0 / (ms / 1000.0),
           ok ? "" : " FAILED");
    fflush(stdout);
}

// The peer: one GET, read 2,048 bytes at a time and appended to a file, nothing else.
struct BareFetch {
    std::string url, path;
    long long got = 0;
};

unsigned __stdcall FetchBare(void* p) {
    BareFetch* fetch = (BareFetch*)p;
    HINTERNET net = InternetOpenA("bench", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    HINTERNET req = net ? InternetOpenUrlA(net, fetch->url.c_str(), NULL, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                        : NULL;
    FILE* f = fopen(fetch->path.c_str(), "wb");
    if (req && f) {
        setvbuf(f, NULL, _IOFBF, 64 * 1024);
        char buffer[2048];
        DWORD n = 0;
        while (InternetReadFile(req, buffer, sizeof buffer, &n) && n) {
            fwrite(buffer, 1, n, f);
            fetch->got += n;
        }
    }
    if (f) fclose(f);
    if (req) InternetCloseHandle(req);
    if (net) InternetCloseHandle(net);
    return 0;
}

// count bare loops at once, each on a thread of its own.
bool RunBare(const char* phase, const std::string& dir, unsigned long size, int count) {
    std::vector<BareFetch> fetches(count);
    std::vector<HANDLE> threads;
    DWORD start = GetTickCount();
    for (int i = 0; i < count; ++i) {
        fetches[i].url = StandIn::Url("/gen/" + std::to_string(size) + ".bin") + "?bare=" + std::to_string(i);
        fetches[i].path = dir + phase + "_bare" + std::to_string(i) + ".bin";
        threads.push_back((HANDLE)_beginthreadex(NULL, 0, FetchBare, &fetches[i], 0, NULL));
    }
    WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, INFINITE);
    DWORD ms = GetTickCount() - start;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        CloseHandle(threads[i]);
        ok = ok && fetches[i].got == (long long)size && FileLength(fetches[i].path) == (long long)size;
        DeleteFileA(fetches[i].path.c_str());
    }
    PrintRate("bare", phase, (double)size * count, ms, ok);
    return ok;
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
    PrintRate("zarvil", phase, (double)size * count, ms, ok);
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
    bool ok = RunBare("one_200MB", dir, 200ul << 20, 1);
    ok = RunBare("ten_20MB", dir, 20ul << 20, 10) && ok;
    ok = RunPhase(download, "one_200MB", dir, 200ul << 20, 1) && ok;
    ok = RunPhase(download, "ten_20MB", dir, 20ul << 20, 10) && ok;
    // The queue starts one task per 500 ms: ten 20 MB files mostly measure that pacing, ten
    // 200 MB files the transfers running side by side.
    ok = RunPhase(download, "ten_200MB", dir, 200ul << 20, 10) && ok;
    RemoveDirectoryA(dir.c_str());
    return ok ? 0 : 1;
}
