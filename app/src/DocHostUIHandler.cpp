/*
 * Answers what a hosted browser control asks its container: borders and scroll bars, the context
 * menu, and the commands for script errors and message boxes. It is a COM object that counts its
 * references and deletes itself at the last Release. Many of the UI callbacks just return
 * E_NOTIMPL, while Exec takes the two commands that could otherwise open a dialog and calls
 * ReadScriptErrorDetails for the script error.
 */
#include "DocHostUIHandler.h"

#include <mshtml.h>

namespace {

// The details of the script error, as the page's window event holds them; read and dropped
// so that nothing of the error reaches the user.
void ReadScriptErrorDetails(VARIANT* pvaIn) {
  // Both accepted VARIANT types hold an interface pointer in the same place of the union, so
  // testing punkVal covers VT_DISPATCH too.
  if (!pvaIn || (pvaIn->vt != VT_UNKNOWN && pvaIn->vt != VT_DISPATCH) || !pvaIn->punkVal)
    return;
  IHTMLDocument2* doc = NULL;
  if (FAILED(pvaIn->punkVal->QueryInterface(IID_IHTMLDocument2, (void**)&doc)) || !doc)
    return;
  IHTMLWindow2* window = NULL;
  if (SUCCEEDED(doc->get_parentWindow(&window)) && window) {
    IHTMLEventObj* event = NULL;
    if (SUCCEEDED(window->get_event(&event)) && event) {
      static const wchar_t* kNames[] = {L"errorLine", L"errorCharacter", L"errorCode", L"errorMessage", L"errorUrl"};
      for (const wchar_t* name : kNames) {
        DISPID id = 0;
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        // The properties are looked up by name at run time, as IHTMLEventObj declares no members
        // for them; a name the event does not know is skipped.
        if (FAILED(event->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)))
          continue;
        DISPPARAMS none = {NULL, NULL, 0, 0};
        VARIANT value;
        ::VariantInit(&value);
        // The value may own a string, which the VariantClear below frees in each round.
        event->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, NULL, NULL);
        ::VariantClear(&value);
      }
      event->Release();
    }
    window->Release();
  }
  doc->Release();
}

}  // namespace

// The count starts at 0, so the creator must take a reference before handing the object out; an
// AddRef and Release pair on a fresh object deletes it.
CDocHostUIHandler::CDocHostUIHandler() : m_cRef(0), m_bAllowScroll(FALSE) {}

CDocHostUIHandler::~CDocHostUIHandler() {}

HRESULT CDocHostUIHandler::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv)
    return E_POINTER;
  // COM tells objects apart by their IUnknown pointer, so that request must give the same base
  // each time; the object has two interface bases, and this cast fixes which one.
  if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler || riid == IID_IDocHostUIHandler2)
    *ppv = static_cast<IDocHostUIHandler2*>(this);
  else if (riid == IID_IOleCommandTarget)
    *ppv = static_cast<IOleCommandTarget*>(this);
  else {
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CDocHostUIHandler::AddRef() { return (ULONG)::InterlockedIncrement((LONG*)&m_cRef); }

ULONG CDocHostUIHandler::Release() {
  // Kept in a local because the members are gone after the delete.
  ULONG n = (ULONG)::InterlockedDecrement((LONG*)&m_cRef);
  if (n == 0)
    delete this;
  return n;
}

// S_OK tells the control that the host has dealt with the menu, so its own does not appear.
HRESULT CDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT CDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  if (!pInfo)
    return S_OK;
  // ORed in, so flags already set in the structure survive.
  pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER;
  if (!m_bAllowScroll)
    pInfo->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
  return S_OK;
}

// Does not consult m_bAllowScroll: scroll bars are off whatever it holds.
HRESULT CDocHostUIHandlerNoScroll::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  if (pInfo)
    pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  return S_OK;
}

HRESULT CDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                  IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}
HRESULT CDocHostUIHandler::HideUI() { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::UpdateUI() { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::GetExternal(IDispatch**) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**) { return E_NOTIMPL; }
HRESULT CDocHostUIHandler::GetOverrideKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }

HRESULT CDocHostUIHandler::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*) { return E_NOTIMPL; }

HRESULT CDocHostUIHandler::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD, VARIANT* pvaIn, VARIANT* pvaOut) {
  if (!pguidCmdGroup || !IsEqualGUID(*pguidCmdGroup, CGID_DocHostCommandHandler))
    return OLECMDERR_E_UNKNOWNGROUP;
  if (nCmdID == OLECMDID_SHOWSCRIPTERROR) {
    ReadScriptErrorDetails(pvaIn);
    if (pvaOut) {
      // The page's scripts keep running.
      pvaOut->vt = VT_BOOL;
      // An Automation boolean is true as -1 (VARIANT_TRUE), not as the Windows TRUE, which is 1.
      pvaOut->boolVal = VARIANT_TRUE;
    }
    return S_OK;
  }
  // S_OK marks the message as handled, so the control shows no box of its own.
  if (nCmdID == OLECMDID_SHOWMESSAGE)
    return S_OK;
  return OLECMDERR_E_NOTSUPPORTED;
}
