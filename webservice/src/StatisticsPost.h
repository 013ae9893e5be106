// The statistics report: an HTML form posted to the web-service host, outside SOAP.
#pragma once
#include <windows.h>
#include <string>

// Percent-encodes every byte but letters, digits and "-_.~" (the texts stay in their code page).
std::string FormEncode(const std::string& text);

// "p=tessaroservinfor&s=1&f=14&sn=..&dcount=..&ucount=..&icount=..&clientversion=..&fromsys=3"
std::string StatisticsFormBody(const std::string& sn, int dcount, int ucount, int icount,
                               const std::string& clientversion);

// One POST of the form; true when the server answered 200. The reply itself is not used.
bool PostStatisticsForm(const std::string& url, const std::string& body, DWORD timeoutMs);
