/*
 * A scrolling list of equal-height rows with icons, a hot row under the mouse and one selected
 * row. The items belong to duItemArray, while m_hotItem and m_selItem are plain pointers into it
 * that must be cleared before an item is freed. Adding or removing items and resizing lead to
 * RefreshScroll, which matches the scroll bar to the content and copies its position to
 * m_scrollPos, the value that hit testing and drawing use. In drop-down mode the hot row also
 * serves as the current selection.
 */
#include "duListBox.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duDebug.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duResManager.h"
#include "duScroll.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"
#include <limits.h>

namespace {
// Shared by all list boxes and read when a fade starts, so a change does not affect one already
// running. SetFadePeriod turns zero or a negative value into 30.
int g_fadePeriod = 30;
// Going from 0 to 255 takes 26 ticks, the last one cut short, which is about 780 ms at the default
// period.
const int kFadeStep = 10;
}  // namespace

// ---- item array ----

duListBoxItem* duItemArray::At(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].get() : nullptr;
}

int duItemArray::IndexOf(const duListBoxItem* item) const
{
    if (!item)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].get() == item)
            return i;
    return -1;
}

// Accepts -1 for appending, or any index from 0 to Count(). Each item has its own heap block, so
// the returned pointer stays valid when the vector grows or shifts; the hot and selected pointers
// depend on this.
duListBoxItem* duItemArray::Insert(int index)
{
    if (index < -1 || index > Count())
        return nullptr;
    std::unique_ptr<duListBoxItem> item(new duListBoxItem());
    duListBoxItem* raw = item.get();
    m_items.insert(index == -1 ? m_items.end() : m_items.begin() + index, std::move(item));
    return raw;
}

LPCWSTR duItemArray::GetText(int index, TextField field) const
{
    duListBoxItem* item = At(index);
    // The pointer leads into the item's own string, so it holds only until that text is changed or
    // the item is deleted.
    return item ? (item->*field).c_str() : nullptr;
}

int duItemArray::SetText(int index, TextField field, LPCWSTR text)
{
    duListBoxItem* item = At(index);
    if (!item)
        return 0;
    item->*field = text ? text : L"";
    return 1;
}

int duItemArray::GetInt(int index, IntField field, int fallback) const
{
    duListBoxItem* item = At(index);
    return item ? item->*field : fallback;
}

int duItemArray::SetInt(int index, IntField field, int v)
{
    duListBoxItem* item = At(index);
    if (!item)
        return 0;
    item->*field = v;
    return 1;
}

