// The main window's state as a user sees it, told to a test that runs the real program in a
// process of its own and cannot read the window from inside. Off unless the environment of the
// program says TESSARO_STATE_QUERY=1 (read once, when the window is made); the answer goes back
// by WM_COPYDATA to the window named in the query, and nothing else is done with it.
#include "TessaroDlg.h"

#include "DriverListItem.h"

namespace {

const char kStateQueryVariable[] = "TESSARO_STATE_QUERY";

void AppendRows(CString& text, const char* list, CDriverListCtrl& rows) {
  for (int row = 0; row < rows.GetCount(); ++row) {
    DriverListItem* item = rows.GetItem(row);
    if (!item) continue;
    CString line;
    if (item->IsHeader())
      line.Format("%s|header|%d|%s\r\n", list, item->entryState, (LPCTSTR)item->name);
    else
      line.Format("%s|%s|%d|%d|%s|%s\r\n", list, (LPCTSTR)item->id, (int)item->state, item->included,
                  (LPCTSTR)rows.RowButtonText(*item), (LPCTSTR)item->name);
    text += line;
  }
}

}  // namespace

BOOL StateQueryEnabled() {
  char value[4] = {0};
  return ::GetEnvironmentVariableA(kStateQueryVariable, value, sizeof value) == 1 && value[0] == '1';
}

// Lines of "name=value", then one line per list row: "D" (drivers) or "P" (programs), then
// either "header", the group code and its title, or the row's id, item state, included flag,
// button text and name, separated by "|".
CString CTessaroDlg::DescribeState() {
  CString text, line;
  line.Format("state=%d\r\nscore=%d\r\nring=%d/%d/%d\r\n", m_nMainState, m_panel.GetPercent(),
              m_panel.GetRingShown(), m_panel.GetRingEntries(), m_panel.GetRingToDo());
  text += line;
  CButtonUtility* main = m_panel.m_pMainAction;
  CRect button = main ? main->GetRect() : CRect(0, 0, 0, 0);
  line.Format("main=%d %d %d %d %d\r\n", main && main->IsVisible() ? 1 : 0, button.left, button.top,
              button.right, button.bottom);
  text += line;
  line.Format("lists=%d %d\r\nstatus=%d\r\nvisible=%d\r\n",
              m_driverList.GetSafeHwnd() && m_driverList.IsWindowVisible() ? 1 : 0,
              m_softwareList.GetSafeHwnd() && m_softwareList.IsWindowVisible() ? 1 : 0,
              m_pStatusPage && m_pStatusPage->IsWindowVisible() ? 1 : 0, IsWindowVisible() ? 1 : 0);
  text += line;
  AppendRows(text, "D", m_driverList);
  AppendRows(text, "P", m_softwareList);
  return text;
}

LRESULT CTessaroDlg::OnStateQuery(WPARAM replyTo, LPARAM) {
  if (!m_bStateQuery || !::IsWindow((HWND)replyTo)) return 0;
  CString text = DescribeState();
  COPYDATASTRUCT data = {WM_STATE_QUERY, (DWORD)text.GetLength(), (void*)(LPCTSTR)text};
  ::SendMessageA((HWND)replyTo, WM_COPYDATA, (WPARAM)GetSafeHwnd(), (LPARAM)&data);
  return 1;
}
