// Stand-in of the serial-reader ActiveX control: an in-process COM server whose only
// service is the read-only property 226 (0xE2), the machine serial number.
//
// The real control reads the number from the machine's firmware; this one answers what the
// test or developer configured: the environment variable SNREADER_SERIAL, otherwise the value
// "SerialNumber" under HKCU\Software\SNReaderStandIn, otherwise an empty text.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <new>

namespace {

// {A539A34D-10E1-4863-945E-44421527C4D3}
const CLSID CLSID_SNReader = {0xA539A34D, 0x10E1, 0x4863, {0x94, 0x5E, 0x44, 0x42, 0x15, 0x27, 0xC4, 0xD3}};
const wchar_t kClsidText[] = L"{A539A34D-10E1-4863-945E-44421527C4D3}";
const DISPID kDispidSerial = 0xE2;

HMODULE g_module = NULL;
LONG g_objects = 0;
LONG g_locks = 0;

BSTR ConfiguredSerial()
{
    wchar_t text[256] = {0};
    DWORD n = GetEnvironmentVariableW(L"SNREADER_SERIAL", text, 256);
    if (n > 0 && n < 256)
        return SysAllocString(text);
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\SNReaderStandIn", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = sizeof text - sizeof(wchar_t);
        LONG rc = RegQueryValueExW(key, L"SerialNumber", NULL, &type, (BYTE*)text, &size);
        RegCloseKey(key);
        if (rc == ERROR_SUCCESS && type == REG_SZ) {
            text[size / sizeof(wchar_t)] = 0;
            return SysAllocString(text);
        }
    }
    return SysAllocString(L"");
}

class SNReader : public IDispatch {
public:
    SNReader() { InterlockedIncrement(&g_objects); }
    virtual ~SNReader() { InterlockedDecrement(&g_objects); }

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            if (lstrcmpiW(names[i], L"SerialNumber") == 0 && i == 0) {
                ids[i] = kDispidSerial;
            } else {
                ids[i] = DISPID_UNKNOWN;
                hr = DISP_E_UNKNOWNNAME;
            }
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT*) override
    {
        if (id != kDispidSerial)
            return DISP_E_MEMBERNOTFOUND;
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;  // read-only
        if (params && params->cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        if (!result)
            return E_POINTER;
        VariantInit(result);
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = ConfiguredSerial();
        return S_OK;
    }

private:
    LONG refs_ = 1;
};

class SNReaderFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }   // static object
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = NULL;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        SNReader* reader = new (std::nothrow) SNReader;
        if (!reader)
            return E_OUTOFMEMORY;
        HRESULT hr = reader->QueryInterface(riid, out);
        reader->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_locks);
        else
            InterlockedDecrement(&g_locks);
        return S_OK;
    }
};

SNReaderFactory g_factory;

const wchar_t* ServerKeyPath()
{
    static wchar_t path[128];
    if (!path[0]) {
        lstrcpyW(path, L"CLSID\\");
        lstrcatW(path, kClsidText);
    }
    return path;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out)
{
    if (!out)
        return E_POINTER;
    *out = NULL;
    if (clsid != CLSID_SNReader)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

STDAPI DllCanUnloadNow()
{
    return (g_objects == 0 && g_locks == 0) ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    wchar_t modulePath[MAX_PATH] = {0};
    if (!GetModuleFileNameW(g_module, modulePath, MAX_PATH))
        return HRESULT_FROM_WIN32(GetLastError());
    wchar_t serverPath[160];
    lstrcpyW(serverPath, ServerKeyPath());
    lstrcatW(serverPath, L"\\InprocServer32");
    HKEY key = NULL;
    LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, serverPath, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(rc);
    const wchar_t model[] = L"Apartment";
    rc = RegSetValueExW(key, NULL, 0, REG_SZ, (const BYTE*)modulePath,
                        (DWORD)((lstrlenW(modulePath) + 1) * sizeof(wchar_t)));
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, (const BYTE*)model, sizeof model);
    RegCloseKey(key);
    return HRESULT_FROM_WIN32(rc);
}

STDAPI DllUnregisterServer()
{
    wchar_t serverPath[160];
    lstrcpyW(serverPath, ServerKeyPath());
    lstrcatW(serverPath, L"\\InprocServer32");
    RegDeleteKeyW(HKEY_CLASSES_ROOT, serverPath);
    LONG rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, ServerKeyPath());
    return (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) ? S_OK : HRESULT_FROM_WIN32(rc);
}
