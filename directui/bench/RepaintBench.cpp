// Times a redraw of one 20 x 20 control beside a full repaint of a 1024 x 768 window, and
// prints the ratio: a partial repaint should cost what its dirty area costs.
#include "BenchSupport.h"
#include "DirectUI.h"
#include "duPlugin.h"
#include "duWindowManager.h"
#include <stdio.h>
#include <string>

namespace {

// A filled background and a grid of small controls, as a busy window would have.
std::wstring Config()
{
    std::wstring c =
        L"<directui><theme><dsstyle>"
        L"<style name=\"back\"><rect state=\"all\" fillcolor=\"RGB(240,240,240)\"/></style>"
        L"<style name=\"cell\"><rect state=\"all\" fillcolor=\"RGB(40,90,160)\" "
        L"bordercolor=\"RGB(0,0,0)\"/></style></dsstyle></theme>"
        L"<ducontrol><duwindow name=\"w\" width=\"1024\" height=\"768\" style=\"back\">";
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            wchar_t cell[160];
            swprintf(cell, 160,
                     L"<static name=\"c%d_%d\" left=\"%d\" top=\"%d\" width=\"20\" height=\"20\" "
                     L"style=\"cell\"/>",
                     x, y, x * 32 + 6, y * 32 + 6);
            c += cell;
        }
    return c + L"</duwindow></ducontrol></directui>";
}

}  // namespace

int main()
{
    duWindowManager* manager = LoadBenchSkin(Config());
    HWND hwnd = CreateBenchWindow();
    if (!AttachWindow(manager, hwnd, L"w")) {
        printf("repaint: the window did not attach\n");
        return 1;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOMOVE);
    duPlugin* cell = GetPluginByName(hwnd, L"c16_12");
    const int rounds = 200;
    PaintMs(hwnd, 1);  // warm-up
    double full = PaintMs(hwnd, rounds);
    double t = Now();
    for (int i = 0; i < rounds; ++i)
        RedrawPlugin(cell, 0);
    double partial = (Now() - t) / rounds;
    printf("repaint full 1024x768 %.3f ms  control 20x20 %.3f ms  ratio %.3f (goal at most 0.1)\n",
           full, partial, partial / full);
    DestroyWindow(hwnd);
    manager->Destroy();
    return 0;
}
