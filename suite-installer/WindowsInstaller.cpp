/*
 * Reaches the Windows Installer through function pointers looked up by ordinal at run time. Each
 * wrapper gets its pointer from Bind, which loads the library on first need, and returns a
 * fallback value when there is none. Callers share one object, so they share one loaded library.
 */
#include "WindowsInstaller.h"

#include "SystemRoutines.h"

namespace {

// GetProcAddress returns an untyped pointer, so parameters and calling convention here must match
// the real functions exactly; a mismatch would damage the call.
typedef INSTALLUILEVEL(WINAPI* SetInternalUIFn)(INSTALLUILEVEL, HWND*);
typedef INSTALLUI_HANDLERW(WINAPI* SetExternalUIFn)(INSTALLUI_HANDLERW, DWORD, LPVOID);
typedef UINT(WINAPI* ConfigureProductFn)(LPCWSTR, int, INSTALLSTATE);
typedef UINT(WINAPI* InstallProductFn)(LPCWSTR, LPCWSTR);
typedef UINT(WINAPI* BeginTransactionFn)(LPCWSTR, DWORD, MSIHANDLE*, HANDLE*);
typedef UINT(WINAPI* EndTransactionFn)(DWORD);

class MsiLibrary : public IWindowsInstaller {
public:
    INSTALLUILEVEL SetInternalUI(INSTALLUILEVEL level) override {
        SetInternalUIFn f = (SetInternalUIFn)Bind(141);
        // INSTALLUILEVEL_NOCHANGE stands for a failed lookup; the UINT calls report
        // ERROR_PROC_NOT_FOUND instead.
        return f ? f(level, NULL) : INSTALLUILEVEL_NOCHANGE;
    }
    INSTALLUI_HANDLERW SetExternalUI(INSTALLUI_HANDLERW handler, DWORD filter, LPVOID context) override {
        SetExternalUIFn f = (SetExternalUIFn)Bind(137);
        return f ? f(handler, filter, context) : NULL;
    }
    UINT ConfigureProduct(LPCWSTR productCode, int installLevel, INSTALLSTATE state) override {
        ConfigureProductFn f = (ConfigureProductFn)Bind(16);
        return f ? f(productCode, installLevel, state) : ERROR_PROC_NOT_FOUND;
    }
    UINT InstallProduct(LPCWSTR packagePath, LPCWSTR commandLine) override {
        InstallProductFn f = (InstallProductFn)Bind(88);
        return f ? f(packagePath, commandLine) : ERROR_PROC_NOT_FOUND;
    }
    UINT BeginTransaction(LPCWSTR name, DWORD attributes, MSIHANDLE* transaction, HANDLE* ownerEvent) override {
        BeginTransactionFn f = (BeginTransactionFn)Bind(285);
        return f ? f(name, attributes, transaction, ownerEvent) : ERROR_PROC_NOT_FOUND;
    }
    UINT EndTransaction(DWORD state) override {
        EndTransactionFn f = (EndTransactionFn)Bind(286);
        return f ? f(state) : ERROR_PROC_NOT_FOUND;
    }

private:
    HMODULE m_msi = NULL;

    // After a failed load m_msi stays NULL, so the next call tries again. Once loaded, the library
    // is kept and only the address is looked up each time.
    FARPROC Bind(WORD ordinal) {
        if (m_msi == NULL) {
            // By full path: the installer runs elevated and must not pick up a planted copy.
            std::wstring path = SystemProgramPath(L"msi.dll");
            if (!path.empty()) m_msi = LoadLibraryW(path.c_str());
        }
        return m_msi ? GetProcAddress(m_msi, MAKEINTRESOURCEA(ordinal)) : NULL;
    }
};

}  // namespace

IWindowsInstaller& SystemWindowsInstaller() {
    static MsiLibrary library;
    return library;
}
