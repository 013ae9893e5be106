// COM smart pointers and value wrappers: header-only, usable from 8-bit and UTF-16 modules alike.
// BSTR and VARIANT are always UTF-16; narrow helpers convert with the ANSI code page at the edge.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <unknwn.h>
#include <string.h>

#ifndef ATLASSERT
#include <assert.h>
#define ATLASSERT(x) assert(x)
#endif

namespace ATL {

// Hides AddRef/Release behind a CComPtr's operator->, so that nobody releases a pointer the
// smart pointer still owns.
template <class T>
class _NoAddRefReleaseOnCComPtr : public T {
private:
    // Redeclaring the two methods as private pure virtuals keeps their vtable slots but makes a
    // call such as ptr->Release() fail to compile, while ptr.Release() still reaches the smart
    // pointer's own method.
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;
};

// Holds one counted reference whenever p is not null, and the destructor gives it back. The
// constructors are protected, so the class is used through CComPtr, which adds the rules for
// copying, moving and assignment.
template <class T>
class CComPtrBase {
protected:
    CComPtrBase() noexcept : p(NULL) {}
    explicit CComPtrBase(T* lp) noexcept : p(lp) { if (p) p->AddRef(); }

public:
    typedef T _PtrClass;
    T* p;

    ~CComPtrBase() noexcept { if (p) p->Release(); }

    operator T*() const noexcept { return p; }
    T& operator*() const { ATLASSERT(p != NULL); return *p; }
    // Taking the address of an owned pointer would leak it; only an empty one may be filled.
    T** operator&() { ATLASSERT(p == NULL); return &p; }
    // The cast changes just what the compiler lets through; calls still run through the vtable of
    // the real object.
    _NoAddRefReleaseOnCComPtr<T>* operator->() const noexcept {
        ATLASSERT(p != NULL);
        return (_NoAddRefReleaseOnCComPtr<T>*)p;
    }
    bool operator!() const noexcept { return p == NULL; }
    bool operator<(T* pT) const noexcept { return p < pT; }
    bool operator==(T* pT) const noexcept { return p == pT; }
    bool operator!=(T* pT) const noexcept { return p != pT; }

    // p is cleared before the call because the object's destruction can run code that comes back
    // to this smart pointer; it then finds null instead of a dying object.
    void Release() noexcept {
        T* pTemp = p;
        if (pTemp) { p = NULL; pTemp->Release(); }
    }
    bool IsEqualObject(IUnknown* pOther) noexcept {
        if (p == NULL && pOther == NULL) return true;
        if (p == NULL || pOther == NULL) return false;
        // COM promises one IUnknown pointer per object, while two other interfaces of the same
        // object may have different addresses. Both sides are therefore queried for IUnknown and
        // the results compared.
        IUnknown* a = NULL; IUnknown* b = NULL;
        p->QueryInterface(IID_IUnknown, (void**)&a);
        pOther->QueryInterface(IID_IUnknown, (void**)&b);
        bool same = a == b;
        if (a) a->Release();
        if (b) b->Release();
        return same;
    }
    // Takes over a reference the caller already owns, so there is no AddRef here; passing a
    // borrowed pointer would lead to one Release too many.
    void Attach(T* p2) noexcept {
        if (p) p->Release();
        p = p2;
    }
    T* Detach() noexcept { T* pt = p; p = NULL; return pt; }
    HRESULT CopyTo(T** ppT) noexcept {
        if (ppT == NULL) return E_POINTER;
        *ppT = p;
        if (p) p->AddRef();
        return S_OK;
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = NULL,
                             DWORD dwClsContext = CLSCTX_ALL) noexcept {
        ATLASSERT(p == NULL);
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), (void**)&p);
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) const noexcept {
        ATLASSERT(pp != NULL);
        return p->QueryInterface(__uuidof(Q), (void**)pp);
    }
};

