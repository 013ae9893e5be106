// Deployment settings of the web-service client, read from "Corvane.ini" beside the library.
#pragma once
#include <windows.h>
#include <string>

struct CorvaneSettings {
    // Host (and port) of the web services; every endpoint is "http://" + host + its path.
    std::string host = "ws.orsena.com";
    // Namespace of all operations and prefix of every SOAP action; ends in a slash.
    std::string nameSpace = "http://tempuri.org/";
    // Access value of the configuration log. Deliberately not built in: only the settings
    // file carries it.
    std::string accessValue;
    // Bound of one exchange. Held under the exchange lock, so a silent server must not hold
    // a client and its queue longer than this.
    DWORD timeoutMs = 30000;
    DWORD retryPauseMs = 1000;  // after a failed try of a request that has a pause
    DWORD queuePauseMs = 2000;  // after each queued request sent successfully
    DWORD maxAnswerBytes = 1024 * 1024;
    // Where the user's proxy setting lives (under HKEY_CURRENT_USER).
    std::string proxyKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
};

// Settings from the [WebService] section of iniPath; a missing file or value keeps the
// default.
CorvaneSettings LoadCorvaneSettings(const std::string& iniPath);

// "Corvane.ini" in the folder of the module that holds this code.
std::string CorvaneSettingsPath();
