// Run-time class information, exceptions and diagnostics.
#include "afx.h"

#include <stdio.h>
#include <string.h>

// Both pointers are NULL: the missing base ends the walk in IsDerivedFrom, and the missing factory
// makes CreateObject return NULL.
const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return pClass && GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : NULL;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (!pBaseClass) return FALSE;
  for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
    if (p == pBaseClass) return TRUE;
    // The same class can have several records at different addresses when modules link this code
    // statically, so equal names also count as a match. Class names must therefore be distinct.
    if (p->m_lpszClassName && pBaseClass->m_lpszClassName &&
        strcmp(p->m_lpszClassName, pBaseClass->m_lpszClassName) == 0) {
      return TRUE;
    }
  }
  return FALSE;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

namespace {
// The help context is cleared before the buffer is checked, so it is set even when FALSE is
// returned. Long text is cut to fit with its terminator: nMaxError 5 yields "Out " from "Out of
// memory."
BOOL CopyMessage(LPCSTR text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  lstrcpynA(lpszError, text, (int)nMaxError);
  return TRUE;
}
}  // namespace

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = 0;
  return FALSE;
}

// The text comes from the exception itself, else from string nMessageID in the program's module,
// else from the fixed sentence. An nMessageID of 0 skips the second source.
int CException::ReportError(UINT nType, UINT nMessageID) {
  char text[512];
  if (!GetErrorMessage(text, sizeof(text))) {
    CString fallback;
    if (nMessageID == 0 || !fallback.LoadString(::GetModuleHandleA(NULL), nMessageID)) {
      fallback = "An unexpected error occurred.";
    }
    lstrcpynA(text, fallback, sizeof(text));
  }
  return ::MessageBoxA(::GetActiveWindow(), text, NULL, nType);
}

// The object may be gone when this returns, so callers must not touch it afterwards.
void CException::Delete() {
  if (m_bAutoDelete && !m_bHeldByCatch) delete this;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyMessage("Invalid argument.", lpszError, nMaxError, pnHelpContext);
}

// Exceptions are thrown as pointers to heap objects, so handlers must catch a pointer type.
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException(); }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...) {
  char buf[1024];
  va_list args;
  va_start(args, lpszFormat);
  // _vsnprintf writes no terminator when the output fills the count, so the last byte is kept back
  // and zeroed below; text beyond 1023 characters is cut.
  _vsnprintf(buf, sizeof(buf) - 1, lpszFormat, args);
  va_end(args);
  buf[sizeof(buf) - 1] = 0;
  ::OutputDebugStringA(buf);
}

BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
  char buf[MAX_PATH + 64];
  _snprintf(buf, sizeof(buf) - 1, "assertion failed: %s(%d)\n", lpszFileName, nLine);
  buf[sizeof(buf) - 1] = 0;
  ::OutputDebugStringA(buf);
  return FALSE;
}