template <class T>
class CComPtr : public CComPtrBase<T> {
public:
    CComPtr() noexcept {}
    CComPtr(T* lp) noexcept : CComPtrBase<T>(lp) {}
    CComPtr(const CComPtr<T>& lp) noexcept : CComPtrBase<T>(lp.p) {}
    CComPtr(CComPtr<T>&& lp) noexcept { this->p = lp.p; lp.p = NULL; }

    T* operator=(T* lp) noexcept {
        if (this->p != lp) {
            // AddRef comes before Attach releases the old pointer, since the old object may be
            // what keeps the new one alive. Attach then adopts the reference just added.
            if (lp) lp->AddRef();
            this->Attach(lp);
        }
        return *this;
    }
    T* operator=(const CComPtr<T>& lp) noexcept { return *this = lp.p; }
    T* operator=(CComPtr<T>&& lp) noexcept {
        if (this != &lp) {
            this->Attach(lp.p);
            lp.p = NULL;
        }
        return *this;
    }
};

// Queries the interface it holds from whatever it is given.
template <class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept {}
    CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr<T, piid>& lp) noexcept : CComPtr<T>(lp.p) {}
    CComQIPtr(IUnknown* lp) noexcept {
        // A successful query returns a counted pointer, so no AddRef follows. If the interface is
        // missing, p is null, which callers detect with operator!.
        if (lp != NULL) lp->QueryInterface(*piid, (void**)&this->p);
    }
    T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr<T, piid>& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
    T* operator=(IUnknown* lp) noexcept {
        // The query goes into a local first, as lp may be kept alive by the pointer that Attach is
        // about to release. A failed query leaves q null, so the old pointer is dropped and this
        // object becomes empty.
        T* q = NULL;
        if (lp != NULL) lp->QueryInterface(*piid, (void**)&q);
        this->Attach(q);
        return this->p;
    }
};

// IUnknown has no interface to query for besides itself.
template <const IID* piid>
class CComQIPtr<IUnknown, piid> : public CComPtr<IUnknown> {
public:
    // With T as IUnknown, the general template's T* and IUnknown* overloads would be the same
    // signature twice and would not compile, hence this separate version.
    CComQIPtr() noexcept {}
    CComQIPtr(IUnknown* lp) noexcept {
        if (lp != NULL) lp->QueryInterface(IID_IUnknown, (void**)&p);
    }
    IUnknown* operator=(IUnknown* lp) noexcept {
        IUnknown* q = NULL;
        if (lp != NULL) lp->QueryInterface(IID_IUnknown, (void**)&q);
        Attach(q);
        return p;
    }
};

namespace detail {
// Narrow text is in the ANSI code page; BSTRs are UTF-16.
inline BSTR AnsiToBstr(LPCSTR s, int len = -1) {
    // Null stays null, whereas "" gives n = 1, reduced to 0 below, and so an allocated zero-length
    // BSTR.
    if (s == NULL) return NULL;
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, len, NULL, 0);
    if (len == -1 && n > 0) --n;  // the terminator is not part of the string
    BSTR b = ::SysAllocStringLen(NULL, n);
    if (b != NULL && n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, len, b, n);
    return b;
}
}  // namespace detail

// Owns one BSTR and frees it on destruction. NULL is a valid state that reads as length 0;
// SysFreeString accepts it, which is why the methods do not test before freeing.
class CComBSTR {
public:
    BSTR m_str;

