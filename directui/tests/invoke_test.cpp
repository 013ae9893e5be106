// Invoke through a type library built from typelib/duTypeLibrary.idl: slots, arguments and
// results as the descriptions type them, and what is refused before anything is called.
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duAnimation.h"
#include "duButton.h"
#include "duGifCtrl.h"
#include "duHwndObj.h"
#include "duLEDTimer.h"
#include "duPage.h"
#include "duProgress.h"
#include "duRemoteCtrl.h"
#include "duScroll.h"
#include "duScrollContainer.h"
#include "duScrollView.h"
#include "duSlider.h"
#include "duSplitter.h"
#include "duTypeInfoRegistry.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

namespace {

// The slot a virtual operation has in its class's table (a pointer to a virtual member holds
// one more than the slot's byte offset).
template <class C, class F>
int SlotOf(F C::*member)
{
    ptrdiff_t raw = 0;
    // No cast turns a member pointer into an integer, so its bytes are copied. The first
    // pointer-sized part holds the slot; the adjustment of the object pointer that follows it is
    // left out.
    memcpy(&raw, &member, sizeof raw);
    // With 4-byte pointers, a raw value of 29 means byte offset 28, hence slot 7.
    return static_cast<int>((raw - 1) / sizeof(void*));
}

// A target whose operations cover argument and result types that Invoke has to convert. Those
// added here count their calls, so a test can tell a refused call from one that ran. The order of
// the virtual functions fixes their slots and must match the type library; inserting one in the
// middle shifts those after it.
class duInvokeProbe : public duObject {
public:
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duInvokeProbe"; }
    // The parameters take 8, 4 and 4 bytes on the stack, so one pushed at a wrong width spoils
    // those next to it.
    virtual double DUAPI Mix(double a, float b, int c) { ++calls; return a * 2 + b + c; }
    virtual float DUAPI Half(float v) { ++calls; return v / 2; }
    virtual int DUAPI Flag(BOOL v) { ++calls; return v; }
    // The argument's own pointer comes back, so Invoke has to copy the text before the result can
    // be freed apart from the argument.
    virtual LPCWSTR DUAPI Echo(LPCWSTR text) { ++calls; return text; }
    // Comparing addresses proves that the object arrives as the same duObject and not as some
    // other pointer.
    virtual BOOL DUAPI IsSame(duObject* other) { ++calls; return other == this; }
    // Declared with the wrong convention on purpose: it leaves its argument on the stack.
    virtual int __cdecl Wrong(int v) { ++calls; return v; }
    int calls = 0;
};

// Adds no operations of its own; it is used to show how Invoke treats a class whose description is
// a dispatch interface.
class duDispProbe : public duObject {
public:
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duDispProbe"; }
};

// Pairs a described name with the slot the compiler gave it, so that the type library can be
// checked against the compiled classes.
struct SlotEntry {
    const wchar_t* cls;
    const wchar_t* name;
    int slot;
};

#define WIDEN2(text) L##text
#define WIDEN(text) WIDEN2(text)
// S(duPlugin, GetName) becomes {L"duPlugin", L"GetName", SlotOf(&duPlugin::GetName)} and a comma.
// Taking the member's address makes a removed or renamed operation a compile error.
#define S(cls, name) {WIDEN(#cls), WIDEN(#name), SlotOf(&cls::name)},
// An operation that a class takes over from duPlugin needs no row of its own, because FindSlot
// falls back to the duPlugin rows. A new operation in the type library does need a row here, or
// the slot test fails for it.
#define DESCRIBED_SLOTS \
    S(duPlugin, Destroy) S(duPlugin, GetPluginClass) S(duPlugin, GetPluginType) S(duPlugin, GetName) \
    S(duPlugin, GetStyle) S(duPlugin, GetTextLength) S(duPlugin, GetText) S(duPlugin, GetCursor) \
    S(duPlugin, IsVisible) S(duPlugin, IsFocus) S(duPlugin, IsDisable) S(duPlugin, IsCached) \
    S(duPlugin, IsOpaque) S(duPlugin, GetHwnd) S(duPlugin, GetState) S(duPlugin, GetZorder) \
    S(duPlugin, GetRect) S(duPlugin, GetPosTop) S(duPlugin, GetPosLeft) S(duPlugin, GetPosRight) \
    S(duPlugin, GetPosBottom) S(duPlugin, GetHorzAnchor) S(duPlugin, GetVertAnchor) \
    S(duPlugin, GetPosWidth) S(duPlugin, GetPosHeight) S(duPlugin, GetAlpha) S(duPlugin, GetParent) \
    S(duPlugin, GetFirstChild) S(duPlugin, GetLastChild) S(duPlugin, GetPreSibling) \
    S(duPlugin, GetNextSibling) S(duPlugin, GetParam) S(duPlugin, GetRgn) S(duPlugin, SetName) \
    S(duPlugin, SetStyle) S(duPlugin, SetText) S(duPlugin, SetCursor) S(duPlugin, SetVisible) \
    S(duPlugin, SetFocus) S(duPlugin, SetDisable) S(duPlugin, SetCached) S(duPlugin, SetOpaque) \
    S(duPlugin, SetHwnd) S(duPlugin, SetState) S(duPlugin, SetZorder) S(duPlugin, SetRect) \
    S(duPlugin, SetPosTop) S(duPlugin, SetPosLeft) S(duPlugin, SetPosRight) S(duPlugin, SetPosBottom) \
    S(duPlugin, SetHorzAnchor) S(duPlugin, SetVertAnchor) S(duPlugin, SetPosWidth) \
    S(duPlugin, SetPosHeight) S(duPlugin, SetAlpha) S(duPlugin, SetParent) S(duPlugin, SetFirstChild) \
    S(duPlugin, SetLastChild) S(duPlugin, SetPreSibling) S(duPlugin, SetNextSibling) \
    S(duPlugin, SetParam) S(duPlugin, SetRgn) S(duPlugin, Resize) S(duPlugin, FindPlugin) \
    S(duPlugin, OnMouseIn) S(duPlugin, OnMouseLeave) S(duPlugin, OnMouseLDown) \
    S(duPlugin, OnMouseLUp) S(duPlugin, OnMouseRDown) S(duPlugin, OnMouseRUp) \
    S(duPlugin, OnMouseHover) S(duPlugin, OnMouseMove) S(duPlugin, OnMouseDbClick) \
    S(duPlugin, OnMouseWheel) S(duPlugin, OnCaptureChanged) S(duPlugin, OnKillFocus) \
    S(duPlugin, OnSetFocus) S(duPlugin, OnKeyDown) S(duPlugin, OnKeyUp) S(duPlugin, OnTimer) \
    S(duPlugin, OnChildShow) S(duPlugin, OnChildResize) S(duPlugin, StopTransition) \
    S(duPlugin, OnVScroll) S(duPlugin, OnHScroll) S(duPlugin, OnHookMessage) S(duPlugin, OnSetCursor) \
    S(duPlugin, OnChildDelete) S(duPlugin, RegisterControlProperty) S(duPlugin, OnCreate) \
    S(duPlugin, DrawObject) S(duButton, IsAutoSize) S(duButton, SetAutoSize) S(duButton, GetFixLeft) \
    S(duButton, SetFixLeft) S(duButton, GetFixRight) S(duButton, SetFixRight) S(duButton, GetIconX) \
    S(duButton, SetIconX) S(duButton, GetIconY) S(duButton, SetIconY) S(duButton, GetIconWidth) \
    S(duButton, SetIconWidth) S(duButton, GetIconHeight) S(duButton, SetIconHeight) \
    S(duButton, GetIcon) S(duButton, SetIcon) S(duButton, IsFade) S(duButton, SetFade) \
    S(duButton, GetFadeInSpeed) S(duButton, SetFadeInSpeed) S(duButton, GetFadeOutSpeed) \
    S(duButton, SetFadeOutSpeed) S(duButton, GetTooltip) S(duButton, SetTooltip) \
    S(duButton, GetStatusIconX) S(duButton, SetStatusIconX) S(duButton, GetStatusIconY) \
    S(duButton, SetStatusIconY) S(duButton, GetStatusIconWidth) S(duButton, SetStatusIconWidth) \
    S(duButton, GetStatusIconHeight) S(duButton, SetStatusIconHeight) S(duButton, GetStatusIcon) \
    S(duButton, SetStatusIcon) S(duButton, IsGrayDisable) S(duButton, SetGrayDisable) \
    S(duCheckBox, IsChecked) S(duCheckBox, SetChecked) S(duCheckBox, IsAutoSize) \
    S(duCheckBox, SetAutoSize) S(duCheckBox, GetFixLeft) S(duCheckBox, SetFixLeft) \
    S(duCheckBox, GetFixRight) S(duCheckBox, SetFixRight) S(duCheckBox, GetIconX) \
    S(duCheckBox, SetIconX) S(duCheckBox, GetIconY) S(duCheckBox, SetIconY) \
    S(duCheckBox, GetIconWidth) S(duCheckBox, SetIconWidth) S(duCheckBox, GetIconHeight) \
    S(duCheckBox, SetIconHeight) S(duCheckBox, GetIcon) S(duCheckBox, SetIcon) S(duCheckBox, IsFade) \
    S(duCheckBox, SetFade) S(duCheckBox, GetFadeInSpeed) S(duCheckBox, SetFadeInSpeed) \
    S(duCheckBox, GetFadeOutSpeed) S(duCheckBox, SetFadeOutSpeed) S(duCheckBox, GetTooltip) \
    S(duCheckBox, SetTooltip) S(duRadio, IsChecked) S(duRadio, SetChecked) S(duRadio, GetGroupId) \
    S(duRadio, GetIconX) S(duRadio, SetIconX) S(duRadio, GetIconY) S(duRadio, SetIconY) \
    S(duRadio, GetIconWidth) S(duRadio, SetIconWidth) S(duRadio, GetIconHeight) \
    S(duRadio, SetIconHeight) S(duRadio, GetIcon) S(duRadio, SetIcon) S(duRadio, GetTooltip) \
    S(duRadio, SetTooltip) S(duTabButton, IsSelected) S(duTabButton, Select) \
    S(duTabButton, IsAutoSize) S(duTabButton, SetAutoSize) S(duTabButton, GetFixLeft) \
    S(duTabButton, SetFixLeft) S(duTabButton, GetFixRight) S(duTabButton, SetFixRight) \
    S(duTabButton, GetIconX) S(duTabButton, SetIconX) S(duTabButton, GetIconY) \
    S(duTabButton, SetIconY) S(duTabButton, GetIconWidth) S(duTabButton, SetIconWidth) \
    S(duTabButton, GetIconHeight) S(duTabButton, SetIconHeight) S(duTabButton, GetIcon) \
    S(duTabButton, SetIcon) S(duTabButton, IsFade) S(duTabButton, SetFade) \
    S(duTabButton, GetFadeInSpeed) S(duTabButton, SetFadeInSpeed) S(duTabButton, GetFadeOutSpeed) \
    S(duTabButton, SetFadeOutSpeed) S(duTabButton, GetTooltip) S(duTabButton, SetTooltip) \
    S(duTabButton, GetTabPage) S(duTabButton, SetTabPage) S(duProgress, GetPos) S(duProgress, SetPos) \
    S(duProgress, GetLeftBorder) S(duProgress, SetLeftBorder) S(duProgress, GetRightBorder) \
    S(duProgress, SetRightBorder) S(duProgress, GetTopBorder) S(duProgress, SetTopBorder) \
    S(duProgress, GetBottomBorder) S(duProgress, SetBottomBorder) S(duProgress, GetProgressStyle) \
    S(duProgress, SetProgressStyle) S(duProgress, GetProgressPos) S(duProgress, SetProgressPos) \
    S(duScroll, UpdateScroll) S(duScroll, GetMaxPos) S(duScroll, SetMaxPos) S(duScroll, GetPos) \
    S(duScroll, SetPos) S(duScroll, GetPage) S(duScroll, SetPage) S(duScroll, GetArrowHeight) \
    S(duScroll, SetArrowHeight) S(duScroll, IsVert) S(duScroll, SetVert) S(duScroll, GetStep) \
    S(duScroll, SetStep) S(duScroll, GetUpStyle) S(duScroll, SetUpStyle) S(duScroll, GetDownStyle) \
    S(duScroll, SetDownStyle) S(duScroll, GetThumbStyle) S(duScroll, SetThumbStyle) \
    S(duScrollView, GetHorzScrollBar) S(duScrollView, GetVertScrollBar) \
    S(duScrollView, UpdateScrollBar) S(duScrollView, DrawView) S(duScrollView, GetViewSize) \
    S(duScrollView, OnViewMouseLDown) S(duScrollView, OnViewMouseLUp) \
    S(duScrollView, OnViewMouseRDown) S(duScrollView, OnViewMouseRUp) \
    S(duScrollView, OnViewMouseHover) S(duScrollView, OnViewMouseMove) \
    S(duScrollView, OnViewMouseDbClick) S(duScrollView, OnViewSetCursor) \
    S(duScrollView, SetHorzScrollBar) S(duScrollView, SetVertScrollBar) S(duSlider, GetPos) \
    S(duSlider, SetPos) S(duSlider, GetMaxPos) S(duSlider, SetMaxPos) S(duSlider, GetThumbWidth) \
    S(duSlider, SetThumbWidth) S(duSlider, GetThumbHeight) S(duSlider, SetThumbHeight) \
    S(duSlider, IsVert) S(duSlider, SetVert) S(duSlider, GetForeStyle) S(duSlider, SetForeStyle) \
    S(duSlider, GetThumbStyle) S(duSlider, SetThumbStyle) S(duPage, GetPageCount) \
    S(duPage, GetCurPage) S(duPage, SetCurPage) S(duPage, GetTotal) S(duPage, SetTotal) \
    S(duPage, GetPageSize) S(duPage, SetPageSize) S(duPage, GetArrowWidth) S(duPage, SetArrowWidth) \
    S(duPage, GetArrowHeight) S(duPage, SetArrowHeight) S(duPage, GetArrowButtonSpace) \
    S(duPage, SetArrowButtonSpace) S(duPage, GetButtonWidth) S(duPage, SetButtonWidth) \
    S(duPage, GetButtonHeight) S(duPage, SetButtonHeight) S(duPage, GetButtonSpace) \
    S(duPage, SetButtonSpace) S(duPage, GetLeftArrowStyle) S(duPage, SetLeftArrowStyle) \
    S(duPage, GetRightArrowStyle) S(duPage, SetRightArrowStyle) S(duPage, GetButtonStyle) \
    S(duPage, SetButtonStyle) S(duPage, PrevPage) S(duPage, NextPage) S(duSplitter, MoveHorz) \
    S(duSplitter, MoveVert) S(duAnimation, Start) S(duAnimation, Stop) S(duAnimation, GetAnimation) \
    S(duAnimation, SetAnimation) S(duAnimation, GetSpare) S(duAnimation, SetSpare) \
    S(duAnimation, GetFrame) S(duAnimation, SetFrame) S(duAnimation, GetTime) S(duAnimation, SetTime) \
    S(duAnimation, GetStopFrame) S(duAnimation, SetStopFrame) S(duGifCtrl, Play) S(duGifCtrl, Stop) \
    S(duGifCtrl, GetGif) S(duGifCtrl, SetGif) S(duLEDTimer, GetImageFont) S(duLEDTimer, SetImageFont) \
    S(duHwndObj, AttachHwnd) S(duHwndObj, GetAttachedHwnd) S(duRemoteCtrl, GetHorzScrollBar) \
    S(duRemoteCtrl, SetHorzScrollBar) S(duRemoteCtrl, GetVertScrollBar) \
    S(duRemoteCtrl, SetVertScrollBar) S(duRemoteCtrl, GetHwndObj) S(duRemoteCtrl, SetHwndObj) \
    S(duRemoteCtrl, GetContentWidth) S(duRemoteCtrl, GetContentHeight) \
    S(duRemoteCtrl, SetContentSize) S(duScrollContainer, GetHorzScrollBar) \
    S(duScrollContainer, GetVertScrollBar) S(duScrollContainer, GetView) \
    S(duScrollContainer, UpdateScrollBar) S(duScrollContainer, GetViewSize) \
    S(duScrollContainer, SetHorzScrollBar) S(duScrollContainer, SetVertScrollBar) \
    S(duScrollContainer, SetView) \
    S(duInvokeProbe, Destroy) S(duInvokeProbe, GetPluginClass) S(duInvokeProbe, Mix) \
    S(duInvokeProbe, Half) S(duInvokeProbe, Flag) S(duInvokeProbe, Echo) \
    S(duInvokeProbe, IsSame) S(duInvokeProbe, Wrong)

// S must still be defined here, where the list is expanded; it is removed right after, so that the
// short name does not reach later code.
const SlotEntry kSlots[] = {DESCRIBED_SLOTS};
#undef S

const SlotEntry* FindSlot(const std::wstring& cls, const std::wstring& name)
{
    // The class's own row wins. duButton with GetIcon is found here, while duButton with GetName
    // has no row and falls through to the one of duPlugin.
    for (const SlotEntry& e : kSlots)
        if (cls == e.cls && name == e.name)
            return &e;
    // Operations of the base are described again in each class, at the base's slots.
    for (const SlotEntry& e : kSlots)
        if (std::wstring(L"duPlugin") == e.cls && name == e.name)
            return &e;
    // Null means that the type library describes an operation without a row; the caller reports it
    // and goes on with the next.
    return nullptr;
}

TEST(TypeLibraryTest, EveryDescribedOperationSitsAtItsSlot)
{
    wchar_t path[MAX_PATH];
    // A null module means the running program, so the library loaded here is the one embedded in
    // the test executable.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    ITypeLib* library = nullptr;
    ASSERT_EQ(S_OK, LoadTypeLib(path, &library));
    int checked = 0;
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        BSTR cls = nullptr;
        ASSERT_EQ(S_OK, library->GetTypeInfo(i, &info));
        library->GetDocumentation(i, &cls, nullptr, nullptr, nullptr);
        TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        // Dispatch interfaces are of another kind and have no slots to compare; names without the
        // du prefix are outside the table.
        if (attr->typekind == TKIND_INTERFACE && wcsncmp(cls, L"du", 2) == 0) {
            for (UINT f = 0; f < attr->cFuncs; ++f) {
                FUNCDESC* desc = nullptr;
                info->GetFuncDesc(f, &desc);
                BSTR name = nullptr;
                UINT got = 0;
                info->GetNames(desc->memid, &name, 1, &got);
                const SlotEntry* e = FindSlot(cls, name);
                EXPECT_TRUE(e) << "no compiled operation for " << cls << "::" << name;
                if (e) {
                    // oVft is a byte offset into a table of 4-byte pointers, so 28 stands for slot
                    // 7.
                    EXPECT_EQ(e->slot, desc->oVft / 4) << cls << "::" << name;
                }
                ++checked;
                SysFreeString(name);
                // Descriptions go back to the ITypeInfo that handed them out, so this call and
                // ReleaseTypeAttr come before its Release.
                info->ReleaseFuncDesc(desc);
            }
        }
        info->ReleaseTypeAttr(attr);
        info->Release();
        SysFreeString(cls);
    }
    library->Release();
    // Guards against passing on nothing: a library without matching interfaces would skip the
    // comparisons above.
    EXPECT_GT(checked, 200);
    // The operations right after the two of the root, where a virtual destructor once sat.
    EXPECT_EQ(7, SlotOf(&duPlugin::Destroy));
    // IUnknown takes slots 0 to 2 and IDispatch 3 to 6, which puts Destroy at 7, GetPluginClass at
    // 8 and GetPluginType at 9.
    EXPECT_EQ(9, SlotOf(&duPlugin::GetPluginType));
}

