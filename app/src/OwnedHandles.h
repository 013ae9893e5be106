// Small owners of the system handles the driver manager keeps: each closes its handle once.
#pragma once

#include <windows.h>

// A kernel object handle (process, thread, token, event, mutex); NULL and
// INVALID_HANDLE_VALUE both mean "none".
class CKernelHandle {
 public:
  explicit CKernelHandle(HANDLE h = NULL) : m_h(h) {}
  ~CKernelHandle() { Reset(); }
  HANDLE Get() const { return m_h; }
  HANDLE* Out() {
    Reset();
    return &m_h;
  }
  bool Valid() const { return m_h != NULL && m_h != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h = NULL) {
    if (Valid())
      ::CloseHandle(m_h);
    m_h = h;
  }

 private:
  HANDLE m_h;
  CKernelHandle(const CKernelHandle&) = delete;
  CKernelHandle& operator=(const CKernelHandle&) = delete;
};

// An open registry key.
class CRegistryKey {
 public:
  CRegistryKey() : m_h(NULL) {}
  ~CRegistryKey() { Reset(); }
  HKEY Get() const { return m_h; }
  HKEY* Out() {
    Reset();
    return &m_h;
  }
  void Reset() {
    if (m_h)
      ::RegCloseKey(m_h);
    m_h = NULL;
  }

 private:
  HKEY m_h;
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;
};

// A library loaded at run time.
class CLoadedLibrary {
 public:
  explicit CLoadedLibrary(const char* path) : m_h(::LoadLibraryA(path)) {}
  ~CLoadedLibrary() {
    if (m_h)
      ::FreeLibrary(m_h);
  }
  HMODULE Get() const { return m_h; }

 private:
  HMODULE m_h;
  CLoadedLibrary(const CLoadedLibrary&) = delete;
  CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;
};
