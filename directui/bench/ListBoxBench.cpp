// Times inserting rows, a full repaint of the window and one scroll step with redraw, for a
// list box of 100 rows and one of 100,000, and prints the ratios.
#include "DirectUI.h"
#include "TestSupport.h"
#include "duListBox.h"
#include "duScroll.h"
#include "duWindowHost.h"
#include "duWindowManager.h"
#include <stdio.h>
#include <string>

namespace {

const wchar_t kConfig[] =
    L"<directui><theme><dsfont><font name=\"f\" height=\"12\"/></dsfont>"
    L"<dsstyle><style name=\"row\"><rect state=\"all\" fillcolor=\"RGB(230,230,230)\"/>"
    L"<text state=\"all\" font=\"f\"/></style></dsstyle></theme>"
    L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"440\">"
    L"<listbox name=\"list\" left=\"0\" top=\"0\" width=\"300\" height=\"400\" itemheight=\"20\" "
    L"itemstyle=\"row\" vertscrollbar=\"bar\">"
    L"<scrollbar name=\"bar\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
    L"</listbox></duwindow></ducontrol></directui>";

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct Figures {
    double insertMs, paintMs, scrollMs;
};

Figures Measure(duWindowManager* manager, int rows)
{
    const int rounds = 50;
    HWND hwnd = CreateWindowExW(0, L"duBench", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    Figures f = {0, 0, 0};
    if (!AttachWindow(manager, hwnd, L"w"))
        return f;
    duListBox* list = static_cast<duListBox*>(GetPluginByName(hwnd, L"list"));
    double t = Now();
    // Row texts of one length, so that both lists draw the same amount of text.
    for (int i = 0; i < rows; ++i) {
        wchar_t text[32];
        swprintf(text, 32, L"\x9A71\x52A8 %06d", i);
        list->InsertItem(-1, text, nullptr);
    }
    f.insertMs = Now() - t;

    duWindowHost* host = GetWindowHost(hwnd);
    HDC dc = GetDC(hwnd);
    t = Now();
    for (int i = 0; i < rounds; ++i)
        host->Paint(dc);
    f.paintMs = (Now() - t) / rounds;
    ReleaseDC(hwnd, dc);

    // Scroll steps deep into the list, each one redrawing it as the bar's line step does.
    int start = rows * 20 / 2;
    t = Now();
    for (int i = 0; i < rounds; ++i)
        list->OnVScroll(DU_SB_LINEDOWN, start + (i + 1) * 20);
    f.scrollMs = (Now() - t) / rounds;
    DestroyWindow(hwnd);
    return f;
}

}  // namespace

int main()
{
    InitDirectUI(GetModuleHandleW(nullptr));
    Bytes zip = MakeZip({{"config.xml", Utf16File(kConfig), nullptr, false}});
    duWindowManager* manager = CreateWindowManager(zip.data(), static_cast<int>(zip.size()));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"duBench";
    RegisterClassW(&wc);
    Measure(manager, 100);  // warm-up: fonts, caches
    Figures small = Measure(manager, 100);
    Figures large = Measure(manager, 100000);
    printf("listbox rows=100     insert %.2f ms  repaint %.3f ms  scroll step %.3f ms\n",
           small.insertMs, small.paintMs, small.scrollMs);
    printf("listbox rows=100000  insert %.2f ms  repaint %.3f ms  scroll step %.3f ms\n",
           large.insertMs, large.paintMs, large.scrollMs);
    printf("listbox ratio 100000/100: repaint %.2f  scroll step %.2f\n",
           large.paintMs / small.paintMs, large.scrollMs / small.scrollMs);
    manager->Destroy();
    return 0;
}
