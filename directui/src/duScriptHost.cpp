/*
 * Runs a script in an engine that is JScript by default and calls its functions by name. RunScript
 * must succeed first: it creates the engine, runs the global code and looks up CollectGarbage,
 * while AddNamedItem and CallFunction return 0 without an engine. The site answers the engine's
 * requests for named objects. Script code runs under a watchdog timer, and a function call that
 * exceeds the limit closes the engine, so later calls fail until RunScript succeeds again.
 */
#include "duScriptHost.h"

namespace {

const IID kIActiveScript = {0xBB1A2AE1, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID kIActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID kIActiveScriptSite = {0xDB01A1E3, 0xA42B, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID kIDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};

const int kMaxNameChars = 1024;
const LCID kSystemLocale = 0x800;

HRESULT CreateJScript(IActiveScript** engine)
{
    CLSID jscript;
    HRESULT hr = CLSIDFromProgID(L"JScript", &jscript);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(jscript, nullptr, 0x17, kIActiveScript, reinterpret_cast<void**>(engine));
}

// The factory and the time limit are shared by all hosts in the process. A change affects the next
// engine created or the next timed run, not one already under way.
duScriptHost::EngineFactory g_engineFactory = CreateJScript;
DWORD g_timeLimit = duScriptHost::kDefaultTimeLimit;

// Stops the engine when one run of script code outlasts the time limit: a skin script that
// never returns would otherwise hang the window thread for good. Interrupting is the one call
// an engine takes from any thread; the timer is gone before the engine can be released.
class ScriptWatchdog {
public:
    explicit ScriptWatchdog(IActiveScript* engine) : m_engine(engine), m_fired(0), m_timer(nullptr)
    {
        // If the timer cannot be created the script still runs, but without a limit.
        if (!CreateTimerQueueTimer(&m_timer, nullptr, Fire, this, g_timeLimit, 0,
                                   WT_EXECUTEONLYONCE))
            m_timer = nullptr;
    }
    ~ScriptWatchdog() { Stop(); }
    // Waits for a running interrupt to finish; true when the limit was reached.
    bool Stop()
    {
        if (m_timer)
            DeleteTimerQueueTimer(nullptr, m_timer, INVALID_HANDLE_VALUE);
        // Clearing the handle makes the destructor's second Stop harmless after an explicit one,
        // and the fired flag keeps its value.
        m_timer = nullptr;
        return InterlockedCompareExchange(&m_fired, 0, 0) != 0;
    }

private:
    static VOID CALLBACK Fire(PVOID self, BOOLEAN)
    {
        ScriptWatchdog* watchdog = static_cast<ScriptWatchdog*>(self);
        // This runs on a timer thread while the script thread may read the flag, hence the
        // interlocked access.
        InterlockedExchange(&watchdog->m_fired, 1);
        EXCEPINFO reason = {};
        watchdog->m_engine->InterruptScriptThread(SCRIPTTHREADID_BASE, &reason, 0);
    }

    IActiveScript* m_engine;
    LONG m_fired;
    HANDLE m_timer;
};

template <class T>
void ReleaseAndClear(T*& p)
{
    // Null pointers are accepted and released ones are cleared, so Cleanup can run after a partial
    // start or twice in a row.
    if (p)
        p->Release();
    p = nullptr;
}

}  // namespace

STDMETHODIMP duJScriptSite::QueryInterface(REFIID riid, void** object)
{
    // Only IUnknown and the script site interface are offered. A refusal leaves the output null,
    // and success adds a reference that the caller must release.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, kIActiveScriptSite))
        return E_NOINTERFACE;
    *object = static_cast<IActiveScriptSite*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP duJScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo**)
{
    // Objects can be had, type information cannot: a request for the latter alone is answered as
    // not found.
    if (!(mask & SCRIPTINFO_IUNKNOWN) || !name || lstrlenW(name) >= kMaxNameChars || !item)
        return TYPE_E_ELEMENTNOTFOUND;
    std::map<std::wstring, IUnknown*>::iterator it = m_items.find(name);
    if (it == m_items.end())
        return TYPE_E_ELEMENTNOTFOUND;
    *item = it->second;
    // The reference added here belongs to the engine; the map entry stays as it was.
    it->second->AddRef();
    return S_OK;
}

STDMETHODIMP duJScriptSite::GetDocVersionString(BSTR* version)
{
    if (version)
        *version = nullptr;
    return S_OK;
}

void duScriptHost::SetEngineFactory(EngineFactory factory)
{
    g_engineFactory = factory ? factory : CreateJScript;
}

void duScriptHost::SetTimeLimit(DWORD milliseconds)
{
    // Zero restores the default limit and does not switch the limit off.
    g_timeLimit = milliseconds ? milliseconds : kDefaultTimeLimit;
}

duScriptHost::duScriptHost()
    : m_lastResult(S_OK), m_collectGarbage(0), m_engine(nullptr), m_parser(nullptr),
      m_script(nullptr), m_scriptEx(nullptr)
{
    // Creating the default engine in RunScript needs COM on the calling thread.
    CoInitialize(nullptr);
}

duScriptHost::~duScriptHost() { Close(); }

void duScriptHost::Cleanup()
{
    // The script's own interfaces go before the engine is disconnected and closed. Named items are
    // left in the site; Close removes those.
    ReleaseAndClear(m_scriptEx);
    ReleaseAndClear(m_script);
    ReleaseAndClear(m_parser);
    if (m_engine) {
        m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED);
        m_engine->SetScriptState(SCRIPTSTATE_CLOSED);
        ReleaseAndClear(m_engine);
    }
    m_collectGarbage = 0;
}

