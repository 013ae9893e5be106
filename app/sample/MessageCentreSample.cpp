// The message centre with a few messages and a server message's notice sliding in beside it,
// for a look at them (./dev shot tessaro_message_centre_sample.exe 4).
#include <afxwin.h>

#include "MsgCenterDlg.h"
#include "MsgWnd.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"

namespace {

// Gives a message date the stated number of days back from today's local date, so that the sample
// never looks stale. Going through FILETIME lets Windows handle month and year ends: two days
// before 1 March of a common year is 27 February.
CString DayBefore(int days) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  FILETIME time;
  ::SystemTimeToFileTime(&now, &time);
  ULARGE_INTEGER value = {{time.dwLowDateTime, time.dwHighDateTime}};
  // FILETIME counts 100 ns steps, so a day is 86400 * 10000000 = 864,000,000,000 of them. The cast
  // comes first because that product does not fit in an int.
  value.QuadPart -= (ULONGLONG)days * 86400 * 10000000;
  time.dwLowDateTime = value.LowPart;
  time.dwHighDateTime = value.HighPart;
  SYSTEMTIME day;
  ::FileTimeToSystemTime(&time, &day);
  CString text;
  text.Format("%d-%02d-%02d 10:30:00", day.wYear, day.wMonth, day.wDay);
  return text;
}

class CSampleApp : public CTessaroApp {
 public:
  BOOL InitInstance() override {
    m_imgButton2.Load(GetModuleDirectory() + "Skins\\mybutton.bmp");
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    CString store = CString(temp) + "SampleMessages.xml";
    ::DeleteFileA(store);
    // The old store is deleted before the centre is given its path; otherwise the four messages
    // would be appended to those of the last run.
    m_pCentre = new CMsgCenterDlg(NULL, store);
    m_pCentre->Create();
    struct {
      int id, days, read;
      const char* title;
    } messages[] = {{101, 9, 0, "欢迎使用驱动管理程序"},     {102, 2, 0, "主板芯片组驱动已发布新版本"},
                    {103, 1, 1, "无线网卡驱动修复了休眠后断线的问题"}, {104, 0, 1, "显卡驱动已更新"}};
    for (const auto& m : messages) {
      MessageRecord record;
      record.id = m.id;
      record.title = m.title;
      record.url.Format("http://www.example.com/msg/%d", m.id);
      record.datetime = DayBefore(m.days);
      // The records go straight into the store behind the list, so LoadMessages has to follow the
      // last of them.
      m_pCentre->List().Rows().Store().Append(record, m.read);
    }
    m_pCentre->LoadMessages();
    m_pCentre->List().SetCurSel(1);
    m_pCentre->SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pCentre->ShowWindow(SW_SHOW);

    m_pNotice = new CMsgWnd(NULL);
    m_pNotice->CreateNotice();
    m_pNotice->SetNoticeText("显卡驱动已更新：新版本修复了外接显示器黑屏的问题，建议尽快安装。");
    CString url = "http://www.example.com/msg/104";
    m_pNotice->ShowNotice(CMsgWnd::MODE_SERVER, &url);
    m_pMainWnd = m_pCentre;
    return TRUE;
  }
  int ExitInstance() override { return 0; }

 private:
  CMsgCenterDlg* m_pCentre = NULL;
  CMsgWnd* m_pNotice = NULL;
};

CSampleApp theApp;

}  // namespace
