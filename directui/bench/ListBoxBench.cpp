// Times inserting rows, a full repaint of the window and one scroll step with redraw, for a
// list box of 100 rows and one of 100,000, and prints the ratios.
#include "BenchSupport.h"
#include "DirectUI.h"
#include "duListBox.h"
#include "duWindowManager.h"
#include <stdio.h>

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

// Row texts of one length, so that both lists draw the same amount of text.
void Fill(HWND hwnd, int rows)
{
    duListBox* list = static_cast<duListBox*>(GetPluginByName(hwnd, L"list"));
    for (int i = 0; i < rows; ++i) {
        wchar_t text[32];
        swprintf(text, 32, L"\x9A71\x52A8 %06d", i);
        list->InsertItem(-1, text, nullptr);
    }
}

}  // namespace

int main()
{
    duWindowManager* manager = LoadBenchSkin(kConfig);
    ReportRowView("listbox", "insert", manager, L"w", L"list", Fill);
    manager->Destroy();
    return 0;
}
