// afxcoll.h - the ready-made collections: arrays, lists and maps of pointers, strings and
// integers, built on the templates of afxtempl.h.
#pragma once

#include "afxtempl.h"

// A ready-made map names its key and value types so that CTypedPtrMap can convert them.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CNamedMap : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {
 public:
  // Template parameters cannot be named from outside the class, hence these public names. A new
  // ready-made map must derive from CNamedMap, not directly from CMap, to have them.
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;
};

// The elements are plain pointers, so removing one or destroying the array does not free what it
// points to. The same goes for CObArray.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CStringArray : public CArray<CString, LPCTSTR> {
 public:
  INT_PTR Add(LPCTSTR newElement) { return CArray<CString, LPCTSTR>::Add(newElement); }
  // Just the character pointer is passed on, so text after an embedded zero is not stored.
  INT_PTR Add(const CString& newElement) { return CArray<CString, LPCTSTR>::Add(newElement.GetString()); }
};

class CPtrList : public CList<void*, void*> {
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};
class CObList : public CList<CObject*, CObject*> {
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};
class CStringList : public CList<CString, LPCTSTR> {
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, LPCTSTR>(nBlockSize) {}
};

// Keys are held as CString but passed as LPCTSTR, so callers can use literals directly.
class CMapStringToString : public CNamedMap<CString, LPCTSTR, CString, LPCTSTR> {};
class CMapStringToPtr : public CNamedMap<CString, LPCTSTR, void*, void*> {};
class CMapStringToOb : public CNamedMap<CString, LPCTSTR, CObject*, CObject*> {};
class CMapPtrToPtr : public CNamedMap<void*, void*, void*, void*> {};
class CMapPtrToWord : public CNamedMap<void*, void*, WORD, WORD> {};
// Keys are 16 bits wide: a larger number is cut on the way in, so 65537 would land on key 1.
class CMapWordToPtr : public CNamedMap<WORD, WORD, void*, void*> {};
class CMapWordToOb : public CNamedMap<WORD, WORD, CObject*, CObject*> {};
