#include "duObject.h"
#include "duScriptHost.h"
#include <gtest/gtest.h>

namespace {

// Collects what the script hands back through a named item.
class Recorder : public duObject {
public:
    void STDMETHODCALLTYPE Destroy() override { delete this; }
    LPCWSTR STDMETHODCALLTYPE GetPluginClass() override { return L"Recorder"; }
};

const wchar_t kScript[] =
    L"var seen = 0;\r\n"
    L"function setup_window_button_1_BtnClick(control, w, l) { seen = w + l; }\r\n"
    L"function fails() { throw 1; }\r\n"
    L"function useItem() { return typeof winManager; }\r\n"
    L"\r\nCollectGarbage();\r\n";

TEST(ScriptHostTest, RunsAndCallsHandlers)
{
    duScriptHost host;
    if (!host.RunScript(kScript)) {
        GTEST_SKIP() << "no JScript engine on this machine: " << std::hex << host.GetLastResult();
    }
    EXPECT_TRUE(host.HasEngine());
    VARIANT args[3];
    for (VARIANT& v : args)
        VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = 2;
    args[1].vt = VT_I4;
    args[1].lVal = 3;
    EXPECT_EQ(1, host.CallFunction(L"setup_window_button_1_BtnClick", 3, args));
    EXPECT_EQ(0, host.CallFunction(L"not_defined", 0, nullptr));
    EXPECT_EQ(0, host.CallFunction(L"fails", 0, nullptr)) << "script errors answer 0";
    EXPECT_EQ(0, host.CallFunction(L"", 0, nullptr));
    std::wstring longName(1024, L'a');
    EXPECT_EQ(0, host.CallFunction(longName.c_str(), 0, nullptr));

    Recorder* item = new Recorder;
    EXPECT_EQ(1, host.AddNamedItem(L"winManager", item));
    EXPECT_EQ(0, host.AddNamedItem(L"", item));
    EXPECT_EQ(0, host.AddNamedItem(L"x", nullptr));
    host.Close();
    EXPECT_FALSE(host.HasEngine());
    EXPECT_EQ(0, host.CallFunction(L"setup_window_button_1_BtnClick", 3, args));
    item->Destroy();
}

TEST(ScriptHostTest, NothingToRun)
{
    duScriptHost host;
    EXPECT_EQ(0, host.RunScript(nullptr));
    EXPECT_EQ(0, host.RunScript(L""));
    EXPECT_FALSE(host.HasEngine()) << "an empty text leaves no engine";
    EXPECT_EQ(0, host.RunScript(L"function (")) << "a script that does not parse";
    EXPECT_FALSE(host.HasEngine());
    EXPECT_EQ(0, host.AddNamedItem(L"winManager", nullptr));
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
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, site.GetItemInfo(L"winManager", SCRIPTINFO_ITYPEINFO, &out, nullptr));
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, site.GetItemInfo(L"other", SCRIPTINFO_IUNKNOWN, &out, nullptr));
    EXPECT_EQ(E_NOTIMPL, site.GetLCID(nullptr));
    void* p = nullptr;
    EXPECT_EQ(E_NOINTERFACE, site.QueryInterface(IID_IDispatch, &p));
    a->Destroy();
    b->Destroy();
}

}  // namespace
