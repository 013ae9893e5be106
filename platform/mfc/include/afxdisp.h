// afxdisp.h: automation helpers of our MFC-style layer: OLE start-up, a dispatch driver, and
// event-sink maps through which hosted controls report events to the dialog that holds them.
#pragma once

#include "afxwin.h"

#include <ole2.h>
#include <oleauto.h>

#include <tuple>
#include <type_traits>
#include <utility>

// Starts OLE on the calling thread (once); FALSE when it cannot be started.
BOOL AFXAPI AfxOleInit();

// Calls into an IDispatch by dispatch id (the wrappers of automation objects derive from it).
class COleDispatchDriver {
 public:
  COleDispatchDriver() {}
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
  virtual ~COleDispatchDriver() { ReleaseDispatch(); }
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE) {
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
  }
  LPDISPATCH DetachDispatch() {
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = NULL;
    return p;
  }
  void ReleaseDispatch() {
    if (m_lpDispatch && m_bAutoRelease)
      m_lpDispatch->Release();
    m_lpDispatch = NULL;
  }
  BOOL CreateDispatch(REFCLSID clsid);
  // As CWnd::InvokeHelper: a failed call leaves pvRet untouched.
  void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

  LPDISPATCH m_lpDispatch = NULL;
  BOOL m_bAutoRelease = TRUE;

 private:
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
};

// Shared by CWnd::InvokeHelper and COleDispatchDriver.
void AFXAPI AfxInvokeDispatch(IUnknown* pUnk, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                              const BYTE* pbParamInfo, va_list args);

// ---------------------------------------------------------------------------------------------
// Event-sink maps.
//
//   DECLARE_EVENTSINK_MAP()                       in the class
//   BEGIN_EVENTSINK_MAP(CMyDlg, CDialog)
//     ON_EVENT(CMyDlg, 1037, 250, &CMyDlg::OnBeforeNavigate2, VTS_DISPATCH VTS_PVARIANT ...)
//   END_EVENTSINK_MAP()
//
// A hosted control (or its stand-in) reports an event with AfxFireControlEvent(site window,
// dispid, arguments); the handler of the site's parent that matches the control id and dispid
// is called with the arguments converted to its parameter types: LPDISPATCH, IUnknown*,
// VARIANT*, const VARIANT&, BOOL*, VARIANT_BOOL*, long, short, BOOL, LPCTSTR and double.

struct AFX_EVENTSINKMAP_ENTRY {
  UINT nCtrlID;
  DISPID dispid;
  AFX_EVENT_INVOKER pfnInvoke;
  void* pfn;  // the handler, kept by the invoker
};