bool duItemArray::Delete(int index)
{
    if (!At(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

// ---- duListBox ----

void duListBox::SetFadePeriod(int milliseconds) { g_fadePeriod = milliseconds > 0 ? milliseconds : 30; }

duListBox::duListBox()
    : m_itemHeight(0), m_itemIconX(0), m_itemIconY(0), m_itemIconWidth(0), m_itemIconHeight(0),
      m_fade(0), m_scrollPos(0), m_scrollShown(0), m_hotItem(nullptr), m_selItem(nullptr),
      m_dropDownMode(0), m_fadeAlpha(0), m_fadeTimer(0), m_rowsDrawn(0)
{
    m_vertScrollBar[0] = m_itemStyle[0] = 0;
}

void DUAPI duListBox::Destroy()
{
    delete this;
}

duScroll* duListBox::ScrollBar() { return FindScrollBar(this, m_vertScrollBar); }

void DUAPI duListBox::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    RefreshScroll();
}

// Brings the scroll bar in line with the number of rows, the row height and the view. It must run
// after each change to one of them, or m_scrollPos may point past the content. It returns 0 only
// when there is no bar.
int DUAPI duListBox::RefreshScroll()
{
    duScroll* bar = ScrollBar();
    if (!bar)
        return 0;
    // Multiplied in 64 bits and then capped, because many tall rows could overflow an int.
    long long total64 = static_cast<long long>(m_items.Count()) * m_itemHeight;
    int total = total64 > INT_MAX ? INT_MAX : static_cast<int>(total64);
    int view = RectHeight(m_rect);
    // When everything fits, the bar is hidden and the position returns to 0, so the rows do not
    // stay shifted with no way to scroll back.
    if (view >= total) {
        bar->SetVisible(0);
        if (duWindowHost* host = GetWindowHost(m_hwnd))
            host->ForgetHiddenControls();
        m_scrollPos = 0;
        m_scrollShown = 0;
        return 1;
    }
    bar->SetVisible(1);
    bar->SetMaxPos(total);
    bar->SetPage(view);
    // Fifty rows of 20 in a view of 300 allow positions up to 700. After deletions the old
    // position may lie beyond that limit and is pulled back.
    if (total - view < bar->GetPos())
        bar->SetPos(total - view);
    bar->Resize(nullptr);
    m_scrollPos = bar->GetPos();
    m_scrollShown = 1;
    return 1;
}

// Returns -1 when there is no current row.
int DUAPI duListBox::GetCurSel() { return m_items.IndexOf(m_dropDownMode ? m_hotItem : m_selItem); }

// A bad index leaves the selection unchanged. Nothing is redrawn or notified here; that is left to
// the caller.
void DUAPI duListBox::SetCurSel(int index)
{
    duListBoxItem* item = m_items.At(index);
    if (!item)
        return;
    (m_dropDownMode ? m_hotItem : m_selItem) = item;
}

int DUAPI duListBox::InsertItem(int index, LPCWSTR text, LPCWSTR icon)
{
    duListBoxItem* item = m_items.Insert(index);
    if (!item)
        return 0;
    // The icon geometry is copied at insertion, so later changes to the list's defaults do not
    // reach items that already exist.
    item->iconX = m_itemIconX;
    item->iconY = m_itemIconY;
    item->iconWidth = m_itemIconWidth;
    item->iconHeight = m_itemIconHeight;
    item->icon = icon ? icon : L"";
    item->text = text ? text : L"";
    RefreshScroll();
    return 1;
}

int DUAPI duListBox::DeleteItem(int index)
{
    duListBoxItem* item = m_items.At(index);
    if (!item)
        return 0;
    // Both pointers are compared and cleared before Delete frees the item they may refer to.
    if (item == m_hotItem)
        m_hotItem = nullptr;
    if (item == m_selItem)
        m_selItem = nullptr;
    m_items.Delete(index);
    RefreshScroll();
    return 1;
}

void DUAPI duListBox::ResetContent()
{
    m_items.Clear();
    m_hotItem = m_selItem = nullptr;
    RefreshScroll();
}

// These accessors pass a pointer to member, which keeps the index check in duItemArray. For a bad
// index the text getters return null, the setters return 0 and the icon geometry getters fall back
// to the list's defaults.
LPCWSTR DUAPI duListBox::GetItemText(int i) { return m_items.GetText(i, &duListBoxItem::text); }
int DUAPI duListBox::SetItemText(int i, LPCWSTR t) { return m_items.SetText(i, &duListBoxItem::text, t); }
LPCWSTR DUAPI duListBox::GetItemIcon(int i) { return m_items.GetText(i, &duListBoxItem::icon); }
int DUAPI duListBox::SetItemIcon(int i, LPCWSTR t) { return m_items.SetText(i, &duListBoxItem::icon, t); }

// Takes 0 to 3 for x, y, width and height; any other value gives 0.
int duListBox::GetDefaultIcon(int which) const
{
    const int values[] = {m_itemIconX, m_itemIconY, m_itemIconWidth, m_itemIconHeight};
    return which >= 0 && which < 4 ? values[which] : 0;
}

int DUAPI duListBox::GetItemIconX(int i) { return m_items.GetInt(i, &duListBoxItem::iconX, m_itemIconX); }
int DUAPI duListBox::SetItemIconX(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconX, v); }
int DUAPI duListBox::GetItemIconY(int i) { return m_items.GetInt(i, &duListBoxItem::iconY, m_itemIconY); }
int DUAPI duListBox::SetItemIconY(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconY, v); }
int DUAPI duListBox::GetItemIconWidth(int i)
{
    return m_items.GetInt(i, &duListBoxItem::iconWidth, m_itemIconWidth);
}
int DUAPI duListBox::SetItemIconWidth(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconWidth, v); }
int DUAPI duListBox::GetItemIconHeight(int i)
{
    return m_items.GetInt(i, &duListBoxItem::iconHeight, m_itemIconHeight);
}
int DUAPI duListBox::SetItemIconHeight(int i, int v)
{
    return m_items.SetInt(i, &duListBoxItem::iconHeight, v);
}

int DUAPI duListBox::IsItemDisable(int index) { return m_items.GetInt(index, &duListBoxItem::disabled, 0); }

int DUAPI duListBox::SetItemDisable(int index, int v)
{
    duListBoxItem* item = m_items.At(index);
    if (!item)
        return 0;
    item->disabled = v;
    // A disabled row may not stay hot, but it remains selected if it was selected before.
    if (item == m_hotItem)
        m_hotItem = nullptr;
    return 1;
}

duPlugin* DUAPI duListBox::GetVertScrollBar()
{
    return m_vertScrollBar[0] ? FindPlugin(m_vertScrollBar) : nullptr;
}

void DUAPI duListBox::SetVertScrollBar(LPCWSTR name) { CopyName(m_vertScrollBar, name); }

