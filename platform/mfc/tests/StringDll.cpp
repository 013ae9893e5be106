// A DLL that makes, grows and frees CStrings for the cross-module test; loaded at run time so
// that the test can unload it while strings it made are still alive.
#include <afx.h>

extern "C" __declspec(dllexport) void DllAssign(CString* target, const char* text) { *target = text; }

extern "C" __declspec(dllexport) CString* DllNewString(const char* text) { return new CString(text); }

extern "C" __declspec(dllexport) CString* DllNewEmptyString() { return new CString(); }

extern "C" __declspec(dllexport) void DllGrowAndFree(CString* s) {
  *s += CString('x', 5000);
  s->Empty();
}

extern "C" __declspec(dllexport) void DllDelete(CString* s) { delete s; }
