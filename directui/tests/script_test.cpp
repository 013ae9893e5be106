#include "duObject.h"
#include "duScriptHost.h"
#include <gtest/gtest.h>

namespace {

// Collects what the script hands back through a named item.
class Recorder : public duObject {
public:
    // Recorders live on the heap and free themselves here, so the pointer is dead after this call.
    void STDMETHODCALLTYPE Destroy() override { delete this; }
    LPCWSTR STDMETHODCALLTYPE GetPluginClass() override { return L"Recorder"; }
};

// One handler that works, one that throws, and a last statement that runs as soon as the text is
// loaded. CollectGarbage is a global of the JScript engine.
const wchar_t kScript[] =
    L"var seen = 0;\r\n"
    L"function setup_window_button_1_BtnClick(control, w, l) { seen = w + l; }\r\n"
    L"function fails() { throw 1; }\r\n"
    L"function useItem() { return typeof winManager; }\r\n"
    L"\r\nCollectGarbage();\r\n";

TEST(ScriptHostTest, RunsAndCallsHandlers)
{
    duScriptHost host;
    // The engine is a component of the system and may be absent. That skips the test instead of
    // failing it.
    if (!host.RunScript(kScript)) {
        GTEST_SKIP() << "no JScript engine on this machine: " << std::hex << host.GetLastResult();
    }
    EXPECT_TRUE(host.HasEngine());
    VARIANT args[3];
    // Each VARIANT needs VariantInit before use. The third argument stays empty; only the first
    // two get numbers.
    for (VARIANT& v : args)
        VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = 2;
    args[1].vt = VT_I4;
    args[1].lVal = 3;
    // The answer tells whether the call ran, not what the function returned. An unknown name, a
    // thrown error and an empty name all give 0.
    EXPECT_EQ(1, host.CallFunction(L"setup_window_button_1_BtnClick", 3, args));
    EXPECT_EQ(0, host.CallFunction(L"not_defined", 0, nullptr));
    EXPECT_EQ(0, host.CallFunction(L"fails", 0, nullptr)) << "script errors answer 0";
    EXPECT_EQ(0, host.CallFunction(L"", 0, nullptr));
    // No such function exists, and a name of 1024 characters must still be answered with a plain
    // 0.
    std::wstring longName(1024, L'a');
    EXPECT_EQ(0, host.CallFunction(longName.c_str(), 0, nullptr));

    Recorder* item = new Recorder;
    EXPECT_EQ(1, host.AddNamedItem(L"winManager", item));
    EXPECT_EQ(0, host.AddNamedItem(L"", item));
    EXPECT_EQ(0, host.AddNamedItem(L"x", nullptr));
    // Close comes before the item is destroyed, because the engine may hold on to the item until
    // then.
    host.Close();
    EXPECT_FALSE(host.HasEngine());
    EXPECT_EQ(0, host.CallFunction(L"setup_window_button_1_BtnClick", 3, args));
    item->Destroy();
}

TEST(ScriptHostTest, NothingToRun)
{
    duScriptHost host;
    // This test has no skip: these answers are the same on a machine without the engine.
    EXPECT_EQ(0, host.RunScript(nullptr));
    EXPECT_EQ(0, host.RunScript(L""));
    EXPECT_FALSE(host.HasEngine()) << "an empty text leaves no engine";
    EXPECT_EQ(0, host.RunScript(L"function (")) << "a script that does not parse";
    EXPECT_FALSE(host.HasEngine());
    EXPECT_EQ(0, host.AddNamedItem(L"winManager", nullptr));
}

// The interface ids that EndlessEngine::QueryInterface answers to.
const IID kIActiveScript = {0xBB1A2AE1, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID kIActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

// An engine whose global code never returns until it is interrupted (or 20 s have passed, so a
// host without a time limit fails the test instead of hanging it).
class EndlessEngine : public IActiveScript, public IActiveScriptParse {
public:
    // Both bases derive from IUnknown, so a request for it is answered through IActiveScript each
    // time to give one identity. Each cast selects the right base pointer, as the two have
    // different addresses.
    STDMETHOD(QueryInterface)(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, kIActiveScriptParse))
            *object = static_cast<IActiveScriptParse*>(this);
        else if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIActiveScript))
            *object = static_cast<IActiveScript*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    // The engine lives on the test's stack, so the counts are fixed and Release never deletes.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(SetScriptSite)(IActiveScriptSite*) override { return S_OK; }
    STDMETHOD(GetScriptSite)(REFIID, void**) override { return E_NOTIMPL; }
    // Moving to the connected state is where the global code runs, so this is the call that
    // blocks. The closed state is only noted.
    STDMETHOD(SetScriptState)(SCRIPTSTATE state) override
    {
        if (state == SCRIPTSTATE_CLOSED)
            closed = true;
        if (state != SCRIPTSTATE_CONNECTED)
            return S_OK;
        // The unsigned difference stays right even when the tick counter wraps round to zero.
        DWORD start = GetTickCount();
        while (!interrupted && GetTickCount() - start < 20000)
            Sleep(5);
        return S_OK;  // as an engine that ends the run quietly
    }
    STDMETHOD(GetScriptState)(SCRIPTSTATE*) override { return E_NOTIMPL; }
    STDMETHOD(Close)() override { return S_OK; }
    STDMETHOD(AddNamedItem)(LPCOLESTR, DWORD) override { return S_OK; }
    STDMETHOD(AddTypeLib)(REFGUID, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetScriptDispatch)(LPCOLESTR, IDispatch** d) override { return *d = nullptr, E_NOTIMPL; }
    STDMETHOD(GetCurrentScriptThreadID)(SCRIPTTHREADID*) override { return E_NOTIMPL; }
    STDMETHOD(GetScriptThreadID)(DWORD, SCRIPTTHREADID*) override { return E_NOTIMPL; }
    STDMETHOD(GetScriptThreadState)(SCRIPTTHREADID, SCRIPTTHREADSTATE*) override { return E_NOTIMPL; }
    // The running thread is stuck in SetScriptState, so this arrives from another thread. The
    // thread id is stored before the flag that ends the wait, so it is in place when the loop sees
    // the flag.
    STDMETHOD(InterruptScriptThread)(SCRIPTTHREADID thread, const EXCEPINFO*, DWORD) override
    {
        interruptedThread = thread;
        interrupted = true;
        return S_OK;
    }
    STDMETHOD(Clone)(IActiveScript**) override { return E_NOTIMPL; }
    STDMETHOD(InitNew)() override { return S_OK; }
    STDMETHOD(AddScriptlet)(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR,
                            DWORD, ULONG, DWORD, BSTR*, EXCEPINFO*) override
    {
        return E_NOTIMPL;
    }
    // Accepts any text without looking at it; the endless run comes from SetScriptState, not from
    // the script.
    STDMETHOD(ParseScriptText)(LPCOLESTR, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD, ULONG, DWORD,
                               VARIANT*, EXCEPINFO*) override
    {
        return S_OK;
    }

    // Volatile so that the waiting loop reads the flag anew each time round.
    volatile bool interrupted = false;
    volatile bool closed = false;
    SCRIPTTHREADID interruptedThread = 0;
};