    CComBSTR() noexcept : m_str(NULL) {}
    // The nSize characters are left uninitialised for the caller to fill. Size 0 gives NULL rather
    // than an allocated empty string.
    CComBSTR(int nSize) : m_str(nSize == 0 ? NULL : ::SysAllocStringLen(NULL, nSize)) {}
    CComBSTR(int nSize, LPCOLESTR sz) : m_str(::SysAllocStringLen(sz, nSize)) {}
    CComBSTR(LPCOLESTR pSrc) : m_str(pSrc == NULL ? NULL : ::SysAllocString(pSrc)) {}
    CComBSTR(LPCSTR pSrc) : m_str(detail::AnsiToBstr(pSrc)) {}
    CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
    CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str) { src.m_str = NULL; }
    ~CComBSTR() { ::SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& src) {
        if (m_str != src.m_str) {
            ::SysFreeString(m_str);
            m_str = src.Copy();
        }
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& src) noexcept {
        if (m_str != src.m_str) {
            ::SysFreeString(m_str);
            m_str = src.m_str;
            src.m_str = NULL;
        }
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR pSrc) {
        if (pSrc != m_str) {
            ::SysFreeString(m_str);
            m_str = pSrc == NULL ? NULL : ::SysAllocString(pSrc);
        }
        return *this;
    }
    CComBSTR& operator=(LPCSTR pSrc) {
        ::SysFreeString(m_str);
        m_str = detail::AnsiToBstr(pSrc);
        return *this;
    }

    unsigned int Length() const noexcept { return ::SysStringLen(m_str); }
    unsigned int ByteLength() const noexcept { return ::SysStringByteLen(m_str); }
    operator BSTR() const noexcept { return m_str; }
    // Meant for calls that return a BSTR through an out-parameter. The present value is not freed,
    // so call Empty first if the string may already be set.
    BSTR* operator&() noexcept { return &m_str; }
    bool operator!() const noexcept { return m_str == NULL; }

    BSTR Copy() const {
        if (m_str == NULL) return NULL;
        // Copying by byte length preserves embedded nulls and an odd trailing byte, which a BSTR
        // used for binary data may have.
        return ::SysAllocStringByteLen((char*)m_str, ::SysStringByteLen(m_str));
    }
    HRESULT CopyTo(BSTR* pbstr) const {
        if (pbstr == NULL) return E_POINTER;
        *pbstr = Copy();
        // Copy returns NULL both for a NULL string and for a failed allocation; the test on m_str
        // tells them apart.
        return (*pbstr == NULL && m_str != NULL) ? E_OUTOFMEMORY : S_OK;
    }
    void Attach(BSTR src) noexcept {
        if (m_str != src) {
            ::SysFreeString(m_str);
            m_str = src;
        }
    }
    BSTR Detach() noexcept { BSTR s = m_str; m_str = NULL; return s; }
    void Empty() noexcept { ::SysFreeString(m_str); m_str = NULL; }

    HRESULT Append(LPCOLESTR lpsz, int nLen) {
        if (lpsz == NULL || nLen == 0) return S_OK;
        unsigned int n = Length();
        // Example: "ab" plus "cde" has n = 2 and nLen = 3, so five characters are allocated, "cde"
        // starts at index 2 and the terminator goes to index 5. A failed allocation leaves the old
        // string untouched.
        BSTR b = ::SysAllocStringLen(NULL, n + nLen);
        if (b == NULL) return E_OUTOFMEMORY;
        if (n) memcpy(b, m_str, n * sizeof(OLECHAR));
        // The source is read before the old buffer is freed, so a string can be appended to
        // itself.
        memcpy(b + n, lpsz, nLen * sizeof(OLECHAR));
        b[n + nLen] = 0;
        ::SysFreeString(m_str);
        m_str = b;
        return S_OK;
    }
    HRESULT Append(LPCOLESTR lpsz) { return lpsz ? Append(lpsz, (int)lstrlenW(lpsz)) : S_OK; }
    HRESULT Append(const CComBSTR& s) { return Append(s.m_str, (int)s.Length()); }
    HRESULT Append(LPCSTR lpsz) {
        CComBSTR w(lpsz);
        return Append(w);
    }
    HRESULT Append(OLECHAR ch) { return Append(&ch, 1); }
    CComBSTR& operator+=(const CComBSTR& s) { Append(s); return *this; }
    CComBSTR& operator+=(LPCOLESTR s) { Append(s); return *this; }

    HRESULT ToLower() {
        if (m_str != NULL) ::CharLowerBuffW(m_str, Length());
        return S_OK;
    }
    HRESULT ToUpper() {
        if (m_str != NULL) ::CharUpperBuffW(m_str, Length());
        return S_OK;
    }

    // Two empty strings compare equal whether NULL or zero-length, as BSTR semantics say.
    bool operator==(LPCOLESTR s) const {
        unsigned int n = Length();
        unsigned int m = s ? (unsigned int)lstrlenW(s) : 0;
        return n == m && (n == 0 || memcmp(m_str, s, n * sizeof(OLECHAR)) == 0);
    }
    bool operator!=(LPCOLESTR s) const { return !(*this == s); }
    bool operator==(const CComBSTR& s) const {
        unsigned int n = Length();
        return n == s.Length() && (n == 0 || memcmp(m_str, s.m_str, n * sizeof(OLECHAR)) == 0);
    }
    bool operator!=(const CComBSTR& s) const { return !(*this == s); }
    bool operator<(const CComBSTR& s) const {
        unsigned int n = Length(), m = s.Length();
        unsigned int k = n < m ? n : m;
        // The order is by raw UTF-16 unit, not by language rules: "Z" (0x5A) sorts before "a"
        // (0x61). When one string is a prefix of the other, the shorter comes first, as "ab"
        // before "abc".
        for (unsigned int i = 0; i < k; ++i) {
            if (m_str[i] != s.m_str[i]) return m_str[i] < s.m_str[i];
        }
        return n < m;
    }
};

