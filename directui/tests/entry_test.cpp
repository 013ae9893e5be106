/*
 * Checks the parts of the library that work without a skinned window: wildcard matching, the
 * lookup from tag to control class, the refusal of missing arguments, and the COM side of the base
 * object. Tables of cases drive the first two, with a name or tag printed on failure. The object
 * tests use a small subclass that counts how often it was destroyed, which shows that lifetime
 * depends on Destroy and not on the reference count.
 */
#include "DirectUILib.h"
#include "duObject.h"
#include "duPlugin.h"
#include <gtest/gtest.h>

namespace {

// Stands for an interface that duObject does not answer, to test the refusal in QueryInterface.
const IID kIDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};

struct WildcardCase {
    const wchar_t* pattern;
    const wchar_t* text;
    int expected;
    const char* name;
};

// Here "?" matches one character or none, unlike the usual rule of exactly one: "button_?" accepts
// "button_" and "button_3" but not "button_34". "*" matches a run of any length, also an empty
// one, and the whole text has to be used up.
TEST(WildcardMatchTest, Table)
{
    const WildcardCase cases[] = {
        {L"button_*", L"button_3", 1, "star tail"},
        {L"button_?", L"button_", 1, "question matches nothing"},
        {L"button_?", L"button_3", 1, "question matches one"},
        {L"button_?", L"button_34", 0, "question matches at most one"},
        {L"*_close", L"setup_close", 1, "star head"},
        {L"setup", L"setup_close", 0, "pattern used up"},
        {L"Setup*", L"setup_close", 0, "case-sensitive"},
        {L"*", L"", 1, "star on empty"},
        {L"", L"", 1, "empty on empty"},
        {L"", L"a", 0, "empty pattern"},
        {L"a*b*c", L"aXXbYYc", 1, "two stars"},
        {L"a*b*c", L"aXXbYY", 0, "two stars missing tail"},
        {L"*?", L"x", 1, "star question"},
        {L"se?up_*", L"setup_min", 1, "middle question"},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(c.expected, WildcardMatch(c.pattern, c.text)) << c.name;
    // A null on either side is no match, even though an empty pattern matches an empty text.
    EXPECT_EQ(0, WildcardMatch(nullptr, L"a"));
    EXPECT_EQ(0, WildcardMatch(L"a", nullptr));
}

TEST(ControlFactoryTest, KnowsEveryTagIgnoringCase)
{
    // The mixed case of some tags is part of the test, since the lookup ignores case.
    const struct {
        const wchar_t* tag;
        const wchar_t* className;
    } cases[] = {
        {L"duwindow", L"duWindow"},     {L"Button", L"duButton"},
        {L"LAYOUT", L"duLayout"},       {L"tabbutton", L"duTabButton"},
        {L"CheckBox", L"duCheckBox"},   {L"radio", L"duRadio"},
        {L"static", L"duStatic"},       {L"edit", L"duEdit"},
        {L"scrollbar", L"duScroll"},    {L"scrollview", L"duScrollView"},
        {L"reportview", L"duReportView"}, {L"listbox", L"duListBox"},
        {L"combobox", L"duComboBox"},   {L"listboxex", L"duListBoxEx"},
        {L"impanelnode", L"duIMPanelNode"}, {L"scrollcontainer", L"duScrollContainer"},
        {L"spin", L"duSpin"},           {L"hwndobj", L"duHwndObj"},
        {L"gifctrl", L"duGifCtrl"},     {L"ledtimer", L"duLEDTimer"},
        {L"menubar", L"duMenuBar"},     {L"outlookbar", L"duOutlookBar"},
        {L"Progress", L"duProgress"},   {L"slider", L"duSlider"},
        {L"splitter", L"duSplitter"},   {L"treectrl", L"duTreeCtrl"},
        {L"link", L"duLink"},           {L"xmlstatic", L"duXmlStatic"},
        {L"staticex", L"duStaticEx"},   {L"menuitem", L"duMenuItem"},
        {L"page", L"duPage"},           {L"headerctrl", L"duHeaderCtrl"},
        {L"listctrl", L"duListCtrl"},   {L"treelistctrl", L"duTreeListCtrl"},
        {L"treelistitem", L"duTreeListItem"}, {L"flash", L"duFlash"},
        {L"animation", L"duAnimation"}, {L"gridlayout", L"duGridLayout"},
        {L"pie", L"duPie"},             {L"menu", L"duMenu"},
        {L"mledit", L"duMLEdit"},       {L"remotectrl", L"duRemoteCtrl"},
    };
    for (const auto& c : cases) {
        LPCWSTR found = PluginClassForTag(c.tag);
        ASSERT_NE(nullptr, found) << c.tag;
        EXPECT_STREQ(c.className, found);
        // Only a control that was really made is checked here; a null result passes without a
        // failure.
        if (duPlugin* made = CreatePluginByType(c.tag)) {
            // These classes keep their base's class name.
            LPCWSTR expected = c.className;
            // The comparison is case-sensitive, so these four tags have to stay in lower case in
            // the table for the exceptions to apply.
            if (!wcscmp(c.tag, L"gridlayout") || !wcscmp(c.tag, L"pie") || !wcscmp(c.tag, L"treelistitem"))
                expected = L"duPlugin";
            else if (!wcscmp(c.tag, L"treelistctrl"))
                expected = L"duListCtrl";
            EXPECT_STREQ(expected, made->GetPluginClass());
            made->Destroy();
        }
    }
    duPlugin* button = CreatePluginByType(L"Button");
    ASSERT_NE(nullptr, button);
    EXPECT_STREQ(L"duButton", button->GetPluginClass());
    button->Destroy();
    // "window" is not a tag, only "duwindow" is; both functions answer null for it.
    EXPECT_EQ(nullptr, PluginClassForTag(L"window"));
    EXPECT_EQ(nullptr, CreatePluginByType(L"window"));
    EXPECT_EQ(nullptr, CreatePluginByType(nullptr));
}

TEST(EntryPointsTest, MissingArgumentsTouchNothing)
{
    // A real address, so the two calls that use it can be refused only because of their length, 0
    // or -1.
    unsigned char byte = 0;
    EXPECT_EQ(nullptr, CreateWindowManager(nullptr, 10));
    EXPECT_EQ(nullptr, CreateWindowManager(&byte, 0));
    EXPECT_EQ(nullptr, CreateWindowManager(&byte, -1));
    EXPECT_EQ(0, AttachWindow(nullptr, GetDesktopWindow(), L"x"));
    EXPECT_EQ(nullptr, GetPluginByName(GetDesktopWindow(), L"x"));
}

// Destroy deletes the object, so a probe must be made with new and not be used after that call.
class ProbeObject : public duObject {
public:
    // Shared by all probes, so a test that reads it has to set it to 0 first.
    static int destroyed;
    void STDMETHODCALLTYPE Destroy() override
    {
        ++destroyed;
        delete this;
    }
};
int ProbeObject::destroyed = 0;

TEST(DuObjectTest, QueryInterfaceAnswersOnlyItsIdentities)
{
    ProbeObject* object = new ProbeObject;
    void* out = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IUnknown, &out));
    EXPECT_EQ(static_cast<IDispatch*>(object), out);
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IDispatch, &out));
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IduObject, &out));
    // A new object starts at 1, and the three successful queries add one each.
    EXPECT_EQ(4, object->GetRefCount());
    // Starts from a value that is not null, so the check shows that a failed query clears the
    // pointer.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(kIDispatchEx, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_STREQ(L"duObject", object->GetPluginClass());
    // Destroy frees the object although four references are still counted.
    object->Destroy();
}

