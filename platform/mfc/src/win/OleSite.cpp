// Sites of hosted ActiveX controls and calls into them through IDispatch.
#include "AfxState.h"

#include <afxdisp.h>

#include <stdarg.h>

namespace {

// Hosts a control in a plain child window, the site, and turns typed C++ calls into IDispatch
// calls on it. AfxCreateOleControlSite makes the window, gets the object from a registered factory
// or from COM, and stores its pointer under this window property, which owns one reference until
// WM_NCDESTROY. The CWnd members look the pointer up by handle, the COleDispatchDriver members use
// their own m_lpDispatch, and both go through AfxInvokeDispatch, which packs arguments, calls
// Invoke and converts the result. Events travel the other way, from AfxFireControlEvent to the
// parent's event sink map.
const char kControlProp[] = "AfxOleControl";

// The class ID becomes its braced text form, which gives the factory map an ordered key.
// Registration and lookup both have to go through here to match.
std::string KeyOf(REFCLSID clsid) {
  WCHAR wide[64] = {0};
  StringFromGUID2(clsid, wide, 64);
  char narrow[64] = {0};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
  return narrow;
}

LRESULT CALLBACK SiteWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets, so the property's reference is given up
    // here. Removing the property first keeps a lookup during Release from finding the dying
    // control.
    IUnknown* pUnk = (IUnknown*)::RemovePropA(hWnd, kControlProp);
    if (pUnk)
      pUnk->Release();
  }
  return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

BOOL RegisterSiteClass() {
  WNDCLASSA wc = {};
  HINSTANCE hInst = ::GetModuleHandle(NULL);
  if (::GetClassInfoA(hInst, AFX_OLE_SITE_CLASS, &wc))
    return TRUE;
  wc.lpfnWndProc = SiteWndProc;
  wc.hInstance = hInst;
  wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = AFX_OLE_SITE_CLASS;
  // Another thread may register the class between the query above and this call, and that counts
  // as success too.
  return ::RegisterClassA(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

IUnknown* CreateControlObject(HWND hSite, REFCLSID clsid) {
  AFX_OLE_CONTROL_FACTORY pfnFactory = NULL;
  {
    // The lock covers just the lookup. The factory runs after it is released, so creating a
    // control does not hold up other users of the shared state.
    AfxStateLock state;
    auto it = state->controlFactories.find(KeyOf(clsid));
    if (it != state->controlFactories.end())
      pfnFactory = it->second;
  }
  if (pfnFactory)
    return pfnFactory(hSite, clsid);
  // The system's web browser needs an engine and in-place activation that we do not offer:
  // only a registered stand-in provides it.
  static const CLSID kWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
  if (IsEqualCLSID(clsid, kWebBrowser))
    return NULL;
  IUnknown* pUnk = NULL;
  HRESULT hr = ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pUnk);
  if (hr == CO_E_NOTINITIALIZED) {
    // The program hosts controls without having started COM on this thread.
    ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    // One retry after starting COM; any other error, or a second failure, ends in NULL.
    hr = ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pUnk);
  }
  return SUCCEEDED(hr) ? pUnk : NULL;
}

BSTR ToBstr(LPCSTR text) { return CString(text).AllocSysString(); }

// Converts the result into the caller's variable of the type vtRet names.
void StoreResult(VARIANT& v, VARTYPE vtRet, void* pvRet) {
  if (!pvRet || vtRet == VT_EMPTY)
    return;
  if (vtRet == VT_VARIANT) {
    ::VariantCopy((VARIANT*)pvRet, &v);
    return;
  }
  // The result is converted in place: a control that returns a VT_I2 of 7 to a caller asking for
  // VT_I4 stores the long 7. If conversion fails, the caller's variable stays as it was.
  if (v.vt != vtRet && FAILED(::VariantChangeType(&v, &v, 0, vtRet)))
    return;
  switch (vtRet) {
    // For VT_BSTR the caller passes a CString, not a BSTR, and it receives a copy of the text.
    case VT_BSTR: *(CString*)pvRet = v.bstrVal; break;
    case VT_I2: *(short*)pvRet = v.iVal; break;
    case VT_I4: *(long*)pvRet = v.lVal; break;
    case VT_UI1: *(BYTE*)pvRet = v.bVal; break;
    case VT_UI4: *(ULONG*)pvRet = v.ulVal; break;
    case VT_R4: *(float*)pvRet = v.fltVal; break;
    case VT_R8: *(double*)pvRet = v.dblVal; break;
    // A BOOL is wider than a VARIANT_BOOL, and VARIANT_TRUE is -1, so the comparison writes a
    // plain 1 or 0.
    case VT_BOOL: *(BOOL*)pvRet = v.boolVal != VARIANT_FALSE; break;
    // The caller gets a reference of its own, since clearing the result variant releases the one
    // it holds.
    case VT_DISPATCH: *(IDispatch**)pvRet = v.pdispVal; if (v.pdispVal) v.pdispVal->AddRef(); break;
    case VT_UNKNOWN: *(IUnknown**)pvRet = v.punkVal; if (v.punkVal) v.punkVal->AddRef(); break;
    default: break;
  }
}

