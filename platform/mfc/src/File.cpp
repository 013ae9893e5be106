// CFile, CStdioFile and CFileException over Win32 file handles and msvcrt streams.
#include "afx.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

// Turns Win32 and C runtime failures into heap-allocated CFileException objects thrown by pointer,
// while Open reports them through its return value and an optional pError. CFile works directly on
// m_hFile. CStdioFile first lets CFile::Open create the handle, then wraps it in a stream, and
// from there its own reads, writes and seeks go through m_pStream so that they agree with the
// stream's buffer. m_bCloseOnDelete records ownership: a successful Open sets it, and the
// destructors close only what it covers.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// ---------------------------------------------------------------------------------------------
// CFileException

int PASCAL CFileException::OsErrorToException(LONG lOsError) {
  // Several system errors share one cause, so the original code has to be kept in m_lOsError to
  // tell them apart. Unlisted positive codes become hardIO. Negative ones, such as the -1 used
  // here when there is no system error, become genericException.
  switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return lOsError < 0 ? genericException : hardIO;
  }
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

// Returns FALSE without writing when there is no buffer. Text too long for nMaxError is cut to
// leave room for the terminator.
BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  CString text;
  char* sys = NULL;
  // Only positive codes are looked up in the system. An exception thrown with -1, or a code the
  // system has no text for, falls back to the cause number.
  if (m_lOsError > 0 &&
      ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       NULL, (DWORD)m_lOsError, 0, (LPSTR)&sys, 0, NULL) && sys) {
    text = sys;
    ::LocalFree(sys);
    // System messages end with a line break, which would otherwise separate the text from the file
    // name added below.
    text.TrimRight();
  } else {
    text.Format("File error %d.", m_cause);
  }
  if (!m_strFileName.IsEmpty()) text += " (" + m_strFileName + ")";
  lstrcpynA(lpszError, text, (int)nMaxError);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The caller keeps ownership of the handle: the destructor leaves it open, though Close and Abort
// still close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  // A local object collects the error, and a heap copy is thrown because the handler deletes the
  // exception it catches.
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