// Adds no data members or virtual functions to VARIANT, so its address can be passed where a
// VARIANT* is expected. The tag vt must match the union member in use, because Clear decides by
// the tag what to free.
class CComVariant : public tagVARIANT {
public:
    CComVariant() noexcept { ::VariantInit(this); }
    ~CComVariant() { Clear(); }

    // VariantInit must come first: VariantCopy clears its destination, and an uninitialised tag
    // could make it free garbage.
    CComVariant(const VARIANT& src) { ::VariantInit(this); InternalCopy(&src); }
    CComVariant(const CComVariant& src) { ::VariantInit(this); InternalCopy(&src); }
    CComVariant(LPCOLESTR s) { ::VariantInit(this); vt = VT_BSTR; bstrVal = ::SysAllocString(s); }
    CComVariant(LPCSTR s) { ::VariantInit(this); vt = VT_BSTR; bstrVal = detail::AnsiToBstr(s); }
    CComVariant(const CComBSTR& s) { ::VariantInit(this); vt = VT_BSTR; bstrVal = s.Copy(); }
    // VARIANT_TRUE is -1, not 1, so the bool is mapped rather than stored directly.
    CComVariant(bool b) { ::VariantInit(this); vt = VT_BOOL; boolVal = b ? VARIANT_TRUE : VARIANT_FALSE; }
    CComVariant(int n, VARTYPE t = VT_I4) { ::VariantInit(this); vt = t; intVal = n; }
    CComVariant(long n, VARTYPE t = VT_I4) { ::VariantInit(this); vt = t; lVal = n; }
    CComVariant(BYTE n) { ::VariantInit(this); vt = VT_UI1; bVal = n; }
    CComVariant(short n) { ::VariantInit(this); vt = VT_I2; iVal = n; }
    CComVariant(unsigned short n) { ::VariantInit(this); vt = VT_UI2; uiVal = n; }
    CComVariant(unsigned int n, VARTYPE t = VT_UI4) { ::VariantInit(this); vt = t; uintVal = n; }
    CComVariant(unsigned long n) { ::VariantInit(this); vt = VT_UI4; ulVal = n; }
    CComVariant(LONGLONG n) { ::VariantInit(this); vt = VT_I8; llVal = n; }
    CComVariant(ULONGLONG n) { ::VariantInit(this); vt = VT_UI8; ullVal = n; }
    CComVariant(float f) { ::VariantInit(this); vt = VT_R4; fltVal = f; }
    CComVariant(double d, VARTYPE t = VT_R8) { ::VariantInit(this); vt = t; dblVal = d; }
    CComVariant(IDispatch* p) {
        ::VariantInit(this); vt = VT_DISPATCH; pdispVal = p;
        if (p) p->AddRef();
    }
    CComVariant(IUnknown* p) {
        ::VariantInit(this); vt = VT_UNKNOWN; punkVal = p;
        if (p) p->AddRef();
    }

