// GetSysParam / SetSysParam: 8-bit texts by key. A key the store does not hold reads as empty.
#include <afx.h>
#include <string>
#include "SysParamStore.h"

namespace {
const char kSection[] = "SysParam";
}

extern "C" __declspec(dllexport) int __cdecl GetSysParam(CString key, CString* value) {
    // Logged before the pointer check, so a call without a place for the value is recorded too.
    dunmore::LogCall(std::string("Get ") + key.GetString());
    if (!value) return 0;
    char text[4096] = {0};
    // A missing key falls back to the empty default and still returns 1; only a null value pointer
    // gives 0.
    GetPrivateProfileStringA(kSection, key.GetString(), "", text, sizeof text, dunmore::StorePath().c_str());
    *value = text;
    return 1;
}

extern "C" __declspec(dllexport) int __cdecl SetSysParam(CString key, CString value) {
    dunmore::LogCall(std::string("Set ") + key.GetString() + "=" + value.GetString());
    // The store path is worked out anew for each call, so a changed DUNMORE_STORE takes effect at
    // once.
    return WritePrivateProfileStringA(kSection, key.GetString(), value.GetString(), dunmore::StorePath().c_str()) ? 1
                                                                                                                 : 0;
}
