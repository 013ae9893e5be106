// afx.h - the core of our MFC-style class layer (non-window part), on plain Win32.
//
// What is here:
//   - basic macros: TRACE, ASSERT, VERIFY, AFXAPI, _countof ...
//   - CObject and CRuntimeClass with DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC / DECLARE_DYNCREATE
//   - CException and its kin (thrown as pointers, caught as pointers, freed with Delete())
//   - CString (8-bit, ANSI code page), CStringW (UTF-16)             -> afxstr.h
//   - CPoint, CSize, CRect                                           -> afxgeom.h
//   - CFile, CStdioFile, CFileFind, CFileException                   -> afxfile.h
//
// Beside it: afxtempl.h/afxcoll.h (collections), afxmt.h (synchronisation), afxinet.h (HTTP),
// atlimage.h (CImage).
//
// The layer is 8-bit: TCHAR is char, LPCTSTR is const char*, _T("x") is a narrow literal.
// Link the static library target `mfc`; every module links its own copy, and all of them
// share msvcrt's heap, so objects may be created in one module and freed in another.
#pragma once

#include <windows.h>
#include <tchar.h>
#include <stdarg.h>
#include <stdlib.h>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#ifndef AFX_EXT_CLASS
#define AFX_EXT_CLASS
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef PASCAL
#define PASCAL __stdcall
#endif
#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))
#define DEBUG_NEW new

// Diagnostics. TRACE writes to the debugger in debug builds only; its arguments are not
// evaluated otherwise. ASSERT is checked in debug builds; VERIFY always evaluates.
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...);
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
#ifdef _DEBUG
#define TRACE(...) ::AfxTrace(__VA_ARGS__)
#define ASSERT(f) ((void)((f) || (::AfxAssertFailedLine(__FILE__, __LINE__), 0)))
#define VERIFY(f) ASSERT(f)
#else
#define TRACE(...) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif
#define TRACE0(s) TRACE(s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_POINTER(p, type) ASSERT((p) != NULL)
#define ASSERT_KINDOF(cls, p) ASSERT((p)->IsKindOf(RUNTIME_CLASS(cls)))

// An opaque iterator of the collections (afxtempl.h) and of other lists with a
// GetStartPosition/GetNext... pair.
#ifndef AFX_POSITION_DEFINED
#define AFX_POSITION_DEFINED
struct __POSITION {};
typedef __POSITION* POSITION;
#endif
#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

// ---------------------------------------------------------------------------------------------
// Run-time class information.

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (PASCAL* m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  // Compares by identity, then by name: each module links its own copy of the layer, so
  // RUNTIME_CLASS(CWnd) in a DLL is a different object from the program's but names the same class.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static const CRuntimeClass class##class_name;      \
  virtual CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* PASCAL CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                          \
  const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name), \
                                                       0xFFFF, pfnNew, RUNTIME_CLASS(base_class_name)}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
  CObject* PASCAL class_name::CreateObject() { return new class_name; } \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() {}
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  virtual void AssertValid() const {}

 protected:
  CObject() {}

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Exceptions. Thrown as pointers (throw new CFileException(...)), caught as pointers, and
// freed by the catcher with e->Delete(). TRY/CATCH free the object at the end of the handler.

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete), m_bHeldByCatch(FALSE) {}
  virtual ~CException() {}
  // Copies a description of the error into lpszError (at most nMaxError chars with the terminator).
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
  // Frees the exception (when it was made with new); inside a CATCH block it is left to the
  // end of the block, which frees it anyway.
  void Delete();

  BOOL m_bAutoDelete;
  BOOL m_bHeldByCatch;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();

namespace afx_detail {
// Frees a caught exception when the handler ends, unless it was thrown on.
class CatchGuard {
 public:
  explicit CatchGuard(CException* e) : m_e(e) {
    if (m_e) m_e->m_bHeldByCatch = TRUE;
  }
  ~CatchGuard() {
    if (m_e) {
      m_e->m_bHeldByCatch = FALSE;
      m_e->Delete();
    }
  }
  void Release() {
    if (m_e) m_e->m_bHeldByCatch = FALSE;
    m_e = NULL;
  }

 private:
  CException* m_e;
};
}  // namespace afx_detail

#define TRY try
#define CATCH(class_name, e) catch (class_name * e) { ::afx_detail::CatchGuard afxCatchGuard_(e);
#define AND_CATCH(class_name, e) } catch (class_name * e) { ::afx_detail::CatchGuard afxCatchGuard_(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() do { afxCatchGuard_.Release(); throw; } while (0)

#include "afxstr.h"
#include "afxgeom.h"
#include "afxfile.h"
