// The maker's five servers, each known by a base address ("http://host[:port]") that is a
// setting: "Server.ini" beside the program, section [Servers], one key per server (Download,
// WebService, Update, Support, Shop). Without a key the shipped address holds. Every request
// path is appended to the base. The download server's key is the one the core library reads
// too; the web-service library takes its own host from its own settings file.
#pragma once

#include <afxwin.h>

enum MakerServer {
  SERVER_DOWNLOAD,    // catalogues and packages (static files, ranged GETs)
  SERVER_WEBSERVICE,  // SOAP endpoints and the statistics form
  SERVER_UPDATE,      // program version, release notes, banner file, message list, embedded pages
  SERVER_SUPPORT,     // connectivity probe, user centre, product tree, help page
  SERVER_SHOP,        // warranty pages
  SERVER_COUNT
};

// The setting's key and the shipped base address of a server.
const char* ServerKey(MakerServer server);
const char* ShippedServerBase(MakerServer server);

// The base address in use (from the INI file of the program folder given, else the folder of
// the program file), without a trailing slash.
CString ServerBase(MakerServer server, const CString& programFolder = CString());
// Base address + path (the path starts with "/").
CString ServerUrl(MakerServer server, const char* path, const CString& programFolder = CString());
// HttpPostForm of a form to a path of a server; empty when the base address is no address.
CString PostFormToServer(MakerServer server, const char* path, const CString& body,
                         const CString& programFolder = CString());