namespace afx_detail {

// Arguments arrive last first in DISPPARAMS.
inline VARIANTARG* EventArg(DISPPARAMS* p, UINT i) { return &p->rgvarg[p->cArgs - 1 - i]; }

inline VARIANT* Deref(VARIANTARG* v) { return (v->vt == (VT_VARIANT | VT_BYREF)) ? v->pvarVal : v; }

template <typename T>
struct EventArgOf;
template <>
struct EventArgOf<LPDISPATCH> {
  static LPDISPATCH Get(VARIANTARG* v) { v = Deref(v); return v->vt == VT_DISPATCH ? v->pdispVal : NULL; }
};
template <>
struct EventArgOf<IUnknown*> {
  static IUnknown* Get(VARIANTARG* v) { v = Deref(v); return (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) ? v->punkVal : NULL; }
};
template <>
struct EventArgOf<VARIANT*> {
  static VARIANT* Get(VARIANTARG* v) { return Deref(v); }
};
template <>
struct EventArgOf<const VARIANT&> {
  static const VARIANT& Get(VARIANTARG* v) { return *Deref(v); }
};
template <>
struct EventArgOf<VARIANT_BOOL*> {
  static VARIANT_BOOL* Get(VARIANTARG* v) { return v->vt == (VT_BOOL | VT_BYREF) ? v->pboolVal : NULL; }
};
template <>
struct EventArgOf<long> {
  static long Get(VARIANTARG* v) { VARIANT t; VariantInit(&t); VariantChangeType(&t, Deref(v), 0, VT_I4); return t.lVal; }
};
template <>
struct EventArgOf<short> {
  static short Get(VARIANTARG* v) { VARIANT t; VariantInit(&t); VariantChangeType(&t, Deref(v), 0, VT_I2); return t.iVal; }
};
template <>
struct EventArgOf<double> {
  static double Get(VARIANTARG* v) { VARIANT t; VariantInit(&t); VariantChangeType(&t, Deref(v), 0, VT_R8); return t.dblVal; }
};
// BOOL is int: a by-value BOOL and a long share one representation of the VARIANT.
template <>
struct EventArgOf<int> {
  static int Get(VARIANTARG* v) { VARIANT t; VariantInit(&t); VariantChangeType(&t, Deref(v), 0, VT_I4); return (int)t.lVal; }
};

// BOOL* parameters see a VARIANT_BOOL by reference: copied in, and back out after the call.
struct BoolOut {
  VARIANT_BOOL* pTarget = NULL;
  BOOL value = FALSE;
  ~BoolOut() { if (pTarget) *pTarget = value ? VARIANT_TRUE : VARIANT_FALSE; }
};

template <typename T>
struct ArgHolder {
  T value;
  explicit ArgHolder(VARIANTARG* v) : value(EventArgOf<T>::Get(v)) {}
  T Get() { return value; }
};
template <>
struct ArgHolder<BOOL*> {
  BoolOut out;
  explicit ArgHolder(VARIANTARG* v) {
    if (v->vt == (VT_BOOL | VT_BYREF) && v->pboolVal) {
      out.pTarget = v->pboolVal;
      out.value = *v->pboolVal != VARIANT_FALSE;
    }
  }
  BOOL* Get() { return &out.value; }
};
template <>
struct ArgHolder<LPCTSTR> {
  CString text;
  explicit ArgHolder(VARIANTARG* v) {
    VARIANT t;
    VariantInit(&t);
    if (SUCCEEDED(VariantChangeType(&t, Deref(v), 0, VT_BSTR)))
      text = t.bstrVal;
    VariantClear(&t);
  }
  LPCTSTR Get() { return text; }
};

template <typename C, typename R, typename... A, size_t... I>
BOOL InvokeEventImpl(C* pThis, R (C::*pfn)(A...), DISPPARAMS* p, std::index_sequence<I...>) {
  std::tuple<ArgHolder<A>...> holders(ArgHolder<A>(EventArg(p, (UINT)I))...);
  if constexpr (std::is_void_v<R>) {
    (pThis->*pfn)(std::get<I>(holders).Get()...);
    return TRUE;
  } else {
    return (BOOL)(pThis->*pfn)(std::get<I>(holders).Get()...);
  }
}

template <typename C, typename R, typename... A>
struct EventInvoker {
  typedef R (C::*Fn)(A...);
  static BOOL Invoke(CCmdTarget* pTarget, void* pfnStorage, DISPPARAMS* p) {
    if (!p || p->cArgs < sizeof...(A))
      return FALSE;
    C* pThis = dynamic_cast<C*>(pTarget);
    if (!pThis)
      return FALSE;
    return InvokeEventImpl(pThis, *(Fn*)pfnStorage, p, std::index_sequence_for<A...>());
  }
};

template <typename C, typename R, typename... A>
AFX_EVENT_INVOKER MakeEventInvoker(R (C::*)(A...)) {
  return &EventInvoker<C, R, A...>::Invoke;
}

template <typename F>
void* StoreEventHandler(F pfn) {
  // One copy per handler, alive for the process (the maps are static tables).
  return new F(pfn);
}

}  // namespace afx_detail

#define DECLARE_EVENTSINK_MAP()                                     \
 public:                                                            \
  static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();      \
  virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;          \
 private:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                          \
  const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  const AFX_EVENTSINKMAP* PASCAL theClass::GetThisEventSinkMap() {                         \
    typedef baseClass TheBaseClass;                                                        \
    static const AFX_EVENTSINKMAP_ENTRY _entries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                     \
    {(UINT)(id), (DISPID)(dispid), ::afx_detail::MakeEventInvoker(pfnHandler),    \
     ::afx_detail::StoreEventHandler(pfnHandler)},

#define END_EVENTSINK_MAP()                                                              \
    {0, 0, NULL, NULL}};                                                                 \
    static const AFX_EVENTSINKMAP map = {&::afx_detail::BaseEventSinkMap<TheBaseClass>, \
                                         &_entries[0]};                                  \
    return &map;                                                                         \
  }

namespace afx_detail {
// The base's map when it has one, else none.
template <typename B, typename = void>
struct BaseSink {
  static const AFX_EVENTSINKMAP* Get() { return NULL; }
};
template <typename B>
struct BaseSink<B, std::void_t<decltype(&B::GetThisEventSinkMap)>> {
  static const AFX_EVENTSINKMAP* Get() { return B::GetThisEventSinkMap(); }
};
template <typename B>
const AFX_EVENTSINKMAP* PASCAL BaseEventSinkMap() {
  return BaseSink<B>::Get();
}
}  // namespace afx_detail

// Reports an event of the control behind hWndSite to the event-sink map of the site's parent
// window. Returns TRUE when a handler took it.
BOOL AFXAPI AfxFireControlEvent(HWND hWndSite, DISPID dispid, DISPPARAMS* pParams);
