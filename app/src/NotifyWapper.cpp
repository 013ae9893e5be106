/*
 * Runs a derived class's job on a new thread and then its report on that same thread. ThreadProc
 * stores the result, raises the finished flag and calls OnFinished, in that order, so a handler of
 * the report already finds the outcome. The object must outlive the thread, which works on it
 * through a bare pointer.
 */
#include "NotifyWapper.h"

INotifyWapper::INotifyWapper(CWnd* owner, UINT message)
    : m_pParameter(NULL), m_hThread(INVALID_HANDLE_VALUE), m_nMessage(message), m_pOwner(owner), m_nResult(0),
      m_nFinished(0) {}

INotifyWapper::~INotifyWapper() {
  if (m_hThread != INVALID_HANDLE_VALUE && m_hThread != NULL)
    ::CloseHandle(m_hThread);
  m_hThread = INVALID_HANDLE_VALUE;
}

HANDLE INotifyWapper::Start() {
  HANDLE thread = ::CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
  // A failed start is kept as INVALID_HANDLE_VALUE, so HasEnded then returns TRUE.
  m_hThread = thread ? thread : INVALID_HANDLE_VALUE;
  return m_hThread;
}

DWORD WINAPI INotifyWapper::ThreadProc(LPVOID param) {
  INotifyWapper* worker = static_cast<INotifyWapper*>(param);
  worker->m_nResult = worker->Run();
  ::InterlockedExchange(&worker->m_nFinished, 1);
  worker->OnFinished();
  return 0;
}

BOOL INotifyWapper::Succeeded() const { return m_nResult != 0 && IsFinished(); }

BOOL INotifyWapper::HasEnded() const {
  if (m_hThread == INVALID_HANDLE_VALUE || m_hThread == NULL)
    return TRUE;  // never started: nothing runs
  return ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0;
}

void INotifyWapper::SendReport() {
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::SendMessage(m_pOwner->GetSafeHwnd(), m_nMessage, m_pParameter ? m_pParameter->code : 0, (LPARAM)m_pParameter);
}

// Closing the handle does not stop a thread, so the earlier run must have ended before this is
// called.
void INotifyWapper::ResetForRestart() {
  if (m_hThread != INVALID_HANDLE_VALUE && m_hThread != NULL)
    ::CloseHandle(m_hThread);
  m_hThread = INVALID_HANDLE_VALUE;
  ::InterlockedExchange(&m_nFinished, 0);
  m_nResult = 0;
}
