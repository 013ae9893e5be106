// Module-wide basics of the window layer: the resource instance and COM helpers.
#pragma once

#include <windows.h>
#include <atlcomcli.h>

namespace ATL {

// The module whose resources (dialog templates, accelerators, icons) the windows load.
// Programs set it through CAppModule::Init; until then it is the program file.
inline HINSTANCE& _AtlResourceInstanceRef() {
    static HINSTANCE instance = NULL;
    return instance;
}

inline HINSTANCE _AtlGetResourceInstance() {
    HINSTANCE h = _AtlResourceInstanceRef();
    return h ? h : ::GetModuleHandleW(NULL);
}

}  // namespace ATL
