/*
 * Runs a derived class's Run on a new thread, stores its value, raises the finished flag and then
 * calls OnFinished, still on that thread. The result is stored before the flag, so whoever sees
 * IsFinished return TRUE also reads the final result.
 */
#include "NotifyThread.h"

CNotifyThread::CNotifyThread(HWND owner, UINT messageId)
    : m_hThread(INVALID_HANDLE_VALUE), m_nMessageId(messageId), m_hOwner(owner), m_nResult(0),
      m_bFinished(0), m_nSpare(0)
{
}

CNotifyThread::~CNotifyThread()
{
    if (m_hThread != INVALID_HANDLE_VALUE && m_hThread != NULL) {
        CloseHandle(m_hThread);
        m_hThread = INVALID_HANDLE_VALUE;
    }
}

BOOL CNotifyThread::Start()
{
    HANDLE thread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
    if (!thread)
        return FALSE;
    m_hThread = thread;
    return TRUE;
}

DWORD WINAPI CNotifyThread::ThreadProc(LPVOID param)
{
    CNotifyThread* self = static_cast<CNotifyThread*>(param);
    InterlockedExchange(&self->m_nResult, self->Run());
    InterlockedExchange(&self->m_bFinished, 1);
    self->OnFinished();
    return 0;
}