// Rows are all one height, so the row under a point follows from its offset; the hit area
// leaves out the scroll bar while it is shown.
int duListBox::RowAt(int x, int y)
{
    int px = x - m_rect.left, py = y - m_rect.top;
    int width = RectWidth(m_rect);
    duScroll* bar = m_scrollShown ? ScrollBar() : nullptr;
    if (bar && bar->IsVisible())
        width -= bar->GetPosWidth();
    // The height test comes before the division below, so a list with no row height set reports no
    // row.
    if (m_itemHeight <= 0 || px < 0 || px >= width || py < 0 || py >= RectHeight(m_rect))
        return -1;
    // A point 35 pixels down with the list scrolled by 50 and rows of 20 falls in row 85 / 20 = 4.
    // Space below the last row gives -1.
    long long row = (static_cast<long long>(py) + m_scrollPos) / m_itemHeight;
    return row < m_items.Count() ? static_cast<int>(row) : -1;
}

// Starts the highlight of a new hot row. With fading on, the alpha restarts at 0 and the timer is
// set afresh, so the first redraw comes with its first tick; otherwise the row is shown at full
// strength at once.
void duListBox::StartFade()
{
    if (m_fade) {
        m_fadeAlpha = 0;
        KillPluginTimer(this, m_fadeTimer);
        SetPluginTimer(this, m_fadeTimer, g_fadePeriod);
    } else {
        m_fadeAlpha = 255;
        RedrawPlugin(this, 0);
    }
}

void DUAPI duListBox::OnMouseMove(int x, int y)
{
    duListBoxItem* item = m_items.At(RowAt(x, y));
    // Moving over empty space leaves the hot row as it was; only a disabled row, or leaving the
    // control, removes it.
    if (!item || item == m_hotItem)
        return;
    if (item->disabled) {
        m_hotItem = nullptr;
        RedrawPlugin(this, 0);
        return;
    }
    m_hotItem = item;
    if (item != m_selItem)
        StartFade();
    else
        RedrawPlugin(this, 0);  // the old hot row must lose its highlight
}

void DUAPI duListBox::OnMouseLeave(int, int)
{
    if (!m_hotItem)
        return;
    m_hotItem = nullptr;
    RedrawPlugin(this, 0);
}

// Selects the hot row and reports the old and new indexes, where -1 stands for none; with no hot
// row the selection is cleared. The state is updated before the notification, so a handler that
// asks for the selection outside drop-down mode already gets the new row.
void DUAPI duListBox::OnMouseLDown(int, int)
{
    if (m_hotItem == m_selItem)
        return;
    int previous = m_items.IndexOf(m_selItem);
    m_selItem = m_hotItem;
    int now = m_items.IndexOf(m_selItem);
    RedrawPlugin(this, 0);
    NotifyUser(this, DUM_LBSELCHANGED, previous, now);
}

void DUAPI duListBox::OnMouseRDown(int, int)
{
    if (m_hotItem)
        NotifyUser(this, DUM_LBRBUTTONDOWN, m_items.IndexOf(m_hotItem), 0);
}

void DUAPI duListBox::OnMouseHover(int, int)
{
    if (m_hotItem)
        NotifyUser(this, DUM_LBHOVER, m_items.IndexOf(m_hotItem), 0);
}

void DUAPI duListBox::OnMouseDbClick(int, int)
{
    if (m_hotItem)
        NotifyUser(this, DUM_LBLBUTTONDBCLICK, m_items.IndexOf(m_hotItem), 0);
}

void DUAPI duListBox::OnMouseWheel(int keys, int delta, int x, int y)
{
    duScroll* bar = ScrollBar();
    if (bar && m_scrollShown)
        bar->OnMouseWheel(keys, delta, x, y);
}

void DUAPI duListBox::OnKeyDown(int key, int, int)
{
    int count = m_items.Count();
    if (count == 0 || (key != VK_UP && key != VK_DOWN))
        return;
    int current = GetCurSel();
    if (key == VK_DOWN)
        DebugTrace(L"nSel :%d\n", current);
    // Starting with no selection, current is -1, so either arrow key leads to row 0 after the
    // clamping. At both ends the selection stops and does not wrap round.
    int next = key == VK_UP ? current - 1 : current + 1;
    next = next > count - 1 ? count - 1 : next;
    next = next < 0 ? 0 : next;
    SetCurSel(next);
    if (duScroll* bar = ScrollBar()) {
        // Aims to put the chosen row at the top of the view. RefreshScroll then limits the
        // position near the end of the list and copies it to m_scrollPos, so it has to follow
        // SetPos.
        long long pos = static_cast<long long>(next) * m_itemHeight;
        bar->SetPos(pos > INT_MAX ? INT_MAX : static_cast<int>(pos));
        RefreshScroll();
    }
    if (m_dropDownMode) {
        StartFade();
    } else {
        // Outside drop-down mode the keyboard moves the selection, and dropping the hot row keeps
        // a stale mouse highlight from showing beside it.
        m_hotItem = nullptr;
        RedrawPlugin(this, 0);
    }
}

