// The worker base: one job on its own thread, one report by SendMessage with the record's code
// and the record, and an end that the owner can tell apart from the report.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "NotifyWapper.h"

using app_test::PumpUntil;
using app_test::RecorderWindow;

namespace {

class TestWorker : public INotifyWapper {
 public:
  TestWorker(CWnd* owner, int result) : INotifyWapper(owner, WM_WORKER_NOTIFY), result(result) {
    go = ::CreateEvent(NULL, TRUE, FALSE, NULL);
  }
  ~TestWorker() override { ::CloseHandle(go); }
  int Run() override {
    ::WaitForSingleObject(go, 10000);
    ranOn = ::GetCurrentThreadId();
    return result;
  }
  void OnFinished() override { SendReport(); }

  HANDLE go;
  int result;
  DWORD ranOn = 0;
};

TEST(WorkerTest, ReportsOnceWithTheRecordAndEndsAfterTheHandler) {
  struct Case {
    const char* name;
    int result;
    BOOL succeeded;
  } cases[] = {{"job succeeded", 1, TRUE}, {"job failed", 0, FALSE}, {"any non-zero result", 7, TRUE}};
  for (const Case& c : cases) {
    RecorderWindow owner;
    CConfigDataParameter* record = new CConfigDataParameter;
    TestWorker* worker = new TestWorker(&owner, c.result);
    record->worker = worker;
    worker->m_pParameter = record;
    EXPECT_FALSE(worker->IsFinished()) << c.name;
    EXPECT_FALSE(worker->Succeeded()) << c.name;

    BOOL succeededInHandler = -1, endedInHandler = -1;
    owner.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
      succeededInHandler = worker->Succeeded();
      endedInHandler = worker->HasEnded();
      return 0;
    };
    HANDLE thread = worker->Start();
    ASSERT_NE(thread, INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(thread, worker->m_hThread) << c.name;
    EXPECT_FALSE(worker->HasEnded()) << c.name;
    ::SetEvent(worker->go);

    ASSERT_TRUE(PumpUntil(5000, [&] { return !owner.received.empty(); })) << c.name;
    ASSERT_EQ(owner.received.size(), 1u) << c.name;
    EXPECT_EQ(owner.received[0].message, (UINT)WM_WORKER_NOTIFY) << c.name;
    EXPECT_EQ(owner.received[0].wParam, (WPARAM)NOTIFY_CONFIG_DONE) << c.name;
    EXPECT_EQ(owner.received[0].lParam, (LPARAM)record) << c.name;
    EXPECT_EQ(succeededInHandler, c.succeeded) << c.name;
    // While its report is handled the worker's thread still waits in SendMessage: not to be freed.
    EXPECT_FALSE(endedInHandler) << c.name;
    EXPECT_NE(worker->ranOn, ::GetCurrentThreadId()) << c.name;

    EXPECT_TRUE(PumpUntil(5000, [&] { return worker->HasEnded() != FALSE; })) << c.name;
    EXPECT_EQ(worker->Succeeded(), c.succeeded) << c.name;
    EXPECT_EQ(worker->m_nResult, c.result) << c.name;

    // The destructor closes the thread handle and leaves the record to the owner.
    HANDLE copy = NULL;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS));
    delete worker;
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(thread, &flags)) << c.name;
    EXPECT_EQ(record->worker, worker) << c.name;
    delete record;
    ::CloseHandle(copy);
  }
}

TEST(WorkerTest, AWorkerNeverStartedCountsAsEndedAndNotFinished) {
  RecorderWindow owner;
  TestWorker worker(&owner, 1);
  EXPECT_TRUE(worker.HasEnded());
  EXPECT_FALSE(worker.Succeeded());
  EXPECT_EQ(worker.m_hThread, INVALID_HANDLE_VALUE);
}

}  // namespace
