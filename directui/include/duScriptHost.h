// Host of the skin script. The shipped skin brings none; without a script every call answers 0.
#pragma once
#include <windows.h>
#include <oaidl.h>

class duScriptHost {
public:
    duScriptHost();
    ~duScriptHost();

    int RunScript(LPCWSTR text);
    int AddNamedItem(LPCWSTR name, IUnknown* object);
    int CallFunction(LPCWSTR name, int count, VARIANT* args);
    void Close();

    bool HasEngine() const { return m_engine != nullptr; }

private:
    HRESULT m_lastResult;
    IUnknown* m_engine;
};