// Uses Abort rather than Close because Close can throw, which a destructor must not do.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Any file already open is given up first. This must precede the name assignment, since Abort
  // empties m_strFileName.
  if (m_hFile != hFileNull) Abort();
  nOpenFlags &= ~(UINT)(typeText | typeBinary);
  m_strFileName = lpszFileName;

  DWORD access = 0;
  switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
  }
  DWORD share = 0;
  // The sharing mode is one value in a bit field, not separate flags, so it is masked and compared
  // whole. Anything not listed gets no sharing at all.
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
  }
  SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
  DWORD creation = OPEN_EXISTING;
  // With modeCreate an existing file is emptied, unless modeNoTruncate is also given, which keeps
  // its contents. Without modeCreate the file must already exist, and modeNoTruncate changes
  // nothing.
  if (nOpenFlags & modeCreate) creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
  if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE h = ::CreateFileA(lpszFileName, access, share, &sa, creation, flags, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    // Saved at once and set again before returning, because filling in pError may change the
    // thread's last error.
    const DWORD err = ::GetLastError();
    if (pError) {
      pError->m_lOsError = (LONG)err;
      pError->m_cause = CFileException::OsErrorToException((LONG)err);
      pError->m_strFileName = lpszFileName;
    }
    ::SetLastError(err);
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// May return fewer bytes than asked for; 0 for a nonzero count means end of file.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD got = 0;
  if (!::ReadFile(m_hFile, lpBuf, nCount, &got, NULL)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return got;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD put = 0;
  if (!::WriteFile(m_hFile, lpBuf, nCount, &put, NULL)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  // WriteFile can succeed with a short count, and then there is no system error to report, hence
  // -1.
  if (put != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER dist, pos;
  dist.QuadPart = lOff;
  // nFrom is passed on unchanged, so the seek origins must keep the values of FILE_BEGIN,
  // FILE_CURRENT and FILE_END.
  if (!::SetFilePointerEx(m_hFile, dist, &pos, nFrom)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero, pos;
  zero.QuadPart = 0;
  if (!::SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(m_hFile, &size)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)size.QuadPart;
}

// SetEndOfFile cuts or extends at the current position, so the pointer has to move there first.
// The old position is restored only if it is still inside the file: from 100, a new length of 500
// returns to 100, while a new length of 40 leaves the pointer at 40.
void CFile::SetLength(ULONGLONG dwNewLen) {
  const ULONGLONG pos = GetPosition();
  Seek((LONGLONG)dwNewLen, begin);
  if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  if (pos < dwNewLen) Seek((LONGLONG)pos, begin);
}

void CFile::Flush() {
  if (m_hFile != hFileNull && !::FlushFileBuffers(m_hFile))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Close() {
  BOOL ok = TRUE;
  if (m_hFile != hFileNull) ok = ::CloseHandle(m_hFile);
  // Read before the members are cleared, since emptying the string could overwrite it. The object
  // is reset even if closing failed, so the handle is never closed a second time.
  const DWORD err = ::GetLastError();
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (!ok) CFileException::ThrowOsError((LONG)err);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  // ReverseFind gives -1 for a missing separator, so a bare name yields cut -1 and Mid(0), the
  // whole string. For "C:\dir/a.txt" the positions are 2, 6 and 1, so the name starts at 7.
  const int cut = std::max({m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'),
                            m_strFileName.ReverseFind(':')});
  return m_strFileName.Mid(cut + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot at position 0 does not count, so
  // ".profile" stays whole.
  return dot > 0 ? name.Left(dot) : name;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!::MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
  if (!::DeleteFileA(lpszFileName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}

// ---------------------------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile() : m_pStream(NULL) {}

// The stream stays the caller's: m_bCloseOnDelete is FALSE, so destruction leaves it open. m_hFile
// is only a view of the stream's own handle.
CStdioFile::CStdioFile(FILE* pOpenStream) : CFile(), m_pStream(pOpenStream) {
  if (pOpenStream) m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

// Abort also resets m_hFile, so the base destructor that runs next does not close the same handle
// again.
CStdioFile::~CStdioFile() {
  if (m_pStream && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_pStream) Abort();
  if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError)) return FALSE;

  // The stream's mode only decides how writes are placed and whether lines are translated; the
  // handle is already open with the creation and sharing the flags ask for.
  char mode[4] = {0};
  int n = 0;
  int osFlags = 0;
  // Examples: modeCreate with modeWrite and typeBinary gives "wb"; modeReadWrite alone gives
  // "r+t". Three characters is the longest result, which leaves mode its terminator.
  if (nOpenFlags & modeCreate) {
    mode[n++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
  } else if (nOpenFlags & modeWrite) {
    mode[n++] = 'a';
  } else {
    mode[n++] = 'r';
  }
  // The descriptor flags must match the mode string, since both describe the same file to the
  // runtime. Append places every write at the end of the file, whatever the last seek.
  if (mode[0] == 'a') osFlags |= _O_APPEND;
  if (nOpenFlags & modeReadWrite) {
    mode[n++] = '+';
    osFlags |= _O_RDWR;
  } else if (nOpenFlags & modeWrite) {
    osFlags |= _O_WRONLY;
  } else {
    osFlags |= _O_RDONLY;
  }
  if (nOpenFlags & typeBinary) {
    mode[n++] = 'b';
    osFlags |= _O_BINARY;
  } else {
    mode[n++] = 't';
    osFlags |= _O_TEXT;
  }

  // On success the descriptor owns the handle, so from here on it must be closed through the
  // descriptor or stream, not with CloseHandle.
  const int fd = _open_osfhandle((intptr_t)m_hFile, osFlags);
  if (fd == -1) {
    Abort();
    if (pError) {
      pError->m_cause = CFileException::tooManyOpenFiles;
      pError->m_lOsError = -1;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_pStream = _fdopen(fd, mode);
  if (!m_pStream) {
    _close(fd);  // closes the handle too
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (pError) {
      pError->m_cause = CFileException::genericException;
      pError->m_lOsError = -1;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_strFileName = lpszFileName;
  return TRUE;
}

// Builds a line of any length from chunks of up to 255 characters and drops the newline. A
// 300-character line takes two passes, 255 and then 45 plus the newline. An empty line returns
// TRUE with an empty string; FALSE means nothing was left to read.
BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  char buf[256];
  bool any = false;
  for (;;) {
    if (!fgets(buf, sizeof(buf), m_pStream)) {
      if (ferror(m_pStream)) {
        // Cleared before throwing so that a later call does not mistake this old error for a new
        // one.
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::hardIO, _doserrno, m_strFileName);
      }
      break;
    }
    any = true;
    const int len = (int)strlen(buf);
    if (len > 0 && buf[len - 1] == '\n') {
      rString.Append(buf, len - 1);
      return TRUE;
    }
    rString.Append(buf, len);
  }
  // A last line without a newline still counts as read.
  return any ? TRUE : FALSE;
}

// Unlike the CString overload, this keeps the newline and stores at most nMax - 1 characters; a
// longer line continues in the next call. NULL means end of file.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return NULL;
  LPTSTR got = fgets(lpsz, (int)nMax, m_pStream);
  if (!got && ferror(m_pStream)) {
    clearerr(m_pStream);
    AfxThrowFileException(CFileException::hardIO, _doserrno, m_strFileName);
  }
  return got;
}

// Adds no newline. The text may stay in the stream's buffer, so a full disk may only show up in
// Flush or Close.
void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  if (fputs(lpsz, m_pStream) == EOF) AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  const size_t got = fread(lpBuf, 1, nCount, m_pStream);
  // Bytes that did arrive are returned even if an error followed them; only an empty result
  // throws.
  if (got == 0 && ferror(m_pStream)) {
    clearerr(m_pStream);
    AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
  }
  return (UINT)got;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount && fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
    AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Any origin other than begin or end is taken as relative to the current position.
  const int origin = nFrom == begin ? SEEK_SET : nFrom == end ? SEEK_END : SEEK_CUR;
  if (_fseeki64(m_pStream, lOff, origin) != 0) AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
  return (ULONGLONG)_ftelli64(m_pStream);
}

ULONGLONG CStdioFile::GetPosition() const {
  const __int64 pos = _ftelli64(m_pStream);
  if (pos < 0) AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
  return (ULONGLONG)pos;
}

// Measures by seeking the stream to its end, so data still in the buffer is counted, then goes
// back to the saved position.
ULONGLONG CStdioFile::GetLength() const {
  const __int64 pos = _ftelli64(m_pStream);
  if (pos < 0 || _fseeki64(m_pStream, 0, SEEK_END) != 0) AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
  const __int64 len = _ftelli64(m_pStream);
  _fseeki64(m_pStream, pos, SEEK_SET);
  return (ULONGLONG)len;
}

// Hands buffered data to the system only; unlike CFile::Flush it does not force it to disk.
void CStdioFile::Flush() {
  if (m_pStream && fflush(m_pStream) != 0) AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

// Closes an attached stream too, whatever m_bCloseOnDelete says. fclose writes out the remaining
// buffer, so a failed write can surface here. The name is copied for the exception because the
// members are reset before the throw.
void CStdioFile::Close() {
  int rc = 0;
  if (m_pStream) rc = fclose(m_pStream);  // closes the handle too
  m_pStream = NULL;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  CString name = m_strFileName;
  m_strFileName.Empty();
  if (rc != 0) AfxThrowFileException(CFileException::diskFull, _doserrno, name);
}

// Buffered data is still written by fclose; what differs from Close is that a failure is ignored.
void CStdioFile::Abort() {
  if (m_pStream) fclose(m_pStream);
  m_pStream = NULL;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}