int duScriptHost::RunScript(LPCWSTR text)
{
    if (!text)
        return 0;
    // The site must be set before any script is loaded. The first failing step ends the chain with
    // its code in m_lastResult, and Cleanup releases whatever had been obtained by then.
    if (FAILED(m_lastResult = g_engineFactory(&m_engine)) || !m_engine ||
        FAILED(m_lastResult = m_engine->SetScriptSite(&m_site)) ||
        FAILED(m_lastResult = m_engine->QueryInterface(kIActiveScriptParse,
                                                       reinterpret_cast<void**>(&m_parser))) ||
        FAILED(m_lastResult = m_parser->InitNew())) {
        Cleanup();
        return 0;
    }
    EXCEPINFO exception = {};
    // An empty text counts as failure. The dispatch interface is fetched after the global code has
    // run.
    if (!*text || !RunGlobalCode(text, &exception) ||
        FAILED(m_lastResult = m_engine->GetScriptDispatch(nullptr, &m_script)) || !m_script ||
        FAILED(m_lastResult = m_script->QueryInterface(kIDispatchEx,
                                                       reinterpret_cast<void**>(&m_scriptEx)))) {
        // Fields the engine did not fill are null, which SysFreeString accepts.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        Cleanup();
        return 0;
    }
    DISPID id = DISPID_STARTENUM;
    // The id goes in as the last member seen and comes out as the next one; any result other than
    // S_OK, such as S_FALSE at the end, stops the loop.
    while (m_scriptEx->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
        BSTR name = nullptr;
        bool found = SUCCEEDED(m_scriptEx->GetMemberName(id, &name)) && name &&
                     !wcscmp(name, L"CollectGarbage");
        SysFreeString(name);
        if (found) {
            m_collectGarbage = id;
            break;
        }
    }
    // Some engines do not list their built-in globals; asking by name finds the same member.
    if (m_collectGarbage == 0) {
        BSTR name = SysAllocString(L"CollectGarbage");
        DISPID byName = 0;
        if (SUCCEEDED(m_scriptEx->GetDispID(name, fdexNameCaseSensitive, &byName)))
            m_collectGarbage = byName;
        SysFreeString(name);
    }
    // An id of 0 means not found, and an engine without the collector is rejected even though its
    // script has already run.
    if (m_collectGarbage != 0)
        return 1;
    Cleanup();
    return 0;
}

// The script's global code runs when the engine connects, under the time limit.
bool duScriptHost::RunGlobalCode(LPCWSTR text, EXCEPINFO* exception)
{
    // One time limit covers both parsing and connecting. On an early return the destructor stops
    // the timer.
    ScriptWatchdog watchdog(m_engine);
    if (FAILED(m_lastResult = m_parser->ParseScriptText(text, nullptr, nullptr, nullptr, 0, 0,
                                                        SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISPERSISTENT,
                                                        nullptr, exception)))
        return false;
    m_lastResult = m_engine->SetScriptState(SCRIPTSTATE_CONNECTED);
    // Reaching the limit counts as failure even if the engine reported success.
    if (watchdog.Stop())
        m_lastResult = E_ABORT;
    return SUCCEEDED(m_lastResult);
}

int duScriptHost::AddNamedItem(LPCWSTR name, IUnknown* object)
{
    if (!name || !*name || !object || !m_engine || lstrlenW(name) >= kMaxNameChars)
        return 0;
    // The object goes into the site first because the engine may ask for it while the name is
    // being added.
    m_site.SetItem(name, object);
    m_lastResult = m_engine->AddNamedItem(
        name, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS | SCRIPTITEM_ISPERSISTENT);
    return m_lastResult == S_OK ? 1 : 0;
}

int duScriptHost::CallFunction(LPCWSTR name, int count, VARIANT* args)
{
    if (!m_script || !name || !*name || lstrlenW(name) >= kMaxNameChars)
        return 0;
    try {
        DISPID id = 0;
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        if (FAILED(m_script->GetIDsOfNames(IID_NULL, names, 1, kSystemLocale, &id)))
            return 0;
        // The arguments are passed on as they are, so the caller must supply them in the order
        // IDispatch uses, last argument first.
        DISPPARAMS params = {args, nullptr, static_cast<UINT>(count), 0};
        ScriptWatchdog watchdog(m_engine);
        // No result is requested, so whatever the script function returns is dropped.
        HRESULT called = m_script->Invoke(id, IID_NULL, kSystemLocale, DISPATCH_METHOD, &params,
                                          nullptr, nullptr, nullptr);
        if (watchdog.Stop()) {
            // A handler that had to be stopped would hold up every later notification as well.
            Cleanup();
            return 0;
        }
        // Garbage is collected after each call that was not stopped. Its result goes to
        // m_lastResult, while the value returned below depends on the function call alone.
        if (m_scriptEx && m_collectGarbage) {
            DISPPARAMS none = {nullptr, nullptr, 0, 0};
            m_lastResult = m_scriptEx->InvokeEx(m_collectGarbage, kSystemLocale, DISPATCH_METHOD,
                                                &none, nullptr, nullptr, nullptr);
        }
        return called == S_OK ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void duScriptHost::Close()
{
    // The engine closes before the items are cleared, so it cannot ask the site for an object that
    // has just been dropped.
    Cleanup();
    m_site.ClearItems();
}
