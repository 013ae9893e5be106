// afxmt.h - synchronisation objects: CCriticalSection, CEvent, CMutex, CSemaphore, and
// CSingleLock, which holds one of them for a scope.
#pragma once

#include "afx.h"

class CSyncObject : public CObject {
 public:
  explicit CSyncObject(LPCTSTR pstrName) { (void)pstrName; m_hObject = NULL; }
  ~CSyncObject() override {
    if (m_hObject) ::CloseHandle(m_hObject);
  }
  operator HANDLE() const { return m_hObject; }
  // TRUE when the object was obtained within the time-out (an abandoned mutex counts).
  virtual BOOL Lock(DWORD dwTimeout = INFINITE) {
    const DWORD rc = ::WaitForSingleObject(m_hObject, dwTimeout);
    return rc == WAIT_OBJECT_0 || rc == WAIT_ABANDONED;
  }
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL) { (void)lCount; (void)lpPrevCount; return TRUE; }

  HANDLE m_hObject;
};

// An in-process lock without a kernel handle; it may be entered again by the thread that holds it.
class CCriticalSection : public CSyncObject {
 public:
  CCriticalSection() : CSyncObject(NULL) { ::InitializeCriticalSection(&m_sect); }
  ~CCriticalSection() override { ::DeleteCriticalSection(&m_sect); }
  operator CRITICAL_SECTION*() { return &m_sect; }
  BOOL Lock() { ::EnterCriticalSection(&m_sect); return TRUE; }
  // A critical section cannot time out: any time-out other than 0 waits; 0 only tries.
  BOOL Lock(DWORD dwTimeout) override {
    if (dwTimeout == 0) return ::TryEnterCriticalSection(&m_sect);
    ::EnterCriticalSection(&m_sect);
    return TRUE;
  }
  BOOL Unlock() override { ::LeaveCriticalSection(&m_sect); return TRUE; }

  CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = NULL)
      : CSyncObject(lpszName) {
    m_hObject = ::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (!m_hObject) AfxThrowInvalidArgException();
  }
  BOOL SetEvent() { return ::SetEvent(m_hObject); }
  BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
  BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
  BOOL Unlock() override { return TRUE; }
};

class CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL)
      : CSyncObject(lpszName) {
    m_hObject = ::CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
    if (!m_hObject) AfxThrowInvalidArgException();
  }
  BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

class CSemaphore : public CSyncObject {
 public:
  explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
                      LPSECURITY_ATTRIBUTES lpsaAttributes = NULL)
      : CSyncObject(pstrName) {
    m_hObject = ::CreateSemaphoreA(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (!m_hObject) AfxThrowInvalidArgException();
  }
  BOOL Unlock() override { return Unlock(1, NULL); }
  BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL) override { return ::ReleaseSemaphore(m_hObject, lCount, lprevCount); }
};

// Holds a synchronisation object from Lock (or construction with bInitialLock) until Unlock or
// the end of the scope.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE) : m_pObject(pObject), m_bAcquired(FALSE) {
    if (!pObject) AfxThrowInvalidArgException();
    if (bInitialLock) Lock();
  }
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD dwTimeOut = INFINITE) {
    if (m_bAcquired) return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
  }
  BOOL Unlock() {
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
  }
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  BOOL m_bAcquired;
};
