// Host of the skin script in the system's JScript engine. The shipped skin brings none; then
// no engine is created and every call answers 0.
#pragma once
#include <windows.h>
#include <activscp.h>
#include <dispex.h>
#include <map>
#include <string>

// The engine's site: answers the named items that the window manager adds.
class duJScriptSite : public IActiveScriptSite {
public:
    duJScriptSite() : m_refCount(0) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refCount; }
    STDMETHOD_(ULONG, Release)() override { return --m_refCount; }
    STDMETHOD(GetLCID)(LCID*) override { return E_NOTIMPL; }
    STDMETHOD(GetItemInfo)(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override;
    STDMETHOD(GetDocVersionString)(BSTR* version) override;
    STDMETHOD(OnScriptTerminate)(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHOD(OnStateChange)(SCRIPTSTATE) override { return S_OK; }
    STDMETHOD(OnScriptError)(IActiveScriptError*) override { return S_OK; }
    STDMETHOD(OnEnterScript)() override { return S_OK; }
    STDMETHOD(OnLeaveScript)() override { return S_OK; }

    void SetItem(const std::wstring& name, IUnknown* object) { m_items[name] = object; }
    void ClearItems() { m_items.clear(); }

private:
    LONG m_refCount;
    std::map<std::wstring, IUnknown*> m_items;  // not owned
};

class duScriptHost {
public:
    // Seams: the engine a host creates (the system's JScript unless a test says otherwise), and
    // how long one run of script code may take before the host stops it.
    typedef HRESULT (*EngineFactory)(IActiveScript** engine);
    static void SetEngineFactory(EngineFactory factory);
    static void SetTimeLimit(DWORD milliseconds);
    static constexpr DWORD kDefaultTimeLimit = 5000;

    duScriptHost();
    ~duScriptHost();

    int RunScript(LPCWSTR text);
    int AddNamedItem(LPCWSTR name, IUnknown* object);
    int CallFunction(LPCWSTR name, int count, VARIANT* args);
    void Close();

    bool HasEngine() const { return m_engine != nullptr; }
    HRESULT GetLastResult() const { return m_lastResult; }

private:
    void Cleanup();
    bool RunGlobalCode(LPCWSTR text, EXCEPINFO* exception);

    HRESULT m_lastResult;
    DISPID m_collectGarbage;
    IActiveScript* m_engine;
    IActiveScriptParse* m_parser;
    IDispatch* m_script;
    IDispatchEx* m_scriptEx;
    duJScriptSite m_site;
};
