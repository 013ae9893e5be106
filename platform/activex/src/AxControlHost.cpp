#include "AxControlHost.h"
#include <objbase.h>
#include <stdio.h>

namespace {

void ClassNameOf(REFCLSID clsid, char* name, int cch)
{
    WCHAR wide[64] = {0};
    StringFromGUID2(clsid, wide, 64);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, name, cch, NULL, NULL);
}

BOOL ClsidOfWindow(HWND hwnd, CLSID* clsid)
{
    char name[64] = {0};
    if (!GetClassNameA(hwnd, name, sizeof name))
        return FALSE;
    WCHAR wide[64] = {0};
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 64);
    return SUCCEEDED(CLSIDFromString(wide, clsid));
}

void EnsureComOnThisThread()
{
    // S_FALSE (already initialised) and RPC_E_CHANGED_MODE both leave COM usable here.
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
}

LRESULT CALLBACK HostWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        CLSID clsid;
        if (ClsidOfWindow(hwnd, &clsid))
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)AxCreateControl(clsid));
        return 0;
    }
    case WM_NCDESTROY: {
        IDispatch* control = (IDispatch*)SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (control)
            control->Release();
        break;
    }
    case WM_ERASEBKGND:
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

BOOL AxRegisterControlClass(REFCLSID clsid)
{
    EnsureComOnThisThread();
    char name[64] = {0};
    ClassNameOf(clsid, name, sizeof name);
    WNDCLASSA existing;
    if (GetClassInfoA(GetModuleHandleA(NULL), name, &existing))
        return TRUE;
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = HostWndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

IDispatch* AxGetControlDispatch(HWND hwndHost)
{
    if (!IsWindow(hwndHost))
        return NULL;
    if ((WNDPROC)GetWindowLongPtrA(hwndHost, GWLP_WNDPROC) != HostWndProc)
        return NULL;
    IDispatch* control = (IDispatch*)GetWindowLongPtrA(hwndHost, GWLP_USERDATA);
    if (control)
        control->AddRef();
    return control;
}

IDispatch* AxCreateControl(REFCLSID clsid)
{
    EnsureComOnThisThread();
    IDispatch* control = NULL;
    if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IDispatch, (void**)&control)))
        return NULL;
    return control;
}

int AxGetStringPropertyA(IDispatch* control, DISPID id, char* buffer, int cchBuffer)
{
    if (!buffer || cchBuffer <= 0)
        return 0;
    buffer[0] = 0;
    if (!control)
        return 0;
    DISPPARAMS none = {NULL, NULL, 0, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                 &result, NULL, NULL);
    if (SUCCEEDED(hr) && V_VT(&result) != VT_BSTR)
        hr = VariantChangeType(&result, &result, 0, VT_BSTR);
    int length = 0;
    if (SUCCEEDED(hr) && V_VT(&result) == VT_BSTR && V_BSTR(&result)) {
        length = WideCharToMultiByte(CP_ACP, 0, V_BSTR(&result), -1, buffer, cchBuffer, NULL, NULL);
        if (length <= 0) {
            buffer[0] = 0;
            length = 0;
        } else {
            --length;  // the terminator
        }
    }
    VariantClear(&result);
    return length;
}

int AxGetHostStringPropertyA(HWND hwndHost, DISPID id, char* buffer, int cchBuffer)
{
    IDispatch* control = AxGetControlDispatch(hwndHost);
    int length = AxGetStringPropertyA(control, id, buffer, cchBuffer);
    if (control)
        control->Release();
    return length;
}
