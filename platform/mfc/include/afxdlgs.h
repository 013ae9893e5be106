// afxdlgs.h: the common file dialog of our MFC-style layer.
#pragma once

#include "afxwin.h"

#include <commdlg.h>

#ifndef AFX_POSITION_DEFINED
#define AFX_POSITION_DEFINED
struct __POSITION {};
typedef __POSITION* POSITION;
#endif

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // lpszFilter: pairs of "text|pattern|" ending in "|", as in "安装包 (*.bin)|*.bin|所有文件|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                       CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  virtual ~CFileDialog() {}

  // IDOK when a file was chosen, IDCANCEL when the user cancelled or the dialog failed.
  virtual INT_PTR DoModal();

  CString GetPathName() const;   // full path of the (first) chosen file
  CString GetFileName() const;   // name with extension
  CString GetFileExt() const;    // extension without the dot
  CString GetFileTitle() const;  // name without extension
  CString GetFolderPath() const; // folder of the chosen file, no trailing backslash
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Multiple selection (OFN_ALLOWMULTISELECT): iterate with a position.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAMEA m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  CString m_strFilter;  // with NUL separators
  CString m_strDefExt;
  char m_szFileName[4096];
  char m_szFileTitle[MAX_PATH];
};
