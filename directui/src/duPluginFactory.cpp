#include "duPluginFactory.h"
#include "DirectUI.h"

namespace {

// In the order the factory tests them.
const PluginTypeEntry kPluginTypes[] = {
    {L"duwindow", L"duWindow", nullptr},
    {L"button", L"duButton", nullptr},
    {L"layout", L"duLayout", nullptr},
    {L"tabbutton", L"duTabButton", nullptr},
    {L"checkbox", L"duCheckBox", nullptr},
    {L"radio", L"duRadio", nullptr},
    {L"static", L"duStatic", nullptr},
    {L"edit", L"duEdit", nullptr},
    {L"scrollbar", L"duScroll", nullptr},
    {L"scrollview", L"duScrollView", nullptr},
    {L"reportview", L"duReportView", nullptr},
    {L"listbox", L"duListBox", nullptr},
    {L"combobox", L"duComboBox", nullptr},
    {L"listboxex", L"duListBoxEx", nullptr},
    {L"impanelnode", L"duIMPanelNode", nullptr},
    {L"scrollcontainer", L"duScrollContainer", nullptr},
    {L"spin", L"duSpin", nullptr},
    {L"hwndobj", L"duHwndObj", nullptr},
    {L"gifctrl", L"duGifCtrl", nullptr},
    {L"ledtimer", L"duLEDTimer", nullptr},
    {L"menubar", L"duMenuBar", nullptr},
    {L"outlookbar", L"duOutlookBar", nullptr},
    {L"progress", L"duProgress", nullptr},
    {L"slider", L"duSlider", nullptr},
    {L"splitter", L"duSplitter", nullptr},
    {L"treectrl", L"duTreeCtrl", nullptr},
    {L"link", L"duLink", nullptr},
    {L"xmlstatic", L"duXmlStatic", nullptr},
    {L"staticex", L"duStaticEx", nullptr},
    {L"menuitem", L"duMenuItem", nullptr},
    {L"page", L"duPage", nullptr},
    {L"headerctrl", L"duHeaderCtrl", nullptr},
    {L"listctrl", L"duListCtrl", nullptr},
    {L"treelistctrl", L"duTreeListCtrl", nullptr},
    {L"treelistitem", L"duTreeListItem", nullptr},
    {L"flash", L"duFlash", nullptr},
    {L"animation", L"duAnimation", nullptr},
    {L"gridlayout", L"duGridLayout", nullptr},
    {L"pie", L"duPie", nullptr},
    {L"menu", L"duMenu", nullptr},
    {L"mledit", L"duMLEdit", nullptr},
    {L"remotectrl", L"duRemoteCtrl", nullptr},
};

}  // namespace

const PluginTypeEntry* FindPluginType(LPCWSTR tag)
{
    if (!tag)
        return nullptr;
    for (const PluginTypeEntry& entry : kPluginTypes)
        if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, tag, -1, entry.tag, -1) ==
            CSTR_EQUAL)
            return &entry;
    return nullptr;
}

LPCWSTR PluginClassForTag(LPCWSTR tag)
{
    const PluginTypeEntry* entry = FindPluginType(tag);
    return entry ? entry->className : nullptr;
}

duPlugin* CreatePluginByType(LPCWSTR tag)
{
    const PluginTypeEntry* entry = FindPluginType(tag);
    return entry && entry->create ? entry->create() : nullptr;
}

duPlugin* GetPluginByName(HWND, LPCWSTR) { return nullptr; }
