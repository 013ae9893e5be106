// The library joins the program's resource chain, so its bitmaps are found from the program.
#include <afxwin.h>

static AFX_EXTENSION_MODULE s_controlsModule = {FALSE, NULL, NULL};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(s_controlsModule, hInstance))
      return FALSE;
    new CDynLinkLibrary(s_controlsModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(s_controlsModule);
  }
  return TRUE;
}