TEST(DuObjectTest, ReleaseNeverFrees)
{
    ProbeObject::destroyed = 0;
    ProbeObject* object = new ProbeObject;
    EXPECT_EQ(2u, object->AddRef());
    EXPECT_EQ(1u, object->Release());
    // The count goes 2, 1, 0 and then wraps to the largest ULONG, and the object stays usable all
    // the way. Calling Release is therefore not enough to free one.
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ(static_cast<ULONG>(-1), object->Release());
    EXPECT_EQ(0, ProbeObject::destroyed);
    object->Destroy();
    EXPECT_EQ(1, ProbeObject::destroyed);
}

TEST(DuObjectTest, DispatchWithoutTypeInformation)
{
    ProbeObject* object = new ProbeObject;
    // Neither 0 nor 1, so the check below shows that the call wrote the count.
    UINT count = 7;
    EXPECT_EQ(E_INVALIDARG, object->GetTypeInfoCount(nullptr));
    EXPECT_EQ(S_OK, object->GetTypeInfoCount(&count));
    // One type description is announced, yet asking for index 0 answers E_NOTIMPL; index 1 is out
    // of range and also clears the pointer.
    EXPECT_EQ(1u, count);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(E_INVALIDARG, object->GetTypeInfo(0, 0, nullptr));
    EXPECT_EQ(DISP_E_BADINDEX, object->GetTypeInfo(1, 0, &info));
    EXPECT_EQ(nullptr, info);
    EXPECT_EQ(E_NOTIMPL, object->GetTypeInfo(0, 0, &info));
    LPOLESTR name = const_cast<LPOLESTR>(L"Destroy");
    DISPID id = 0;
    // Even the name of a method that exists in C++ is not found, so scripts cannot reach it by
    // name.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    DISPPARAMS params = {};
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    object->Destroy();
}

}  // namespace
