// A DLL that joins the resource chain the way the skinned-control library does, and that
// creates a window object of its own for the program to find.
#include <afxwin.h>

static AFX_EXTENSION_MODULE s_module = {FALSE, NULL, NULL};

namespace {

class CDllChild : public CWnd {
 public:
  LRESULT OnAsk(WPARAM wParam, LPARAM) { return (LRESULT)(wParam * 11); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDllChild, CWnd)
  ON_MESSAGE(WM_APP + 7, &CDllChild::OnAsk)
END_MESSAGE_MAP()

}  // namespace

extern "C" __declspec(dllexport) CWnd* ResDllCreateChild(HWND hParent) {
  CDllChild* pChild = new CDllChild();
  if (!pChild->Create(NULL, "dll child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(hParent), 77)) {
    delete pChild;
    return NULL;
  }
  return pChild;
}

extern "C" __declspec(dllexport) CWnd* ResDllFromHandle(HWND hWnd) { return CWnd::FromHandlePermanent(hWnd); }

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(s_module, hInstance))
      return FALSE;
    new CDynLinkLibrary(s_module);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(s_module);
  }
  return TRUE;
}
