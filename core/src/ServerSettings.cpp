/*
 * Reads the ini file anew at each call and trims every trailing slash, so that "host:80//" becomes
 * "host:80".
 */
#include "ServerSettings.h"
#include "ModulePaths.h"

namespace {
const char kShippedDownloadServer[] = "http://download.orsena.com";
}

CString DownloadServerBase()
{
    char value[1024] = {0};
    GetPrivateProfileStringA("Servers", "Download", kShippedDownloadServer, value, sizeof value,
                             ProgramFolder() + "Server.ini");
    CString base(value);
    base.TrimRight("/");
    return base;
}
