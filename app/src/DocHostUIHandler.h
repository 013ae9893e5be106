// CDocHostUIHandler: the host handler every embedded page gets, so that the pages look like
// part of the program: no context menu, no border, no scroll bars (unless allowed), and no
// script error dialog or page message box. CDocHostUIHandlerNoScroll never allows scrolling.
// A COM object: it starts with no reference; whoever keeps it calls AddRef.
#pragma once

#include <windows.h>
#include <mshtmhst.h>

class CDocHostUIHandler : public IDocHostUIHandler2, public IOleCommandTarget {
 public:
  CDocHostUIHandler();
  virtual ~CDocHostUIHandler();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                            IDispatch* pdispReserved) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* pInfo) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override;
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override;
  // IDocHostUIHandler2
  HRESULT STDMETHODCALLTYPE GetOverrideKeyPath(LPOLESTR*, DWORD) override;

  // IOleCommandTarget
  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[],
                                        OLECMDTEXT* pCmdText) override;
  HRESULT STDMETHODCALLTYPE Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                                 VARIANT* pvaOut) override;

 protected:
  ULONG m_cRef;
  BOOL m_bAllowScroll;
};

class CDocHostUIHandlerNoScroll : public CDocHostUIHandler {
 public:
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* pInfo) override;
};