    CComVariant& operator=(const CComVariant& src) {
        if (this != &src) InternalCopy(&src);
        return *this;
    }
    CComVariant& operator=(const VARIANT& src) {
        if (static_cast<VARIANT*>(this) != &src) InternalCopy(&src);
        return *this;
    }
    CComVariant& operator=(LPCOLESTR s) {
        Clear(); vt = VT_BSTR; bstrVal = ::SysAllocString(s);
        return *this;
    }
    CComVariant& operator=(LPCSTR s) {
        Clear(); vt = VT_BSTR; bstrVal = detail::AnsiToBstr(s);
        return *this;
    }
    CComVariant& operator=(bool b) {
        Clear(); vt = VT_BOOL; boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    CComVariant& operator=(int n) { Clear(); vt = VT_I4; intVal = n; return *this; }
    CComVariant& operator=(long n) { Clear(); vt = VT_I4; lVal = n; return *this; }
    CComVariant& operator=(unsigned long n) { Clear(); vt = VT_UI4; ulVal = n; return *this; }
    CComVariant& operator=(double d) { Clear(); vt = VT_R8; dblVal = d; return *this; }
    CComVariant& operator=(IDispatch* p) {
        // AddRef precedes Clear because this variant may hold the last reference to the same
        // object.
        if (p) p->AddRef();
        Clear(); vt = VT_DISPATCH; pdispVal = p;
        return *this;
    }
    CComVariant& operator=(IUnknown* p) {
        if (p) p->AddRef();
        Clear(); vt = VT_UNKNOWN; punkVal = p;
        return *this;
    }

    bool operator==(const VARIANT& v) const {
        if (this == &v) return true;
        if (vt == VT_EMPTY && v.vt == VT_EMPTY) return true;
        if (vt == VT_NULL && v.vt == VT_NULL) return true;
        // Variants of different types are unequal even when their values match: VT_I4 1 differs
        // from VT_R8 1.0. Pairs of VT_NULL are settled earlier, as VarCmp reports them as
        // VARCMP_NULL rather than equal.
        if (vt != v.vt) return false;
        // VARCMP_EQ is 1 while VARCMP_LT is 0, so testing for S_OK or SUCCEEDED would give the
        // wrong answer.
        return ::VarCmp((VARIANT*)this, (VARIANT*)&v, LOCALE_USER_DEFAULT, 0) ==
               static_cast<HRESULT>(VARCMP_EQ);
    }
    bool operator!=(const VARIANT& v) const { return !(*this == v); }

    HRESULT Clear() { return ::VariantClear(this); }
    HRESULT Copy(const VARIANT* src) { return ::VariantCopy(this, const_cast<VARIANT*>(src)); }
    HRESULT Attach(VARIANT* src) {
        if (src == NULL) return E_INVALIDARG;
        HRESULT hr = Clear();
        if (FAILED(hr)) return hr;
        // A bitwise move: a string or interface pointer inside changes owner without a copy or
        // AddRef. Marking src as VT_EMPTY afterwards keeps it from freeing the same value again.
        memcpy(static_cast<VARIANT*>(this), src, sizeof(VARIANT));
        src->vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT Detach(VARIANT* dest) {
        if (dest == NULL) return E_POINTER;
        HRESULT hr = ::VariantClear(dest);
        if (FAILED(hr)) return hr;
        memcpy(dest, static_cast<VARIANT*>(this), sizeof(VARIANT));
        vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* src = NULL) {
        VARIANT* from = const_cast<VARIANT*>(src ? src : static_cast<VARIANT*>(this));
        return ::VariantChangeType(this, from, 0, vtNew);
    }

private:
    void InternalCopy(const VARIANT* src) {
        HRESULT hr = Copy(src);
        // Constructors and assignment operators return no HRESULT, so a failed copy shows up as
        // VT_ERROR with the code in scode.
        if (FAILED(hr)) {
            vt = VT_ERROR;
            scode = hr;
        }
    }
};

}  // namespace ATL

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
using namespace ATL;
#endif
