// Owns one kernel file handle (INVALID_HANDLE_VALUE when empty).
#pragma once

#include <windows.h>

class FileHandle {
public:
    explicit FileHandle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~FileHandle() { Reset(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE && m_h != NULL; }
    HANDLE Get() const { return m_h; }
    void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (IsValid()) CloseHandle(m_h);
        m_h = h;
    }

private:
    HANDLE m_h;
};

// Owns a handle that is NULL when empty (events, threads, processes, mutexes).
class KernelHandle {
public:
    explicit KernelHandle(HANDLE h = NULL) : m_h(h) {}
    ~KernelHandle() { Reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE Get() const { return m_h; }
    explicit operator bool() const { return m_h != NULL; }
    void Reset(HANDLE h = NULL) {
        if (m_h) CloseHandle(m_h);
        m_h = h;
    }

private:
    HANDLE m_h;
};
