/*
 * Builds server addresses from a setting, or from the built-in table when the setting is missing
 * or blank. ServerUrl and PostFormToServer both go through ServerBase, which reads the INI file
 * again at each call and keeps the cleaning of the value in one place.
 */
#include "ServerAddresses.h"

#include "ServerIni.h"
#include "SharedHelpers.h"

namespace {

// The table is indexed by MakerServer, so its rows must keep the order of the enum.
struct Server {
  const char* key;
  const char* shipped;
};

// In the shipped configuration the update server and the web-service host are one server.
const Server kServers[SERVER_COUNT] = {
    {"Download", "http://download.orsena.com"},
    {"WebService", "http://ws.orsena.com"},
    {"Update", "http://ws.orsena.com"},
    {"Support", "http://support.orsena.com"},
    {"Shop", "http://shop.orsena.com"},
};

}  // namespace

const char* ServerKey(MakerServer server) { return server < SERVER_COUNT ? kServers[server].key : ""; }

const char* ShippedServerBase(MakerServer server) {
  return server < SERVER_COUNT ? kServers[server].shipped : "";
}

CString ServerBase(MakerServer server, const CString& programFolder) {
  if (server >= SERVER_COUNT)
    return CString();
  CString folder = programFolder.IsEmpty() ? SettingsFolder() : programFolder;
  CString base = ReadIniText(ServerIniPath(folder), "Servers", ServerKey(server), ShippedServerBase(server));
  base.Trim();
  base.TrimRight("/");
  return base.IsEmpty() ? CString(ShippedServerBase(server)) : base;
}

CString ServerUrl(MakerServer server, const char* path, const CString& programFolder) {
  return ServerBase(server, programFolder) + (path ? path : "");
}

CString PostFormToServer(MakerServer server, const char* path, const CString& body, const CString& programFolder) {
  CString base = ServerBase(server, programFolder);
  URL_COMPONENTSA parts = {sizeof parts};
  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {0};
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  // Splits off the host and the port; without a port in the address, nPort is the scheme's
  // default.
  if (!::InternetCrackUrlA(base, 0, 0, &parts))
    return CString();
  return HttpPostForm(host, path, body, NULL, parts.nPort);
}
