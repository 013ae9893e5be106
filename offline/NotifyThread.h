// A worker thread that reports to a window by message.
#pragma once
#include <windows.h>

class CNotifyThread {
public:
    CNotifyThread(HWND owner, UINT messageId);
    virtual ~CNotifyThread();
    virtual int Run() = 0;          // the thread body; its value becomes the result
    virtual void OnFinished() = 0;  // report the end to the owner
    virtual void Stop() {}
    virtual BOOL Start();

    int GetResult() const { return m_nResult; }
    BOOL IsFinished() const { return m_bFinished != 0; }
    HANDLE GetThreadHandle() const { return m_hThread; }

protected:
    HANDLE m_hThread;
    UINT m_nMessageId;
    HWND m_hOwner;
    volatile LONG m_nResult;
    volatile LONG m_bFinished;
    int m_nSpare;

private:
    static DWORD WINAPI ThreadProc(LPVOID self);
    CNotifyThread(const CNotifyThread&) = delete;
    CNotifyThread& operator=(const CNotifyThread&) = delete;
};
