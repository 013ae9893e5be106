// The main window's background threads (reports, message poll, banner, login ...): started
// here so that the program's exit can tell them to end and give them a moment before the
// shared state they use is freed. A thread waits on StopEvent() between its rounds and ends
// when it is signalled; one that does not end in time is left to the end of the process.
#pragma once

#include <windows.h>

#include <vector>

class CBackgroundThreads {
 public:
  static CBackgroundThreads& Instance();

  // Starts a thread with the given argument; FALSE when it could not be made or the program
  // is already ending.
  BOOL Start(LPTHREAD_START_ROUTINE proc, LPVOID argument);
  HANDLE StopEvent() const { return m_hStop; }
  BOOL IsStopping() const { return ::WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0; }
  // Signals the stop event and waits up to waitMs in all for the threads to end; TRUE when
  // every one has ended.
  BOOL StopAll(DWORD waitMs);
  // After StopAll: lets a new run start threads again (tests run several start-ups).
  void Reset();

 private:
  CBackgroundThreads();
  ~CBackgroundThreads();
  void ForgetEnded();
  static BOOL WaitDeliveringSentMessages(HANDLE thread, DWORD start, DWORD waitMs);

  HANDLE m_hStop;
  CRITICAL_SECTION m_lock;
  std::vector<HANDLE> m_threads;
};
