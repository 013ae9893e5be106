// Times loading, a full repaint of the window and one scroll step with redraw, for a report
// view and a tree control of 100 rows and of 100,000 rows, and prints the ratios.
#include "DirectUI.h"
#include "TestSupport.h"
#include "duReportView.h"
#include "duScroll.h"
#include "duTreeCtrl.h"
#include "duWindowHost.h"
#include "duWindowManager.h"
#include <stdio.h>

namespace {

const wchar_t kConfig[] =
    L"<directui><theme><dsfont><font name=\"f\" height=\"12\"/></dsfont>"
    L"<dsstyle><style name=\"row\"><rect state=\"all\" fillcolor=\"RGB(230,230,230)\"/></style>"
    L"<style name=\"cell\"><text state=\"all\" font=\"f\"/></style></dsstyle></theme>"
    L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"440\">"
    L"<reportview name=\"report\" left=\"0\" top=\"0\" width=\"300\" height=\"400\" headerheight=\"20\" "
    L"headerstyle=\"cell\" linestyle=\"row\" cellstyle=\"cell\" vertscrollbar=\"rv\" horzscrollbar=\"rh\">"
    L"<scrollbar name=\"rv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
    L"<scrollbar name=\"rh\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" height=\"12\" vert=\"false\"/>"
    L"</reportview></duwindow>"
    L"<duwindow name=\"t\" width=\"300\" height=\"440\">"
    L"<treectrl name=\"tree\" left=\"0\" top=\"0\" width=\"300\" height=\"400\" itemheight=\"20\" "
    L"itemstyle=\"row\" font=\"f\" indentwidth=\"12\" indentheight=\"12\" vertscrollbar=\"tv\" horzscrollbar=\"th\">"
    L"<scrollbar name=\"tv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
    L"<scrollbar name=\"th\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" height=\"12\" vert=\"false\"/>"
    L"</treectrl></duwindow></ducontrol></directui>";

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct Figures {
    double loadMs, paintMs, scrollMs;
};

// Row texts of one length, so that both sizes draw the same amount of text.
void RowText(wchar_t* text, int i) { swprintf(text, 32, L"\x9A71\x52A8 %06d", i); }

void FillReport(HWND hwnd, int rows)
{
    duReportView* view = static_cast<duReportView*>(GetPluginByName(hwnd, L"report"));
    view->InsertColumn(-1, 120, L"name");
    view->InsertColumn(-1, 80, L"version");
    for (int i = 0; i < rows; ++i) {
        wchar_t text[32];
        RowText(text, i);
        int row = view->InsertRow(-1, 20);
        view->SetCellText(row, 0, text);
        view->SetCellText(row, 1, L"1.0");
    }
}

// Ten top-level nodes, the rest spread under them one level down.
void FillTree(HWND hwnd, int rows)
{
    duTreeCtrl* tree = static_cast<duTreeCtrl*>(GetPluginByName(hwnd, L"tree"));
    duTreeItem* tops[10] = {};
    for (int i = 0; i < rows; ++i) {
        wchar_t text[32];
        RowText(text, i);
        duTreeItem* parent = i < 10 ? nullptr : tops[i % 10];
        duTreeItem* item = tree->InsertItem(text, L"", parent, DU_TVI_LAST);
        if (i < 10)
            tops[i] = item;
    }
}

Figures Measure(duWindowManager* manager, const wchar_t* window, const wchar_t* view,
                void (*fill)(HWND, int), int rows)
{
    const int rounds = 50;
    HWND hwnd = CreateWindowExW(0, L"duBench", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    Figures f = {0, 0, 0};
    if (!AttachWindow(manager, hwnd, window))
        return f;
    double t = Now();
    fill(hwnd, rows);
    f.loadMs = Now() - t;

    duWindowHost* host = GetWindowHost(hwnd);
    HDC dc = GetDC(hwnd);
    t = Now();
    for (int i = 0; i < rounds; ++i)
        host->Paint(dc);
    f.paintMs = (Now() - t) / rounds;
    ReleaseDC(hwnd, dc);

    // Scroll steps from the middle down, each one redrawing the view as a line step does.
    duPlugin* control = GetPluginByName(hwnd, view);
    int start = rows * 20 / 2;
    t = Now();
    for (int i = 0; i < rounds; ++i)
        control->OnVScroll(DU_SB_LINEDOWN, start + (i + 1) * 20);
    f.scrollMs = (Now() - t) / rounds;
    DestroyWindow(hwnd);
    return f;
}

void Report(const char* name, duWindowManager* manager, const wchar_t* window, const wchar_t* view,
            void (*fill)(HWND, int))
{
    Measure(manager, window, view, fill, 100);  // warm-up: fonts, caches
    Figures small = Measure(manager, window, view, fill, 100);
    Figures large = Measure(manager, window, view, fill, 100000);
    printf("%s rows=100     load %.2f ms  repaint %.3f ms  scroll step %.3f ms\n", name,
           small.loadMs, small.paintMs, small.scrollMs);
    printf("%s rows=100000  load %.2f ms  repaint %.3f ms  scroll step %.3f ms\n", name,
           large.loadMs, large.paintMs, large.scrollMs);
    printf("%s ratio 100000/100: repaint %.2f  scroll step %.2f\n", name,
           large.paintMs / small.paintMs, large.scrollMs / small.scrollMs);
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
    Report("reportview", manager, L"w", L"report", FillReport);
    Report("treectrl  ", manager, L"t", L"tree", FillTree);
    manager->Destroy();
    return 0;
}
