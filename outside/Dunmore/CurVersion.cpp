// The version query the service-suite installer makes of Dunmore.dll: two consecutive UTF-16
// texts (the library's own version, then the suite's), each ending in a terminator.
extern "C" __declspec(dllexport) const wchar_t* GetCurVersion() {
    static const wchar_t versions[] = L"3.1.1126.1804\0" L"3.1.1126.1804";
    return versions;
}
