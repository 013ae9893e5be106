/*
 * Makes a control for each tag of a fixed list and destroys it straight away, so a tag that the
 * factory cannot turn into a control fails here by name.
 */
#include "DirectUI.h"
#include "duPlugin.h"
#include "duPluginFactory.h"
#include <gtest/gtest.h>

namespace {

// Every tag of the skin format makes a control.
TEST(ControlFactoryTest, EveryTagAnswersAControl)
{
    const wchar_t* tags[] = {
        L"duwindow",   L"button",      L"layout",       L"tabbutton",    L"checkbox",   L"radio",
        L"static",     L"edit",        L"scrollbar",    L"scrollview",   L"reportview", L"listbox",
        L"combobox",   L"listboxex",   L"impanelnode",  L"scrollcontainer", L"spin",    L"hwndobj",
        L"gifctrl",    L"ledtimer",    L"menubar",      L"outlookbar",   L"progress",   L"slider",
        L"splitter",   L"treectrl",    L"link",         L"xmlstatic",    L"staticex",   L"menuitem",
        L"page",       L"headerctrl",  L"listctrl",     L"treelistctrl", L"treelistitem", L"flash",
        L"animation",  L"gridlayout",  L"pie",          L"menu",         L"mledit",     L"remotectrl",
    };
    for (const wchar_t* tag : tags) {
        duPlugin* made = CreatePluginByType(tag);
        // EXPECT lets the loop go on, so one run reports all failing tags; that is why the pointer
        // is tested again before Destroy.
        EXPECT_NE(nullptr, made) << tag;
        if (made)
            made->Destroy();
    }
}

}  // namespace