void DUAPI duListBox::OnTimer(int id)
{
    if (id != m_fadeTimer)
        return;
    m_fadeAlpha = m_fadeAlpha + kFadeStep > 255 ? 255 : m_fadeAlpha + kFadeStep;
    // The timer repeats until it is killed, so it is stopped once the row is fully opaque.
    if (m_fadeAlpha == 255)
        KillPluginTimer(this, m_fadeTimer);
    RedrawPlugin(this, 0);
}

void DUAPI duListBox::OnVScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_scrollPos, true))
        RedrawPlugin(this, 0);
}

void DUAPI duListBox::RegisterControlProperty()
{
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertScrollBar, 128);
    DeclareProperty(this, L"itemheight", DU_PROPERTY_LONG, &m_itemHeight, 0);
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"itemiconx", DU_PROPERTY_LONG, &m_itemIconX, 0);
    DeclareProperty(this, L"itemicony", DU_PROPERTY_LONG, &m_itemIconY, 0);
    DeclareProperty(this, L"itemiconwidth", DU_PROPERTY_LONG, &m_itemIconWidth, 0);
    DeclareProperty(this, L"itemiconheight", DU_PROPERTY_LONG, &m_itemIconHeight, 0);
    DeclareProperty(this, L"fade", DU_PROPERTY_BOOL, &m_fade, 0);
}

void DUAPI duListBox::OnCreate()
{
    // The id is needed before any fade can start, since StartFade and OnTimer both rely on it.
    m_fadeTimer = NewTimerId();
    RefreshScroll();
}

// Draws one row, trying the states in order: disabled wins over everything, then hot and selected
// together, then hot alone, then selected or normal. Without a style group neither the text nor
// the icon is drawn.
void duListBox::DrawRow(HDC dc, duListBoxItem* item, const RECT& row)
{
    duStyleGroup* group =
        static_cast<duStyleGroup*>(GetPluginResource(this, m_itemStyle, DU_RES_STYLE));
    if (!group)
        return;
    LPCWSTR text = item->text.c_str();
    if (item->disabled) {
        group->Draw(dc, &row, DU_STATE_DISABLE, text, m_alpha);
    } else if (item == m_hotItem && item == m_selItem) {
        group->Draw(dc, &row, DU_STATE_PRESS, text, m_alpha);
    } else if (item == m_hotItem) {
        // The hot state is drawn style by style because only the background parts use the fading
        // alpha. The text keeps the control's own alpha, so it stays readable while the highlight
        // comes up.
        for (int i = 0; i < group->GetCount(); ++i) {
            duStyleBase* style = group->GetStyle(i);
            if (!style || !(style->GetState() & DU_STATE_OVER))
                continue;
            style->Draw(dc, &row, text, style->GetStyleType() == DU_STYLE_TEXT ? m_alpha : m_fadeAlpha);
        }
    } else {
        group->Draw(dc, &row, item == m_selItem ? DU_STATE_PRESS : DU_STATE_NORMAL, text, m_alpha);
    }
    duImage* image = item->icon.empty()
                         ? nullptr
                         : static_cast<duImage*>(GetPluginResource(this, item->icon.c_str(), DU_RES_IMAGE));
    if (image)
        StretchAlphaBlit(dc, row.left + item->iconX, row.top + item->iconY, item->iconWidth,
                         item->iconHeight, image, 0, 0, image->GetWidth(), image->GetHeight(),
                         m_alpha);
}

void DUAPI duListBox::DrawObject(HDC dc)
{
    DrawOwnStyle(this, dc);
    m_rowsDrawn = 0;
    if (!GetPluginResource(this, m_itemStyle, DU_RES_STYLE) || m_itemHeight <= 0)
        return;
    // Only the rows that reach into the list are drawn: a long list costs what a short one does.
    int width = RectWidth(m_rect), height = RectHeight(m_rect);
    // Scrolled by 50 with rows of 20 and a height of 100, first is 2 and last is 149 / 20 = 7. The
    // -1 leaves out a row that would begin exactly at the bottom edge.
    int first = m_scrollPos / m_itemHeight;
    long long last = (static_cast<long long>(m_scrollPos) + height - 1) / m_itemHeight;
    for (int i = first < 0 ? 0 : first; i < m_items.Count() && i <= last; ++i) {
        // The top row may start above the control: row 2 in that case has top 40 - 50 = -10 and is
        // only partly visible.
        int top = i * m_itemHeight - m_scrollPos;
        RECT row = {0, top, width, top + m_itemHeight};
        DrawRow(dc, m_items.At(i), row);
        ++m_rowsDrawn;
    }
}
