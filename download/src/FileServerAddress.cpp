// The file-server address: kept in the parameter store with the time it was fetched, and
// fetched again from the address library at most once per local calendar day (or whenever
// the stored address is empty).
#include "ZarvilAddress.h"
#include <cstdio>
#include <string>

namespace {

const char kAddressKey[] = "FileDownServiceAddress";
const char kStampKey[] = "UpdateServerAddressTime";

typedef int(__cdecl* PFN_GetSysParam)(CString key, CString* value);
typedef int(__cdecl* PFN_SetSysParam)(CString key, CString value);
typedef int(__cdecl* PFN_GetFileServerAddress)(CString* host, CString* port, CString* path);

// The store is loaded for each single call and freed after it; a missing store reads empty.
CString ReadParam(const char* key) {
    CString value;
    HMODULE store = LoadLibraryA("Dunmore.dll");
    if (!store) return value;
    PFN_GetSysParam get = (PFN_GetSysParam)GetProcAddress(store, "GetSysParam");
    if (get) get(CString(key), &value);
    FreeLibrary(store);
    return value;
}

void WriteParam(const char* key, const CString& value) {
    HMODULE store = LoadLibraryA("Dunmore.dll");
    if (!store) return;
    PFN_SetSysParam set = (PFN_SetSysParam)GetProcAddress(store, "SetSysParam");
    if (set) set(CString(key), value);
    FreeLibrary(store);
}

bool StampIsToday(const CString& stamp) {
    int year = 0, month = 0, day = 0;
    if (sscanf(stamp.GetString(), "%d-%d-%d", &year, &month, &day) != 3) return false;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return year == now.wYear && month == now.wMonth && day == now.wDay;
}

CString StampNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString stamp;
    stamp.Format("%d-%d-%d %d:%d:%d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return stamp;
}

std::string Strip(std::string s, char c) {
    size_t first = s.find_first_not_of(c);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(c) - first + 1);
}

std::string Part(const CString& text) { return Strip(Strip(text.GetString(), '/'), '\\'); }

// The address library stays loaded once it has been asked.
CString FetchAddress() {
    HMODULE library = LoadLibraryA("WebService.dll");
    if (!library) return CString();
    PFN_GetFileServerAddress get = (PFN_GetFileServerAddress)GetProcAddress(library, "GetFileServerAddress");
    if (!get) return CString();
    CString host, port, path;
    if (get(&host, &port, &path) != 0) return CString();
    std::string address = "http://" + Part(host) + ":" + Part(port) + "/" + Part(path) + "/";
    return CString(address.c_str());
}

}  // namespace

extern "C" CString __cdecl GetFileDownAddress(void) {
    if (StampIsToday(ReadParam(kStampKey))) {
        CString stored = ReadParam(kAddressKey);
        if (!stored.IsEmpty()) return stored;
    }
    CString address = FetchAddress();
    WriteParam(kAddressKey, address);
    WriteParam(kStampKey, StampNow());
    return address;
}
