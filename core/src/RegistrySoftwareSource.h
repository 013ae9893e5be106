// Installed programs from the uninstall keys of the registry.
#pragma once
#include "MachineSource.h"

#define UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"

class CRegistrySoftwareSource : public ISoftwareSource {
public:
    BOOL ListUninstallEntries(BOOL view64, std::vector<UNINSTALLENTRY>& entries);
};
