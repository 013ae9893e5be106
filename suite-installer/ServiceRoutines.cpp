/*
 * Stops and starts the Meskar service and readies the Windows Installer service, through the
 * service control manager. The routines open the manager first, then the service, and give up
 * without a message when either cannot be opened. Only the stop by name reports a result; callers
 * of the others cannot tell failure from success.
 */
#include "FileHandle.h"
#include "SystemRoutines.h"

namespace {

// Closes its handle once, on whatever path a routine leaves by; copying is off because two owners
// would close it twice.
class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE h = NULL) : m_h(h) {}
    ~ServiceHandle() {
        if (m_h) CloseServiceHandle(m_h);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE Get() const { return m_h; }
    explicit operator bool() const { return m_h != NULL; }

private:
    SC_HANDLE m_h;
};

const wchar_t kSuiteService[] = L"Meskar";

}  // namespace

// Also gives 1 for a service that is missing or not running; 0 means that Windows refused the stop
// request. The stop is not awaited, so the service may still be ending on return.
int StopServiceByName(LPCWSTR name) {
    ServiceHandle manager(OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS));
    if (!manager) return 1;
    ServiceHandle service(OpenServiceW(manager.Get(), name, SERVICE_QUERY_STATUS | SERVICE_STOP));
    if (!service) return 1;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service.Get(), &status)) return 1;
    if (status.dwCurrentState != SERVICE_RUNNING && status.dwCurrentState != SERVICE_PAUSED) return 1;
    return ControlService(service.Get(), SERVICE_CONTROL_STOP, &status) ? 1 : 0;
}

void StartMeskarService() {
    ServiceHandle manager(OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS));
    if (!manager) return;
    ServiceHandle service(OpenServiceW(manager.Get(), kSuiteService, SERVICE_START));
    if (service) StartServiceW(service.Get(), 0, NULL);
}

void StopMeskarService() { StopServiceByName(kSuiteService); }

void EnableMsiService() {
    ServiceHandle manager(OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS));
    if (!manager) return;
    ServiceHandle service(OpenServiceW(manager.Get(), L"msiserver",
                                       SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP));
    if (!service) return;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service.Get(), &status)) return;
    // The shell and the tool come from the system folder by full path, never from the search path.
    std::wstring cmd = SystemProgramPath(L"cmd.exe");
    std::wstring sc = SystemProgramPath(L"sc.exe");
    if (cmd.empty() || sc.empty()) return;
    // With more than two quotes after /C, cmd strips the first and the last, so the outer pair is
    // used up and the quoted sc path stays whole. sc needs the blank after "start=".
    std::wstring line = L"\"" + cmd + L"\" /C \"\"" + sc + L"\" config msiserver start= demand\"";
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets a writable, terminated copy.
    std::vector<wchar_t> buf(line.begin(), line.end());
    buf.push_back(0);
    if (CreateProcessW(cmd.c_str(), buf.data(), NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &si, &pi)) {
        // The configuration must be in place before the start below.
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    Sleep(100);
    StartServiceW(service.Get(), 0, NULL);
}