DISPID IdOf(IDispatch* object, const wchar_t* name)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // Starting from DISPID_UNKNOWN, a failed lookup marks the test as failed and hands Invoke an
    // ID that names no member.
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)) << name;
    return id;
}

// Invokes by name with arguments in declaration order.
HRESULT Call(IDispatch* object, const wchar_t* name, std::vector<VARIANT> args, VARIANT* result,
             UINT* argError = nullptr)
{
    // Invoke expects the last argument first: Mix(1.5, 0.25, 3) is passed as 3, 0.25, 1.5. The
    // index in argError therefore counts from the end of the declaration.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                         static_cast<UINT>(reversed.size()), 0};
    // VariantInit overwrites without freeing, so a caller whose result holds a string clears it
    // before passing the same VARIANT again.
    VariantInit(result);
    UINT error = 0;
    // Invoke gets somewhere to write the argument index even when the caller passed no pointer for
    // it.
    HRESULT hr = object->Invoke(IdOf(object, name), IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD,
                                &params, result, nullptr, argError ? argError : &error);
    return hr;
}

// This helper and the two below fill in the type and the value alone; what they make owns no
// memory and needs no VariantClear.
VARIANT R8(double v)
{
    VARIANT x;
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}
VARIANT I4(int v)
{
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
VARIANT Bool(bool v)
{
    VARIANT x;
    x.vt = VT_BOOL;
    // VARIANT_TRUE is -1, so the answer of 1 expected from Flag shows that Invoke turns it into a
    // plain BOOL.
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}

TEST(InvokeTest, ArgumentsAndResultsAsDescribed)
{
    duInvokeProbe* probe = new duInvokeProbe;
    // Invoke works from the type info, so it has to be attached before a call by name.
    AttachTypeInfo(probe);
    ASSERT_TRUE(probe->GetTypeInfoPtr());
    VARIANT r;
    // 1.5 * 2 + 0.25 + 3 is 6.25, which binary floating point holds exactly, so it can be compared
    // for equality. The 0.25 is given as a double and has to become a float on the way.
    ASSERT_EQ(S_OK, Call(probe, L"Mix", {R8(1.5), R8(0.25), I4(3)}, &r));
    EXPECT_EQ(VT_R8, r.vt);
    EXPECT_EQ(6.25, r.dblVal) << "a double and a float on the stack, the double answered whole";
    // Converted by value, 5 becomes 5.0 and halves to 2.5; copying its bits into a float would
    // give nearly 0.
    ASSERT_EQ(S_OK, Call(probe, L"Half", {I4(5)}, &r));
    EXPECT_EQ(VT_R4, r.vt);
    EXPECT_EQ(2.5f, r.fltVal) << "an integer reaches a float parameter as its value";
    ASSERT_EQ(S_OK, Call(probe, L"Flag", {Bool(true)}, &r));
    EXPECT_EQ(1, r.lVal);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"abc");
    ASSERT_EQ(S_OK, Call(probe, L"Echo", {text}, &r));
    EXPECT_EQ(VT_BSTR, r.vt);
    EXPECT_STREQ(L"abc", r.bstrVal);
    // Frees the answer's own string; the argument in text lives on until the end of the test.
    VariantClear(&r);
    VARIANT self;
    self.vt = VT_DISPATCH;
    self.pdispVal = probe;
    ASSERT_EQ(S_OK, Call(probe, L"IsSame", {self}, &r));
    // The answer of Flag is read as a number from lVal, but IsSame is described as a boolean, so
    // its result is VARIANT_TRUE rather than 1.
    EXPECT_EQ(VT_BOOL, r.vt);
    EXPECT_EQ(VARIANT_TRUE, r.boolVal);

    // Many float answers in a row leave nothing on the x87 stack.
    for (int i = 0; i < 20; ++i)
        Call(probe, L"Half", {R8(3.0)}, &r);
    // The x87 stack has eight registers, so 20 results left behind would overflow it and spoil
    // this sum. Volatile has it computed at run time: 1 * 3 + 0.25 = 3.25.
    volatile double x = 1.0;
    x = x * 3.0 + 0.25;
    EXPECT_EQ(3.25, x);

    int before = probe->calls;
    // 99 is no valid index for these calls, so a 0 read afterwards must have been written by
    // Invoke.
    UINT argError = 99;
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(probe, L"Half", {R8(1), R8(2)}, &r));
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(probe, L"Echo", {I4(7)}, &r, &argError));
    EXPECT_EQ(0u, argError);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(probe, L"IsSame", {I4(0x1000)}, &r))
        << "a number is never taken as an object";
    VARIANT word;
    word.vt = VT_BSTR;
    word.bstrVal = SysAllocString(L"x");
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(probe, L"Mix", {R8(1), R8(2), word}, &r, &argError));
    EXPECT_EQ(0u, argError) << "the last argument is the first of the array";
    SysFreeString(word.bstrVal);
    EXPECT_EQ(before, probe->calls) << "refused calls call nothing";

    // Wrong returns without popping its 4-byte argument, as cdecl does. That shows only once the
    // call has run, so the counter goes up by one here, unlike in the refusals above.
    EXPECT_EQ(E_UNEXPECTED, Call(probe, L"Wrong", {I4(4)}, &r))
        << "a callee that leaves its arguments is found out, and the frame survives";
    EXPECT_EQ(before + 1, probe->calls);
    SysFreeString(text.bstrVal);
    probe->Destroy();
}

