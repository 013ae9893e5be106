// The installer's start: from process start to its first painted setup window, beside the
// GDI+ decoding of the skin's thirteen pictures, which that start includes, in the same run.
#include <windows.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <stdio.h>
#include <string>
#include <vector>

#include "SkinArchive.h"
#include "resource.h"

namespace {

// These names are looked up in the skin archive, and the count of 13 printed at the end refers to
// this list.
const wchar_t* kPictures[] = {L"setup_window_back.png", L"setup_icon_1.png", L"button_setup_back.png",
                              L"first_checkbox.png", L"setup_progress_back.png", L"setup_progress_fore.png",
                              L"setup_edit.png", L"setup_close.png", L"setup_mix.png", L"edit_button.png",
                              L"orsena_unLoading.png", L"unloading_tip_2.png", L"cancel_setup_tip_2.png"};
const int kRuns = 7;

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    // Milliseconds; the 1000.0 makes the division a floating-point one, so fractions survive.
    return c.QuadPart * 1000.0 / f.QuadPart;
}

// Takes a copy, so the caller's order is kept. Of seven sorted values it returns the fourth, which
// a single slow run cannot shift far; an empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::wstring Folder() {
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring s = path;
    // Keeps the last backslash, so a file name can be appended directly: `C:\b\x.exe` gives
    // `C:\b\`.
    return s.substr(0, s.rfind(L'\\') + 1);
}

// The skin's pictures as the program carries them.
std::vector<std::string> SkinPictures() {
    std::vector<std::string> pictures;
    HRSRC found = FindResourceW(NULL, MAKEINTRESOURCEW(IDR_SKIN), L"SKIN");
    const void* bytes = found ? LockResource(LoadResource(NULL, found)) : NULL;
    if (bytes == NULL) return pictures;
    SkinArchiveHandle* zip = SkinArchive::Open(bytes, (int)SizeofResource(NULL, found), NULL);
    for (const wchar_t* name : kPictures) {
        int index = 0;
        SkinArchiveEntry entry = {};
        // A picture that is not found is skipped, which shows up as a lower count in the last
        // printed line.
        if (SkinArchive::FindItem(zip, name, true, &index, &entry) != SKINARCHIVE_OK) continue;
        // The buffer must have its full unpacked size before ReadItem writes into it.
        std::string data(entry.uncompressedSize, '\0');
        SkinArchive::ReadItem(zip, index, &data[0], (unsigned)data.size());
        pictures.push_back(data);
    }
    SkinArchive::Close(zip);
    return pictures;
}

// Decodes every picture to premultiplied 32-bit pixels, as the skin's reader needs them.
double DecodeAll(const std::vector<std::string>& pictures) {
    double start = Now();
    for (const std::string& p : pictures) {
        IStream* stream = SHCreateMemStream((const BYTE*)p.data(), (UINT)p.size());
        Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
        Gdiplus::Rect all(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
        Gdiplus::BitmapData data;
        // GDI+ may put off decoding until pixels are asked for, so locking the whole picture makes
        // the work fall inside the measured time.
        if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
            bitmap->UnlockBits(&data);
        }
        // The bitmap goes before its stream, because GDI+ may read from the stream for as long as
        // the bitmap lives.
        delete bitmap;
        stream->Release();
    }
    return Now() - start;
}

// One start of the program; it writes how long after its start its window was first painted,
// and when its own code began.
double StartToFirstPaint(double& entry) {
    // The process id in the name keeps two benches running at once from sharing a report.
    std::wstring report = Folder() + L"startup-bench-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(report.c_str());
    // Set before the start, because the new process inherits a copy of this environment.
    SetEnvironmentVariableW(L"BRENNOX_BENCH_REPORT", report.c_str());
    // Quoted because the folder may contain blanks, and held in a string because CreateProcessW
    // needs a buffer it can write to.
    std::wstring line = L"\"" + Folder() + L"BrennoxUnderTest.exe\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return -1;
    // Waits for the program to exit, since the report is read afterwards; after 60 seconds it is
    // ended by force.
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Stays -1 unless the report holds both numbers.
    double ms = -1;
    FILE* f = _wfopen(report.c_str(), L"r");
    if (f != NULL) {
        if (fscanf(f, "%lf %lf", &ms, &entry) != 2) ms = -1;
        fclose(f);
    }
    DeleteFileW(report.c_str());
    return ms;
}

}  // namespace

int main() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ must be running before the first decode and may shut down only after the last bitmap is
    // deleted.
    Gdiplus::GdiplusStartup(&token, &input, NULL);
    std::vector<std::string> pictures = SkinPictures();
    std::vector<double> decode, start, entry;
    for (int i = 0; i < kRuns; ++i) decode.push_back(DecodeAll(pictures));
    for (int i = 0; i < kRuns; ++i) {
        double e = 0;
        start.push_back(StartToFirstPaint(e));
        entry.push_back(e);
    }
    Gdiplus::GdiplusShutdown(token);
    double d = Median(decode), s = Median(start);
    printf("%-56s %8.1f ms  (median of %d)\n", "GDI+ decoding of the skin's pictures", d, kRuns);
    printf("%-56s %8.1f ms  (median of %d)\n", "Brennox: process start to first painted setup window", s, kRuns);
    printf("%-56s %8.1f ms  (median of %d)\n", "  of which before the program's own code ran", Median(entry), kRuns);
    printf("%-56s %8.2f x   (goal: within 1.5 x)\n", "start / decoding", d > 0 ? s / d : 0);
    printf("%-56s %8.2f x\n", "start after the program's entry / decoding", d > 0 ? (s - Median(entry)) / d : 0);
    // With fewer than 13 the decoding time is too short and both ratios come out too high.
    printf("pictures decoded: %u of 13\n", (unsigned)pictures.size());
    return 0;
}
