// The Windows Installer calls the installer makes, behind a seam so that tests can watch the
// transaction calls (which this platform only stubs) and let the rest through.
#pragma once

#include <windows.h>
#include <msi.h>

class IWindowsInstaller {
public:
    virtual ~IWindowsInstaller() {}
    virtual INSTALLUILEVEL SetInternalUI(INSTALLUILEVEL level) = 0;
    virtual INSTALLUI_HANDLERW SetExternalUI(INSTALLUI_HANDLERW handler, DWORD filter, LPVOID context) = 0;
    virtual UINT ConfigureProduct(LPCWSTR productCode, int installLevel, INSTALLSTATE state) = 0;
    virtual UINT InstallProduct(LPCWSTR packagePath, LPCWSTR commandLine) = 0;
    virtual UINT BeginTransaction(LPCWSTR name, DWORD attributes, MSIHANDLE* transaction, HANDLE* ownerEvent) = 0;
    virtual UINT EndTransaction(DWORD state) = 0;
};

// msi.dll from the system folder, its functions bound by ordinal at first use.
IWindowsInstaller& SystemWindowsInstaller();