// The factory is a plain function without context, so the engine to hand out is passed through
// this global. It must be set before RunScript.
EndlessEngine* g_endless = nullptr;
HRESULT MakeEndless(IActiveScript** engine)
{
    *engine = g_endless;
    return S_OK;
}

TEST(ScriptHostTest, ScriptThatNeverReturnsIsStopped)
{
    EndlessEngine engine;
    g_endless = &engine;
    duScriptHost::SetEngineFactory(MakeEndless);
    // 100 ms for the host against 20 s for the engine: if the limit works, the engine's own
    // timeout is never reached.
    duScriptHost::SetTimeLimit(100);
    // Declared after the engine, so the host is destroyed first and never holds a dead engine.
    duScriptHost host;
    // The engine reports success when interrupted, so the host has to remember by itself that it
    // stopped the run in order to answer 0 and E_ABORT.
    EXPECT_EQ(0, host.RunScript(L"while (true) {}"));
    EXPECT_TRUE(engine.interrupted);
    EXPECT_EQ(SCRIPTTHREADID_BASE, engine.interruptedThread) << "the thread that runs the script";
    EXPECT_TRUE(engine.closed) << "the stopped engine is closed";
    EXPECT_FALSE(host.HasEngine());
    EXPECT_EQ(E_ABORT, host.GetLastResult());
    // Factory and limit are static and would otherwise affect each host created later.
    duScriptHost::SetEngineFactory(nullptr);
    duScriptHost::SetTimeLimit(0);
}

TEST(ScriptSiteTest, NamedItems)
{
    duJScriptSite site;
    Recorder* a = new Recorder;
    Recorder* b = new Recorder;
    site.SetItem(L"winManager", a);
    site.SetItem(L"winManager", b);
    IUnknown* out = nullptr;
    EXPECT_EQ(S_OK, site.GetItemInfo(L"winManager", SCRIPTINFO_IUNKNOWN, &out, nullptr));
    EXPECT_EQ(static_cast<IUnknown*>(b), out) << "the later object replaces the earlier";
    // The item is known, but only its object is offered; a request for type information is
    // answered as if there were no such item.
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, site.GetItemInfo(L"winManager", SCRIPTINFO_ITYPEINFO, &out, nullptr));
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, site.GetItemInfo(L"other", SCRIPTINFO_IUNKNOWN, &out, nullptr));
    EXPECT_EQ(E_NOTIMPL, site.GetLCID(nullptr));
    void* p = nullptr;
    EXPECT_EQ(E_NOINTERFACE, site.QueryInterface(IID_IDispatch, &p));
    // The site is still alive here and goes out of scope after both items are gone, so its
    // destructor must not touch them.
    a->Destroy();
    b->Destroy();
}

}  // namespace
