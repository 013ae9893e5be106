// CFileFind over FindFirstFile/FindNextFile, one match ahead so that FindNextFile can say
// whether the match it hands out is the last.
#include "afx.h"

#include <algorithm>

// Walks the files matching a wildcard pattern and answers questions about the current one.
// FindFile opens the search and parks the first match in m_next; FindNextFile moves it to
// m_current and fetches its successor. The accessors read m_current, so they give empty, zero or
// FALSE until FindNextFile has run once after FindFile.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_bHaveNext(false), m_bHaveCurrent(false) {
  ZeroMemory(&m_current, sizeof(m_current));
  ZeroMemory(&m_next, sizeof(m_next));
}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_hFind != INVALID_HANDLE_VALUE) ::FindClose(m_hFind);
  m_hFind = INVALID_HANDLE_VALUE;
  m_bHaveNext = m_bHaveCurrent = false;
  m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD /*dwUnused*/) {
  Close();
  if (!pstrName || !*pstrName) pstrName = "*.*";
  m_hFind = ::FindFirstFileA(pstrName, &m_next);
  if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
  m_bHaveNext = true;

  CString full;
  const DWORD n = ::GetFullPathNameA(pstrName, MAX_PATH, full.GetBuffer(MAX_PATH), NULL);
  // A result of MAX_PATH or more is the size needed, not a length written, so it counts as failure
  // and the pattern itself supplies the root.
  full.ReleaseBuffer(n < MAX_PATH ? (int)n : 0);
  if (full.IsEmpty()) full = pstrName;
  // "C:\logs\*.txt" gives the root "C:\logs\", slash kept, so GetFilePath can simply append the
  // name.
  const int cut = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
  m_strRoot = cut >= 0 ? full.Left(cut + 1) : CString();
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (!m_bHaveNext) return FALSE;
  m_current = m_next;
  m_bHaveCurrent = true;
  // On the last match this turns false while m_current is valid, so callers must still process
  // that match after FALSE.
  m_bHaveNext = ::FindNextFileA(m_hFind, &m_next) != FALSE;
  return m_bHaveNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const { return m_bHaveCurrent ? CString(m_current.cFileName) : CString(); }

CString CFileFind::GetFilePath() const { return m_bHaveCurrent ? m_strRoot + m_current.cFileName : CString(); }

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  // Testing for more than 0 keeps ".profile" whole; "a.tar.gz" becomes "a.tar".
  const int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
  return m_bHaveCurrent ? ((ULONGLONG)m_current.nFileSizeHigh << 32) | m_current.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
  *pTimeStamp = m_current.ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
  *pTimeStamp = m_current.ftCreationTime;
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
  *pTimeStamp = m_current.ftLastAccessTime;
  return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
  return m_bHaveCurrent && (m_current.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const {
  if (!IsDirectory()) return FALSE;
  const char* n = m_current.cFileName;
  return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}
