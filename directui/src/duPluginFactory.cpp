/*
 * Turns an XML tag into a new control by looking it up in one fixed table of tag, class name and
 * creating function. FindPluginType does the search, and both the class name lookup and the
 * creation build on it, so a control type becomes available to XML loading by adding its row to
 * the table. New controls come back unlinked and unloaded; duPlugin::CreateChild then inserts and
 * fills them.
 */
#include "duPluginFactory.h"
#include "DirectUI.h"
#include "duAnimation.h"
#include "duAttributes.h"
#include "duButton.h"
#include "duComboBox.h"
#include "duEdit.h"
#include "duLayout.h"
#include "duListCtrl.h"
#include "duMenu.h"
#include "duMenuBar.h"
#include "duListBox.h"
#include "duListBoxEx.h"
#include "duMLEdit.h"
#include "duPlugin.h"
#include "duFlash.h"
#include "duGifCtrl.h"
#include "duHwndObj.h"
#include "duLEDTimer.h"
#include "duPage.h"
#include "duPie.h"
#include "duProgress.h"
#include "duSlider.h"
#include "duSplitter.h"
#include "duRemoteCtrl.h"
#include "duReportView.h"
#include "duScrollContainer.h"
#include "duScrollView.h"
#include "duText.h"
#include "duTreeCtrl.h"
#include "duTreeListCtrl.h"
#include "duWindow.h"
#include "duWindowHost.h"

namespace {
// Gives each class a plain function with the same signature, so that constructors can be kept in a
// table. T must derive from duPlugin and have a constructor that takes no arguments.
template <class T>
duPlugin* Make()
{
    return new T;
}
}  // namespace

namespace {

// In the order the factory tests them.
const PluginTypeEntry kPluginTypes[] = {
    {L"duwindow", L"duWindow", Make<duWindow>},
    {L"button", L"duButton", Make<duButton>},
    {L"layout", L"duLayout", Make<duLayout>},
    {L"tabbutton", L"duTabButton", Make<duTabButton>},
    {L"checkbox", L"duCheckBox", Make<duCheckBox>},
    {L"radio", L"duRadio", Make<duRadio>},
    {L"static", L"duStatic", Make<duStatic>},
    {L"edit", L"duEdit", Make<duEdit>},
    {L"scrollbar", L"duScroll", Make<duScroll>},
    {L"scrollview", L"duScrollView", Make<duScrollView>},
    {L"reportview", L"duReportView", Make<duReportView>},
    {L"listbox", L"duListBox", Make<duListBox>},
    {L"combobox", L"duComboBox", Make<duComboBox>},
    {L"listboxex", L"duListBoxEx", Make<duListBoxEx>},
    {L"impanelnode", L"duIMPanelNode", Make<duIMPanelNode>},
    {L"scrollcontainer", L"duScrollContainer", Make<duScrollContainer>},
    {L"spin", L"duSpin", Make<duSpin>},
    {L"hwndobj", L"duHwndObj", Make<duHwndObj>},
    {L"gifctrl", L"duGifCtrl", Make<duGifCtrl>},
    {L"ledtimer", L"duLEDTimer", Make<duLEDTimer>},
    {L"menubar", L"duMenuBar", Make<duMenuBar>},
    {L"outlookbar", L"duOutlookBar", Make<duOutlookBar>},
    {L"progress", L"duProgress", Make<duProgress>},
    {L"slider", L"duSlider", Make<duSlider>},
    {L"splitter", L"duSplitter", Make<duSplitter>},
    {L"treectrl", L"duTreeCtrl", Make<duTreeCtrl>},
    {L"link", L"duLink", Make<duLink>},
    {L"xmlstatic", L"duXmlStatic", Make<duXmlStatic>},
    {L"staticex", L"duStaticEx", Make<duStaticEx>},
    {L"menuitem", L"duMenuItem", Make<duMenuItem>},
    {L"page", L"duPage", Make<duPage>},
    {L"headerctrl", L"duHeaderCtrl", Make<duHeaderCtrl>},
    {L"listctrl", L"duListCtrl", Make<duListCtrl>},
    {L"treelistctrl", L"duTreeListCtrl", Make<duTreeListCtrl>},
    {L"treelistitem", L"duTreeListItem", Make<duTreeListItem>},
    {L"flash", L"duFlash", Make<duFlash>},
    {L"animation", L"duAnimation", Make<duAnimation>},
    {L"gridlayout", L"duGridLayout", Make<duGridLayout>},
    {L"pie", L"duPie", Make<duPie>},
    {L"menu", L"duMenu", Make<duMenu>},
    {L"mledit", L"duMLEdit", Make<duMLEdit>},
    {L"remotectrl", L"duRemoteCtrl", Make<duRemoteCtrl>},
};

}  // namespace

const PluginTypeEntry* FindPluginType(LPCWSTR tag)
{
    if (!tag)
        return nullptr;
    // The first matching row wins, so a repeated tag further down would never be reached. The
    // returned entry belongs to the static table and must not be freed.
    for (const PluginTypeEntry& entry : kPluginTypes)
        if (SameText(tag, entry.tag))
            return &entry;
    return nullptr;
}

LPCWSTR PluginClassForTag(LPCWSTR tag)
{
    const PluginTypeEntry* entry = FindPluginType(tag);
    // An unknown or null tag gives null, not an empty string, so callers must test before using
    // the name.
    return entry ? entry->className : nullptr;
}

duPlugin* CreatePluginByType(LPCWSTR tag)
{
    const PluginTypeEntry* entry = FindPluginType(tag);
    // A row without a creating function is treated like an unknown tag. The control is allocated
    // with new and belongs to the caller, which fits duPlugin::Destroy deleting it.
    return entry && entry->create ? entry->create() : nullptr;
}

duPlugin* GetPluginByName(HWND hwnd, LPCWSTR name)
{
    // A window that has no host attached gives null, the same result as having no host to search
    // in.
    duWindowHost* host = GetWindowHost(hwnd);
    return host ? host->FindPlugin(name) : nullptr;
}
