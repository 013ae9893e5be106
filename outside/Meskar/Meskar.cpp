// Stand-in for the suite's Windows service "Meskar" (the program of the same name): run by the
// service manager it records its start and stop; started by hand it acts as the suite's
// other programs do.
#include <StandInLog.h>

namespace {

SERVICE_STATUS_HANDLE g_status = NULL;
HANDLE g_stop = NULL;

void Report(DWORD state) {
    SERVICE_STATUS s = {};
    s.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    s.dwCurrentState = state;
    s.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(g_status, &s);
}

DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID) {
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stop);
    }
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
    g_status = RegisterServiceCtrlHandlerExW(L"Meskar", &Control, NULL);
    if (g_status == NULL) return;
    g_stop = CreateEventW(NULL, TRUE, FALSE, NULL);
    StandInRecord(L"service start");
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, 120000);  // a stand-in never outlives its tests by much
    StandInRecord(L"service stop");
    Report(SERVICE_STOPPED);
}

}  // namespace

int wmain() {
    SERVICE_TABLE_ENTRYW table[] = {{(LPWSTR)L"Meskar", &ServiceMain}, {NULL, NULL}};
    if (StartServiceCtrlDispatcherW(table)) return 0;
    std::wstring args = StandInArguments();
    StandInRecord(args);
    if (args.find(L"/standin-stay") != std::wstring::npos) Sleep(60000);
    return 0;
}
