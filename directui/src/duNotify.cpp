/*
 * Turns a notification code into an event name by using the code as an index into a fixed table.
 */
#include "duNotify.h"

LPCWSTR NotifyEventName(int code)
{
    // The position is the code: 13 gives BtnClick. Inserting or removing an entry would rename the
    // codes after it, so 31 keeps its place with an empty text.
    static const wchar_t* const kNames[] = {
        L"", L"OnSize", L"ShowControl", L"MouseIn", L"MouseLeave", L"MouseLDown", L"MouseLUp",
        L"MouseRDown", L"MouseRUp", L"MouseHOver", L"MouseDBClick", L"KillFocus", L"SetFocus",
        L"BtnClick", L"BtnDbClick", L"CkClick", L"ComboSelChange", L"ImpExpand",
        L"LbSelChanged", L"LbHover", L"LbRButtonDown", L"LbLButtonDbClick", L"LbExSelChanged",
        L"LbExDbClick", L"LbExHover", L"LbExContentMenu", L"MenuPopup", L"RadioClick",
        L"VScroll", L"HScroll", L"TbbSelected", L"", L"SliderChanged", L"LkClick", L"GifClick",
        L"SpinChange", L"SplitterMoved", L"ScrollContainerSize", L"EditChange",
        L"XmlStaticHrefClick", L"TreeItemClick", L"TreeItemDBClick", L"TreeItemRBtnClick",
        L"TreeItemHover", L"PageChanged", L"HeaderSort", L"HeaderCkClick",
        L"TreeListItemChecked", L"MenuItemInit", L"MenuClick", L"MenuSize", L"MenuInit",
    };
    // Codes outside the table give an empty text, not null.
    if (code < 0 || code >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return L"";
    return kNames[code];
}
