// The three exported factories: one process-wide client per endpoint.
#include <new>

#include "CorvaneSettings.h"
#include <afxmt.h>
#include "IMSSoapHelper.h"
#include "SoapHelper.h"

namespace {

CCriticalSection& FactoryLock() {
    static CCriticalSection lock;
    return lock;
}

// Created on the first call and never deleted: the core library keeps the pointers for the
// life of the process.
IMSSoapHelper* ClientFor(IMSSoapHelper*& slot, const char* path) {
    CSingleLock hold(&FactoryLock(), TRUE);
    if (!slot) {
        CorvaneSettings settings = LoadCorvaneSettings(CorvaneSettingsPath());
        std::string endPoint = "http://" + settings.host + path;
        slot = new (std::nothrow) CSoapHelper(endPoint.c_str(), settings);
    }
    return slot;
}

IMSSoapHelper* g_logClient = NULL;
IMSSoapHelper* g_snClient = NULL;
IMSSoapHelper* g_computerInfoClient = NULL;

}  // namespace

CORVANE_API IMSSoapHelper* CreateSoapObject() {
    return ClientFor(g_logClient, "/webservice/CDLogWebService.asmx");
}

CORVANE_API IMSSoapHelper* CreateSoapGetSN() {
    return ClientFor(g_snClient, "/webservice/WebNewCDWebService.asmx");
}

CORVANE_API IMSSoapHelper* CreateSoapGetComputerInfo() {
    return ClientFor(g_computerInfoClient, "/virmo_mgm/UpdateStandardService.asmx");
}
