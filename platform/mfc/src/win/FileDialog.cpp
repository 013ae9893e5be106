/*
 * Wraps the Win32 common open and save dialogs around one OPENFILENAME structure. The constructor
 * points that structure at buffers held by the object, DoModal lets the system fill them, and the
 * getters then parse the answer out of the same buffers. With multiple selection the buffer holds
 * the folder, a NUL, then the names with a NUL after each, so GetPathName and GetNextPathName test
 * the byte before nFileOffset to tell this layout from a single full path.
 */
#include "AfxState.h"

#include <afxdlgs.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL bVistaStyle)
    : m_bOpenFileDialog(bOpenFileDialog) {
  (void)dwSize;
  (void)bVistaStyle;
  m_pParentWnd = pParentWnd;
  memset(&m_ofn, 0, sizeof m_ofn);
  memset(m_szFileName, 0, sizeof m_szFileName);
  memset(m_szFileTitle, 0, sizeof m_szFileTitle);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  // OFN_EXPLORER is forced because the getters rely on its NUL-separated multiple selection; the
  // old dialog style separates names with spaces.
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName)
    lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
  if (lpszFilter) {
    // The dialog wants NUL-separated pairs ending in two NULs.
    int n = (int)strlen(lpszFilter);
    char* p = m_strFilter.GetBuffer(n + 2);
    memcpy(p, lpszFilter, n);
    p[n] = p[n + 1] = 0;
    // A DBCS trail byte can have the value of '|', so the byte after a lead byte is skipped.
    for (int i = 0; i < n; i++) {
      if (p[i] == '|')
        p[i] = 0;
      else if (::IsDBCSLeadByte((BYTE)p[i]) && i + 1 < n)
        i++;
    }
    // The length must be given, since measuring the text would stop at the first embedded NUL. For
    // "Text|*.txt" n is 10, so 11 characters are kept and the string's own terminator is the
    // second closing NUL.
    m_strFilter.ReleaseBuffer(n + 1);
    m_ofn.lpstrFilter = m_strFilter;
  }
}

INT_PTR CFileDialog::DoModal() {
  HWND hTop = NULL;
  CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hTop);
  m_ofn.hwndOwner = AfxSafeHwnd(pOwner);
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
  // For C:\Docs nFileOffset is 8 in both layouts: byte 7 is a NUL with several files and a
  // backslash with one.
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_szFileName[m_ofn.nFileOffset - 1] == 0) {
    // Several files: the folder comes first, then the names.
    CString path = m_szFileName;
    if (path.Right(1) != "\\")
      path += "\\";
    return path + (m_szFileName + m_ofn.nFileOffset);
  }
  return CString(m_szFileName);
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  // Only the last dot counts: a.tar.gz has the extension gz, and GetFileTitle gives a.tar.
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  return slash >= 0 ? path.Left(slash) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
  // The position is a raw pointer into m_szFileName, so it is valid only while this object lives
  // and the buffer is unchanged.
  return m_szFileName[0] ? (POSITION)m_szFileName : NULL;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* p = (const char*)pos;
  if (!p) return CString();
  if (!((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_szFileName[m_ofn.nFileOffset - 1] == 0)) {
    pos = NULL;
    return CString(m_szFileName);
  }
  // The start position points at the folder, so the first call moves on to the first name.
  if (p == m_szFileName)
    p = m_szFileName + m_ofn.nFileOffset;
  CString folder = m_szFileName;
  if (folder.Right(1) != "\\")
    folder += "\\";
  CString result = folder + p;
  p += strlen(p) + 1;
  // An empty name marks the end of the list, and a NULL position ends the caller's loop.
  pos = *p ? (POSITION)p : NULL;
  return result;
}
