/*
 * Times DirectUI windows built from a skin that is zipped in memory. LoadBenchSkin must come
 * first, because CreateBenchWindow needs the class it registers and Measure needs its manager.
 * Each measurement attaches a skin window to a fresh popup, fills it, repaints it, scrolls it and
 * destroys it, so no rows carry over. ReportRowView does this at two sizes and prints how the
 * costs compare.
 */
#include "BenchSupport.h"
#include "DirectUI.h"
#include "TestSupport.h"
#include "duPlugin.h"
#include "duScroll.h"
#include "duWindowHost.h"
#include "duWindowManager.h"
#include <stdio.h>

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    // Ticks become milliseconds: 25,000 ticks at 10,000,000 per second give 2.5.
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

duWindowManager* LoadBenchSkin(const std::wstring& config)
{
    InitDirectUI(GetModuleHandleW(nullptr));
    Bytes zip = MakeZip({{"config.xml", Utf16File(config), nullptr, false}});
    duWindowManager* manager = CreateWindowManager(zip.data(), static_cast<int>(zip.size()));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"duBench";
    RegisterClassW(&wc);
    return manager;
}

HWND CreateBenchWindow()
{
    return CreateWindowExW(0, L"duBench", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Paints straight through the host, so no message handling is timed. The window must already be
// attached and rounds must be above zero.
double PaintMs(HWND hwnd, int rounds)
{
    duWindowHost* host = GetWindowHost(hwnd);
    HDC dc = GetDC(hwnd);
    double t = Now();
    for (int i = 0; i < rounds; ++i)
        host->Paint(dc);
    double ms = (Now() - t) / rounds;
    ReleaseDC(hwnd, dc);
    return ms;
}

namespace {

struct Figures {
    double fillMs, paintMs, scrollMs;
};

Figures Measure(duWindowManager* manager, const wchar_t* window, const wchar_t* view,
                void (*fill)(HWND, int), int rows)
{
    const int rounds = 50;
    HWND hwnd = CreateBenchWindow();
    Figures f = {0, 0, 0};
    // A window that fails to attach yields zeros for all three figures.
    if (!AttachWindow(manager, hwnd, window))
        return f;
    double t = Now();
    fill(hwnd, rows);
    f.fillMs = Now() - t;
    f.paintMs = PaintMs(hwnd, rounds);

    // Scroll steps from the middle down, each one redrawing the view as a line step does.
    duPlugin* control = GetPluginByName(hwnd, view);
    // Assumes rows 20 pixels high: 100 rows start at 1000, and the 50 steps end at 2000.
    int start = rows * 20 / 2;
    t = Now();
    for (int i = 0; i < rounds; ++i)
        control->OnVScroll(DU_SB_LINEDOWN, start + (i + 1) * 20);
    f.scrollMs = (Now() - t) / rounds;
    DestroyWindow(hwnd);
    return f;
}

}  // namespace

void ReportRowView(const char* name, const char* what, duWindowManager* manager, const wchar_t* window,
                   const wchar_t* view, void (*fill)(HWND, int))
{
    Measure(manager, window, view, fill, 100);  // warm-up: fonts, caches
    Figures small = Measure(manager, window, view, fill, 100);
    Figures large = Measure(manager, window, view, fill, 100000);
    printf("%s rows=100     %s %.2f ms  repaint %.3f ms  scroll step %.3f ms\n", name, what,
           small.fillMs, small.paintMs, small.scrollMs);
    printf("%s rows=100000  %s %.2f ms  repaint %.3f ms  scroll step %.3f ms\n", name, what,
           large.fillMs, large.paintMs, large.scrollMs);
    // A ratio near 1 means the cost does not depend on the row count. Filling is left out, since
    // it handles every row.
    printf("%s ratio 100000/100: repaint %.2f  scroll step %.2f\n", name,
           large.paintMs / small.paintMs, large.scrollMs / small.scrollMs);
}