TEST(InvokeTest, DispatchDescriptionsAreRefused)
{
    duDispProbe* probe = new duDispProbe;
    AttachTypeInfo(probe);
    ASSERT_TRUE(probe->GetTypeInfoPtr());
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT r;
    // A dispatch interface gives no table offset to call through, so Invoke refuses even when the
    // member ID is passed directly and there are no arguments.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr));
    probe->Destroy();
}

TEST(InvokeTest, ControlsByName)
{
    // The test attaches no type info itself: controls built from a skin must already answer by
    // name.
    WindowFixture w(L"<ducontrol><duwindow name=\"w\" width=\"100\" height=\"100\">"
                    L"<button name=\"b\" left=\"0\" top=\"0\" width=\"40\" height=\"20\"/>"
                    L"<checkbox name=\"c\" left=\"0\" top=\"20\" width=\"40\" height=\"20\"/>"
                    L"<progress name=\"p\" left=\"0\" top=\"40\" width=\"40\" height=\"20\"/>"
                    L"</duwindow></ducontrol>",
                    {}, L"w");
    duPlugin* button = w.Find(L"b");
    duPlugin* check = w.Find(L"c");
    duProgress* progress = static_cast<duProgress*>(w.Find(L"p"));
    ASSERT_TRUE(button && check && progress);
    VARIANT r;
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"确定");
    ASSERT_EQ(S_OK, Call(button, L"SetTooltip", {text}, &r));
    // The string is freed before the tooltip is read, so the button must hold a copy of its own.
    SysFreeString(text.bstrVal);
    EXPECT_STREQ(L"确定", static_cast<duButton*>(button)->GetTooltip());
    ASSERT_EQ(S_OK, Call(button, L"GetName", {}, &r));
    EXPECT_STREQ(L"b", r.bstrVal);
    VariantClear(&r);
    ASSERT_EQ(S_OK, Call(check, L"SetChecked", {I4(1)}, &r));
    ASSERT_EQ(S_OK, Call(check, L"IsChecked", {}, &r));
    EXPECT_EQ(1, r.lVal);
    ASSERT_EQ(S_OK, Call(check, L"SetFadeInSpeed", {I4(7)}, &r));
    // Reading through the C++ class checks that the call reached duCheckBox's own fade operation,
    // which is listed apart from the one of duButton.
    EXPECT_EQ(7, static_cast<duCheckBox*>(check)->GetFadeInSpeed());
    // 42.5 fits a float exactly, so it survives the way from double to float and back without
    // rounding.
    ASSERT_EQ(S_OK, Call(progress, L"SetProgressPos", {R8(42.5)}, &r));
    EXPECT_EQ(42.5f, progress->GetProgressPos());
    ASSERT_EQ(S_OK, Call(progress, L"GetProgressPos", {}, &r));
    EXPECT_EQ(VT_R4, r.vt);
    EXPECT_EQ(42.5f, r.fltVal);
    ASSERT_EQ(S_OK, Call(progress, L"GetParent", {}, &r));
    EXPECT_EQ(VT_DISPATCH, r.vt);
    // The cast gives the parent's IDispatch pointer, the form in which Invoke returns an object.
    EXPECT_EQ(static_cast<IDispatch*>(progress->GetParent()), r.pdispVal);
}

}  // namespace
