#include "BackgroundThreads.h"

CBackgroundThreads& CBackgroundThreads::Instance() {
  static CBackgroundThreads threads;
  return threads;
}

CBackgroundThreads::CBackgroundThreads() : m_hStop(::CreateEvent(NULL, TRUE, FALSE, NULL)) {
  ::InitializeCriticalSection(&m_lock);
}

CBackgroundThreads::~CBackgroundThreads() {
  for (HANDLE thread : m_threads)
    ::CloseHandle(thread);
  ::CloseHandle(m_hStop);
  ::DeleteCriticalSection(&m_lock);
}

void CBackgroundThreads::ForgetEnded() {
  for (size_t i = 0; i < m_threads.size();) {
    if (::WaitForSingleObject(m_threads[i], 0) == WAIT_OBJECT_0) {
      ::CloseHandle(m_threads[i]);
      m_threads.erase(m_threads.begin() + i);
    } else {
      ++i;
    }
  }
}

BOOL CBackgroundThreads::Start(LPTHREAD_START_ROUTINE proc, LPVOID argument) {
  ::EnterCriticalSection(&m_lock);
  HANDLE thread = IsStopping() ? NULL : ::CreateThread(NULL, 0, proc, argument, 0, NULL);
  if (thread) {
    ForgetEnded();
    m_threads.push_back(thread);
  }
  ::LeaveCriticalSection(&m_lock);
  return thread != NULL;
}

BOOL CBackgroundThreads::StopAll(DWORD waitMs) {
  ::EnterCriticalSection(&m_lock);
  ::SetEvent(m_hStop);
  std::vector<HANDLE> threads(m_threads);
  ::LeaveCriticalSection(&m_lock);
  DWORD start = ::GetTickCount();
  BOOL allEnded = TRUE;
  for (HANDLE thread : threads) {
    if (!WaitDeliveringSentMessages(thread, start, waitMs))
      allEnded = FALSE;
  }
  return allEnded;
}

// A thread may be inside a SendMessage to a window of the waiting thread when the stop comes:
// the wait hands such messages to their windows (posted ones stay queued), so that thread can
// see the stop instead of both waiting for each other.
BOOL CBackgroundThreads::WaitDeliveringSentMessages(HANDLE thread, DWORD start, DWORD waitMs) {
  for (;;) {
    DWORD spent = ::GetTickCount() - start;
    DWORD left = spent < waitMs ? waitMs - spent : 0;
    DWORD woken = ::MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0)
      return TRUE;
    if (woken != WAIT_OBJECT_0 + 1)
      return FALSE;
    MSG msg;
    ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void CBackgroundThreads::Reset() {
  ::EnterCriticalSection(&m_lock);
  ForgetEnded();
  ::ResetEvent(m_hStop);
  ::LeaveCriticalSection(&m_lock);
}
