// Values the installer needs from its maker that are not fixed by the installer's own logic.
// They are compiled in: the program runs elevated, so nothing user-writable may change where
// the package comes from or what it must look like. Tests change them through Settings().
#pragma once

#include <string>

#ifndef SUITE_PUBLISHER_THUMBPRINT
#define SUITE_PUBLISHER_THUMBPRINT ""
#endif
#define SUITE_WIDE_TEXT(text) L##text
#define SUITE_WIDE(text) SUITE_WIDE_TEXT(text)

struct SuiteSettings {
    // The maker's download server and the package on it.
    std::wstring packageServer = L"http://download.orsena.com.cn";
    std::wstring packagePath = L"/bellwickr/kelm/download/OrsenaService/3111261804/OrsenaSetup.msi";
    std::wstring downloadFolder = L"c:\\windows\\installer\\";
    std::wstring packageFileName = L"OrsenaSetup.msi";
    // Lower-case hex SHA-256 of the package. When empty, the package must instead carry a
    // valid Authenticode signature by the publisher below.
    std::wstring packageSha256;
    // SHA-1 thumbprint of the maker's code-signing certificate (set when the installer is
    // built: SUITE_PUBLISHER_THUMBPRINT). Empty: no package is trusted by its signature.
    std::wstring publisherThumbprint = SUITE_WIDE(SUITE_PUBLISHER_THUMBPRINT);
    // Host names tried by the connectivity probe (TCP port 80).
    std::wstring portals[4] = {L"www.orsena.com.cn", L"download.orsena.com.cn",
                               L"service.orsena.com.cn", L"support.orsena.com.cn"};
    // How long a suite program may take to answer WM_CLOSE before the installer moves on.
    unsigned siblingCloseTimeoutMs = 5000;
    // How long the installer waits for a suite program it starts and waits for (the backup,
    // the container) before that step counts as failed.
    unsigned suiteProgramWaitMs = 120000;
    // The pause after taking the launch mutex, so that the suite sees it first.
    unsigned launchPauseMs = 600;
    // The operating-system vendor's download server, which offers the Windows Installer 4.5 update
    // for Windows XP.
    std::wstring updateServer = L"http://download.os-vendor.invalid";  // the maker fills it in

    std::wstring PackageUrl() const { return packageServer + packagePath; }
};

SuiteSettings& Settings();
