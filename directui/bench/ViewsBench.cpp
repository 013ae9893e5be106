// Times loading, a full repaint of the window and one scroll step with redraw, for a report
// view and a tree control of 100 rows and of 100,000 rows, and prints the ratios.
#include "BenchSupport.h"
#include "DirectUI.h"
#include "duReportView.h"
#include "duTreeCtrl.h"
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

}  // namespace

int main()
{
    duWindowManager* manager = LoadBenchSkin(kConfig);
    ReportRowView("reportview", "load", manager, L"w", L"report", FillReport);
    ReportRowView("treectrl  ", "load", manager, L"t", L"tree", FillTree);
    manager->Destroy();
    return 0;
}
