// INotifyWapper: the base of the workers that run one long job (catalogue download, batch
// download, installation) on a thread of their own and report its end to their owner window
// with one message, WM_WORKER_NOTIFY, carrying the job code and the parameter record.
#pragma once

#include <afxwin.h>

#include <vector>

#define WM_WORKER_NOTIFY 0x2800

// Codes of WM_WORKER_NOTIFY (wParam) to the main window.
#define NOTIFY_CONFIG_DONE 200       // catalogue worker done; lParam CConfigDataParameter*
#define NOTIFY_DOWNLOADS_DONE 300    // download worker done; lParam CDownloadParameter*
#define NOTIFY_STOP_DOWNLOADS 400    // the main window to itself: stop command; lParam 0
#define NOTIFY_INSTALL_DONE 500      // installer worker done; lParam CDriverInstallParameter*
#define NOTIFY_INSTALL_PROGRESS 510  // before each item: count << 16 | index

class INotifyWapper;
class CDriverListCtrl;
struct DriverListItem;

// The record a worker is started with. The creator points `worker` back at the worker right
// after constructing it; the owner's sweep deletes record and worker together.
class CNotifyWapperParamter {
 public:
  CNotifyWapperParamter() : worker(NULL), code(0) {}
  virtual ~CNotifyWapperParamter() {}

  INotifyWapper* worker;
  int code;  // wParam of the final message
};

// Catalogue worker (code 200).
class CConfigDataParameter : public CNotifyWapperParamter {
 public:
  enum { FAIL_QUERY = 0, FAIL_NO_CATALOGUE = 1, FAIL_DOWNLOAD = 2 };
  CConfigDataParameter() : nFailReason(FAIL_QUERY) { code = NOTIFY_CONFIG_DONE; }

  CString strDiskNum;     // catalogue number
  CString strDiskFolder;  // the last folder of the catalogue URL
  int nFailReason;
};

// Download-queue worker (code 300).
class CDownloadParameter : public CNotifyWapperParamter {
 public:
  CDownloadParameter() : pListCtrl(NULL) { code = NOTIFY_DOWNLOADS_DONE; }

  std::vector<int> rows;  // list rows in order
  CDriverListCtrl* pListCtrl;
};

// Installer worker (code 500).
class CDriverInstallParameter : public CNotifyWapperParamter {
 public:
  explicit CDriverInstallParameter(CDriverListCtrl* list = NULL) : pListCtrl(list) { code = NOTIFY_INSTALL_DONE; }

  std::vector<DriverListItem*> items;  // in installation order, each with its row set
  CDriverListCtrl* pListCtrl;          // receives the per-item codes
};

class INotifyWapper {
 public:
  INotifyWapper(CWnd* owner, UINT message);
  // Closes the thread handle; neither waits for the thread nor deletes the record.
  virtual ~INotifyWapper();

  virtual int Run() = 0;          // the job, on the worker thread
  virtual void OnFinished() = 0;  // the report, on the worker thread after the job
  virtual void Stop() {}
  virtual HANDLE Start();

  BOOL Succeeded() const;
  // The job has returned (set before the report, so a report handler sees Succeeded()).
  BOOL IsFinished() const { return ::InterlockedCompareExchange(const_cast<LONG*>(&m_nFinished), 0, 0) != 0; }
  // The thread has ended, so the report is over and nothing of the worker is in use any more.
  // Only then may the owner delete the worker and its record: the report runs inside
  // SendMessage, and the finished flag is already set while its handler (a modal completion
  // dialog, say) still runs.
  BOOL HasEnded() const;

  CNotifyWapperParamter* m_pParameter;
  HANDLE m_hThread;
  UINT m_nMessage;
  CWnd* m_pOwner;
  int m_nResult;
  volatile LONG m_nFinished;

 protected:
  // The standard report: SendMessage(message, record code, record) to the owner.
  void SendReport();
  // For the download worker's restart: forget the previous run's end before starting again.
  void ResetForRestart();

 private:
  static DWORD WINAPI ThreadProc(LPVOID param);

  INotifyWapper(const INotifyWapper&) = delete;
  INotifyWapper& operator=(const INotifyWapper&) = delete;
};