// Builds the arguments from the VTS_ description and the variable arguments, last first.
std::vector<VARIANT> BuildArgs(const BYTE* pbParamInfo, va_list args) {
  std::vector<VARIANT> forward;
  // A zero byte ends the description, and a NULL description means no arguments. Each type byte
  // has to match what the caller passed, because va_arg cannot check it.
  for (const BYTE* p = pbParamInfo; p && *p; ++p) {
    VARIANT v;
    ::VariantInit(&v);
    switch (*p) {
      // Small integers arrive promoted to int, and float arrives as double, so they are read in
      // the wide type and narrowed.
      case VT_I2: v.vt = VT_I2; v.iVal = (short)va_arg(args, int); break;
      case VT_I4: v.vt = VT_I4; v.lVal = va_arg(args, long); break;
      case VT_UI1: v.vt = VT_UI1; v.bVal = (BYTE)va_arg(args, int); break;
      case VT_UI4: v.vt = VT_UI4; v.ulVal = va_arg(args, ULONG); break;
      case VT_R4: v.vt = VT_R4; v.fltVal = (float)va_arg(args, double); break;
      case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(args, double); break;
      // Automation expects VARIANT_TRUE, which is -1, so a BOOL of 1 cannot be copied over
      // directly.
      case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
      // The new string belongs to the variant and is freed when AfxInvokeDispatch clears the
      // arguments.
      case VT_BSTR: v.vt = VT_BSTR; v.bstrVal = ToBstr(va_arg(args, LPCSTR)); break;
      case VT_DISPATCH: v.vt = VT_DISPATCH; v.pdispVal = va_arg(args, IDispatch*); if (v.pdispVal) v.pdispVal->AddRef(); break;
      case VT_UNKNOWN: v.vt = VT_UNKNOWN; v.punkVal = va_arg(args, IUnknown*); if (v.punkVal) v.punkVal->AddRef(); break;
      case VT_VARIANT: ::VariantCopy(&v, const_cast<VARIANT*>(va_arg(args, const VARIANT*))); break;
      // By-reference arguments are marked with 0x40 in the parameter description.
      case VT_VARIANT | 0x40: v.vt = VT_VARIANT | VT_BYREF; v.pvarVal = va_arg(args, VARIANT*); break;
      case VT_I4 | 0x40: v.vt = VT_I4 | VT_BYREF; v.plVal = va_arg(args, long*); break;
      case VT_BSTR | 0x40: v.vt = VT_BSTR | VT_BYREF; v.pbstrVal = va_arg(args, BSTR*); break;
      case VT_BOOL | 0x40: v.vt = VT_BOOL | VT_BYREF; v.pboolVal = va_arg(args, VARIANT_BOOL*); break;
      default: break;
    }
    forward.push_back(v);
  }
  // DISPPARAMS wants the last argument first: a call with 1, 2, 3 is passed on as 3, 2, 1.
  return std::vector<VARIANT>(forward.rbegin(), forward.rend());
}

}  // namespace

void AFXAPI AfxInvokeDispatch(IUnknown* pUnk, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                              const BYTE* pbParamInfo, va_list args) {
  IDispatch* pDisp = NULL;
  // A site without a control gives NULL here. The call then does nothing and leaves pvRet
  // untouched. On success the query adds a reference, which is released at the end.
  if (!pUnk || FAILED(pUnk->QueryInterface(IID_IDispatch, (void**)&pDisp)) || !pDisp)
    return;
  std::vector<VARIANT> argv = BuildArgs(pbParamInfo, args);
  DISPPARAMS params = {argv.empty() ? NULL : argv.data(), NULL, (UINT)argv.size(), 0};
  DISPID named = DISPID_PROPERTYPUT;
  // A property put must name its new value with DISPID_PROPERTYPUT. The one named argument is
  // element 0, which is the value because the arguments were reversed; an index passed before it
  // stays unnamed.
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT result;
  ::VariantInit(&result);
  HRESULT hr = pDisp->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                             vtRet == VT_EMPTY ? NULL : &result, NULL, NULL);
  // A failed call is not reported to the caller; its variable just keeps its old content.
  if (SUCCEEDED(hr))
    StoreResult(result, vtRet, pvRet);
  ::VariantClear(&result);
  for (VARIANT& v : argv) {
    // By-reference arguments point at the caller's variables, which stay the caller's to free.
    if (!(v.vt & VT_BYREF))
      ::VariantClear(&v);
  }
  pDisp->Release();
}

void AFXAPI AfxRegisterOleControlFactory(REFCLSID clsid, AFX_OLE_CONTROL_FACTORY pfnFactory) {
  AfxStateLock state;
  // A NULL factory removes the registration, and a second one for the same class replaces the
  // first.
  if (pfnFactory)
    state->controlFactories[KeyOf(clsid)] = pfnFactory;
  else
    state->controlFactories.erase(KeyOf(clsid));
}

