#include "SetupController.h"

#include "SystemRoutines.h"

namespace {

CSetupController* g_current = NULL;

class SystemHost : public ISetupHost {
public:
    int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) override {
        return MessageBoxExW(owner, text, caption, style, language);
    }
    void EndProcess(UINT code) override { ExitProcess(code); }
};

class NullView : public ISetupView {
public:
    void ShowPage(int) override {}
    void SetStatusText(LPCWSTR) override {}
    void SetProgressPos(double) override {}
    void SetPercentText(LPCWSTR) override {}
};

}  // namespace

ISetupHost& SystemSetupHost() {
    static SystemHost host;
    return host;
}

ISetupView& NoSetupView() {
    static NullView view;
    return view;
}

CSetupController::CSetupController()
    : m_view(&NoSetupView()), m_host(&SystemSetupHost()), m_msi(&SystemWindowsInstaller()) {
    g_current = this;
}

CSetupController::~CSetupController() {
    if (g_current == this) g_current = NULL;
}

CSetupController* CSetupController::Current() { return g_current; }

void CSetupController::Init(HWND window) {
    m_window = window;
    std::wstring dir;
    if (ReadRegistryString(L"HKEY_CURRENT_USER", L"Software\\Orsena\\OrsenaHome", L"InstallDir", dir)) {
        m_folder = dir;
        return;
    }
    std::wstring base = GetEnvironmentText(L"PROGRAMFILES(x86)");
    if (base.empty()) base = GetEnvironmentText(L"PROGRAMFILES");
    m_folder = base + L"\\Orsena";
}

int CSetupController::SetupPage(int page) {
    if (m_window == NULL) return 0;
    m_view->ShowPage(page);
    return 1;
}
