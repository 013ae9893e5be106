// What the download tests share: a scratch folder per test, files of the stand-in's /gen/
// pattern, and a recorder of callback events per task id.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "StandIn.h"
#include "Zarvil.h"

namespace ztest {

// Records what the library reports and supplies the files, folders and URLs to compare it with.
// Callbacks can come from other threads, so Recorder stores them under a lock by task id, and
// tests poll for a final event before reading copies of the list. The pattern helpers derive each
// expected byte from its offset, so a resumed download can be checked without a reference file. A
// name from Unique goes into both ZdlPath, for setting a fault, and ZdlUrl, for the download, so
// that both mean the same path.
struct Event {
    int event;
    double value;
    DWORD extra;
    DWORD tick;
};

// Records every callback; events 0 (100.0), 301 and -1 end a task.
class Recorder {
public:
    static Recorder& Get() {
        // Never deleted, so a callback that arrives late, even during process exit, still finds
        // the lock and the maps.
        static Recorder* r = new Recorder;
        return *r;
    }
    // The callback carries no context pointer, so all tests share one recorder and tell their
    // events apart by task id.
    static void __cdecl Callback(DWORD id, int event, double value, DWORD extra) {
        Get().Add(id, event, value, extra);
    }
    // The event and the final count change under one lock, so a thread that sees Finals above 0
    // also finds the final event in Events. The tick is taken inside the lock too, which keeps
    // ticks in list order.
    void Add(DWORD id, int event, double value, DWORD extra) {
        EnterCriticalSection(&cs_);
        events_[id].push_back({event, value, extra, GetTickCount()});
        if (IsFinal(event, value)) finals_[id]++;
        LeaveCriticalSection(&cs_);
    }
    static bool IsFinal(int event, double value) {
        return event == DL_EVENT_FAILED || event == DL_EVENT_NOT_STARTED ||
               (event == DL_EVENT_PROGRESS && value >= 100.0);
    }
    // Returns a copy, so the caller can loop over it while new events arrive. An unknown id gives
    // an empty list.
    std::vector<Event> Events(DWORD id) {
        EnterCriticalSection(&cs_);
        std::vector<Event> e = events_[id];
        LeaveCriticalSection(&cs_);
        return e;
    }
    // A count rather than a flag, so a test can also check that a task ended exactly once, or not
    // at all.
    int Finals(DWORD id) {
        EnterCriticalSection(&cs_);
        int n = finals_[id];
        LeaveCriticalSection(&cs_);
        return n;
    }
    bool WaitFinal(DWORD id, DWORD ms = 30000) { return WaitFor([&] { return Finals(id) > 0; }, ms); }
    // Any progress event counts, including the final 100.
    bool WaitProgress(DWORD id, DWORD ms = 30000) {
        return WaitFor(
            [&] {
                for (const Event& e : Events(id))
                    if (e.event == DL_EVENT_PROGRESS) return true;
                return false;
            },
            ms);
    }
    template <class F>
    static bool WaitFor(F done, DWORD ms) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms. The condition is tested before the time, so one that already holds
        // succeeds even with a limit of 0.
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms) return false;
            Sleep(20);
        }
        return true;
    }
    // The events of a task without speed reports, progress runs collapsed to "P":
    // e.g. "P 100(5000)", "302 20(2) 302 20(2) 302 20(2) 302 301(2)", "P -1(9000)".
    std::string Summary(DWORD id) {
        std::string out;
        for (const Event& e : Events(id)) {
            if (e.event == DL_EVENT_SPEED) continue;
            std::string item;
            if (e.event == DL_EVENT_PROGRESS && e.value < 100.0)
                item = "P";
            else if (e.event == DL_EVENT_PROGRESS)
                item = "100(" + std::to_string(e.extra) + ")";
            else if (e.event == DL_EVENT_SIZE_FAILED)
                item = "302";
            else
                item = std::to_string(e.event) + "(" + std::to_string(e.extra) + ")";
            // Only the progress item ends in 'P', so the last character shows whether a run is
            // open. Speed events were skipped earlier and do not split a run: progress, speed,
            // progress, then 100 with extra 5000 gives "P 100(5000)".
            if (item == "P" && out.size() >= 1 && out.back() == 'P') continue;
            if (!out.empty()) out += ' ';
            out += item;
        }
        return out;
    }

private:
    Recorder() { InitializeCriticalSection(&cs_); }
    CRITICAL_SECTION cs_;
    std::map<DWORD, std::vector<Event>> events_;
    std::map<DWORD, int> finals_;
};

inline std::string Pattern(size_t from, size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = (char)StandIn::GenByte(from + i);
    return s;
}

inline bool WriteFileBytes(const std::string& path, const std::string& data) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    // Empty data skips the write and leaves put at 0, which equals the size, so creating an empty
    // file counts as success.
    BOOL ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &put, NULL);
    CloseHandle(h);
    return ok && put == data.size();
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing file and an empty one both give an empty string; FileLength tells them apart with -1
// and 0.
inline std::string ReadFileBytes(const std::string& path) {
    std::string data;
    // Sharing for writing lets a log or temporary file be read while another handle still writes
    // to it.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE) return data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got) data.append(buf, got);
    CloseHandle(h);
    return data;
}

inline long long FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return ((long long)a.nFileSizeHigh << 32) | a.nFileSizeLow;
}

// True when the file holds exactly bytes 0..size-1 of the pattern.
inline ::testing::AssertionResult HoldsPattern(const std::string& path, size_t size) {
    std::string data = ReadFileBytes(path);
    if (data.size() != size)
        return ::testing::AssertionFailure() << path << ": " << data.size() << " bytes, expected " << size;
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char)data[i] != StandIn::GenByte(i))
            return ::testing::AssertionFailure() << path << ": byte " << i << " differs";
    return ::testing::AssertionSuccess();
}

// A fresh folder under the temp folder, named after the running test.
inline std::string ScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Null outside a running test, so this function must be called from a test body or its SetUp.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zarvil_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::string dir = std::string(temp) + name;
    std::string pattern = dir + "\\*";
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Only files directly in the folder are deleted; subfolders are passed over.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir + "\\" + fd.cFileName).c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    CreateDirectoryA(dir.c_str(), NULL);
    return dir + "\\";
}

// A stand-in URL of N pattern bytes on a path of its own ("/zdl/<name>"), optionally with
// status S for request number K (the ranged request of the first attempt is number 2).
inline std::string ZdlPath(const std::string& name) { return "/zdl/" + name; }
inline std::string ZdlUrl(const std::string& name, size_t size, int nth = 0, int status = 0, int times = 1) {
    std::string url = StandIn::Url(ZdlPath(name)) + "?size=" + std::to_string(size);
    if (nth) url += "&nth=" + std::to_string(nth) + "&status=" + std::to_string(status) +
                    "&times=" + std::to_string(times);
    return url;
}

// A per-run unique name, so that reruns against one stand-in do not see old faults or logs.
inline std::string Unique(const std::string& base) {
    // Set once per process, so the same base gives the same name on every call and a test can
    // rebuild a path later.
    static DWORD run = GetTickCount();
    return base + "_" + std::to_string(run) + "_" + std::to_string(GetCurrentProcessId());
}

}  // namespace ztest