HWND AFXAPI AfxCreateOleControlSite(REFCLSID clsid, HWND hWndParent, UINT nID, DWORD dwStyle,
                                    DWORD dwExStyle, const RECT& rect, LPCTSTR lpszWindowName) {
  if (!RegisterSiteClass())
    return NULL;
  // The site is forced to be a child whatever style is passed, since the control's ID goes in the
  // menu parameter and events are sent to the parent.
  HWND hSite = ::CreateWindowExA(dwExStyle, AFX_OLE_SITE_CLASS, lpszWindowName ? lpszWindowName : "",
                                 (dwStyle | WS_CHILD) & ~(WS_POPUP), rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, hWndParent,
                                 (HMENU)(UINT_PTR)nID, ::GetModuleHandle(NULL), NULL);
  if (!hSite)
    return NULL;
  IUnknown* pUnk = CreateControlObject(hSite, clsid);
  // The reference from creation passes to the property. While a factory runs the property is not
  // set yet, so AfxGetOleControl still returns NULL for this site. If no control was made, the
  // empty site is returned all the same.
  if (pUnk)
    ::SetPropA(hSite, kControlProp, (HANDLE)pUnk);
  return hSite;
}

IUnknown* AFXAPI AfxGetOleControl(HWND hWndSite) {
  // The pointer is borrowed from the site: a caller who keeps it beyond the window's life needs an
  // AddRef.
  return hWndSite ? (IUnknown*)::GetPropA(hWndSite, kControlProp) : NULL;
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  HWND hSite = AfxCreateOleControlSite(clsid, pParentWnd->GetSafeHwnd(), nID, dwStyle, 0, rect, pszWindowName);
  // Subclassing keeps SiteWndProc as the procedure called by default, so it still gets
  // WM_NCDESTROY and releases the control.
  return hSite && SubclassWindow(hSite);
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  CLSID clsid;
  BSTR name = ToBstr(pszClass);
  // A leading brace marks a class ID in text form; anything else is looked up as a ProgID.
  HRESULT hr = name[0] == L'{' ? ::CLSIDFromString(name, &clsid) : ::CLSIDFromProgID(name, &clsid);
  ::SysFreeString(name);
  if (FAILED(hr))
    return FALSE;
  return CreateControl(clsid, pszWindowName, dwStyle, rect, pParentWnd, nID);
}

IUnknown* CWnd::GetControlUnknown() { return AfxGetOleControl(m_hWnd); }

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  AfxInvokeDispatch(AfxGetOleControl(m_hWnd), dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
  va_end(args);
}

void AFX_CDECL CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  // A description of one argument, closed by the zero that BuildArgs stops at.
  BYTE info[2] = {(BYTE)vtProp, 0};
  va_list args;
  va_start(args, vtProp);
  AfxInvokeDispatch(AfxGetOleControl(m_hWnd), dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, info, args);
  va_end(args);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  va_list none;
  // A getter passes no arguments. With a NULL description BuildArgs does not read this list, which
  // is there to fill the parameter.
  memset(&none, 0, sizeof none);
  AfxInvokeDispatch(AfxGetOleControl(m_hWnd), dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, NULL, none);
}

BOOL AFXAPI AfxFireControlEvent(HWND hWndSite, DISPID dispid, DISPPARAMS* pParams) {
  // Events need a parent with a permanent object, as a temporary wrapper is a plain CWnd without
  // the program's sink map.
  CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(hWndSite));
  if (!pParent)
    return FALSE;
  UINT nID = (UINT)::GetDlgCtrlID(hWndSite);
  // The search goes from the parent's own map to its base maps and stops at the first entry
  // matching both control ID and event, so a derived entry hides a base one. An entry without
  // pfnInvoke ends each table.
  for (const AFX_EVENTSINKMAP* pMap = pParent->GetEventSinkMap(); pMap;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_EVENTSINKMAP_ENTRY* e = pMap->lpEntries; e->pfnInvoke; ++e) {
      if (e->nCtrlID == nID && e->dispid == dispid)
        return e->pfnInvoke(pParent, e->pfn, pParams);
    }
  }
  return FALSE;
}

BOOL AFXAPI AfxOleInit() {
  HRESULT hr = ::OleInitialize(NULL);
  // RPC_E_CHANGED_MODE means COM already runs on this thread in another threading mode, which is
  // accepted here.
  return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid) {
  LPDISPATCH pDisp = NULL;
  if (FAILED(::CoCreateInstance(clsid, NULL, CLSCTX_ALL, IID_IDispatch, (void**)&pDisp)))
    return FALSE;
  // TRUE hands the reference from creation to the driver, which releases it later.
  AttachDispatch(pDisp, TRUE);
  return TRUE;
}

void AFX_CDECL COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                                const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  AfxInvokeDispatch(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
  va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  va_list none;
  memset(&none, 0, sizeof none);
  AfxInvokeDispatch(m_lpDispatch, dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, NULL, none);
}

void AFX_CDECL COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  BYTE info[2] = {(BYTE)vtProp, 0};
  va_list args;
  va_start(args, vtProp);
  AfxInvokeDispatch(m_lpDispatch, dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, info, args);
  va_end(args);
}
