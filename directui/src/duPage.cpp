/*
 * Lays out, draws and runs a pager strip: a left arrow, one numbered button per page and a right
 * arrow. The item total and page size give the page count, and BuildButtons keeps one state per
 * page in m_buttons, from which the current page is read back. Mouse moves set hover states, a
 * button press is accepted only on a hovered part, and the release changes the page and notifies.
 * DrawObject stores the arrow rectangles that the press and cursor tests use, so a paint must come
 * before the arrows can react to a press.
 */
#include "duPage.h"
#include "duNotify.h"
#include "duLiveSet.h"
#include <algorithm>
#include <stdio.h>

duPage::duPage()
    : m_total(0), m_page(0), m_arrowWidth(0), m_arrowHeight(0), m_arrowSpace(0), m_buttonWidth(0),
      m_buttonHeight(0), m_buttonSpace(0), m_leftState(DU_STATE_NORMAL),
      m_rightState(DU_STATE_NORMAL), m_hover(-1)
{
    m_leftStyle[0] = m_rightStyle[0] = m_buttonStyle[0] = 0;
    SetRectEmpty(&m_leftArrow);
    SetRectEmpty(&m_rightArrow);
}

void DUAPI duPage::RegisterControlProperty()
{
    DeclareProperty(this, L"total", DU_PROPERTY_LONG, &m_total, 0);
    DeclareProperty(this, L"page", DU_PROPERTY_LONG, &m_page, 0);
    DeclareProperty(this, L"arrowwidth", DU_PROPERTY_LONG, &m_arrowWidth, 0);
    DeclareProperty(this, L"arrowheight", DU_PROPERTY_LONG, &m_arrowHeight, 0);
    DeclareProperty(this, L"arrowbuttonspace", DU_PROPERTY_LONG, &m_arrowSpace, 0);
    DeclareProperty(this, L"buttonwidth", DU_PROPERTY_LONG, &m_buttonWidth, 0);
    DeclareProperty(this, L"buttonheight", DU_PROPERTY_LONG, &m_buttonHeight, 0);
    DeclareProperty(this, L"buttonspace", DU_PROPERTY_LONG, &m_buttonSpace, 0);
    DeclareProperty(this, L"leftarrowstyle", DU_PROPERTY_STYLEGROUP, m_leftStyle, 128);
    DeclareProperty(this, L"rightarrowstyle", DU_PROPERTY_STYLEGROUP, m_rightStyle, 128);
    DeclareProperty(this, L"buttonstyle", DU_PROPERTY_STYLEGROUP, m_buttonStyle, 128);
}

void DUAPI duPage::OnCreate()
{
    // Without a page size there are no pages, so the button list stays empty.
    if (m_page != 0)
        BuildButtons();
    SizeToContent();
}

int DUAPI duPage::GetPageCount()
{
    // No items or no page size: no pages, and nothing to divide by.
    if (m_total <= 0 || m_page <= 0)
        return 0;
    // Rounds up so a partly filled last page counts: 21 items at 10 a page give 30 / 10 = 3, while
    // 20 items give 29 / 10 = 2.
    return (m_total + m_page - 1) / m_page;
}

void duPage::SizeToContent()
{
    int n = GetPageCount();
    // With arrows 20 wide, arrow space 5 and three buttons 30 wide at spacing 4, the width is 50 +
    // 90 + 8 = 148.
    int width = (m_arrowSpace + m_arrowWidth) * 2;
    if (n > 0)
        width += n * m_buttonWidth + (n - 1) * m_buttonSpace;
    // A page size of zero hides the arrows too, by giving the strip no width.
    if (m_page == 0)
        width = 0;
    // Anchor 0 makes the sizes plain pixels from the near edge; under anchor 1 the width would be
    // taken as a percentage of the parent.
    SetHorzAnchor(0);
    SetPosWidth(width);
    SetVertAnchor(0);
    SetPosHeight(std::max(m_arrowHeight, m_buttonHeight));
    duPlugin::Resize(nullptr);
}

void duPage::BuildButtons()
{
    // All states start again as normal, so no page is current after a rebuild, and the old hover
    // index is dropped because it may lie past the new end.
    m_buttons.assign(GetPageCount(), DU_STATE_NORMAL);
    m_hover = -1;
}

void DUAPI duPage::SetTotal(int v)
{
    // Changing the total also clears the current page, without a DUM_PAGECHANGED notice.
    m_total = v;
    BuildButtons();
    SizeToContent();
}

void DUAPI duPage::SetPageSize(int v)
{
    // A negative size is ignored and keeps the old pages; zero is accepted and empties the strip.
    if (v < 0)
        return;
    m_page = v;
    BuildButtons();
    SizeToContent();
}

int DUAPI duPage::GetCurPage()
{
    // The result is a zero-based index, or -1 while no button has the checked look.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (CheckedLook(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

int duPage::GetButtonState(int index) const
{
    return index >= 0 && index < static_cast<int>(m_buttons.size()) ? m_buttons[index] : 0;
}

// Makes the button current: the others lose their checked look (at most one has it); the
// last of them is reported as the previous page.
void duPage::MakeCurrent(int index)
{
    int previous = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (static_cast<int>(i) != index && CheckedLook(static_cast<int>(i))) {
            m_buttons[i] = DU_STATE_NORMAL;
            previous = static_cast<int>(i);
        }
    // The index must be in range, which both callers test first. The states are final before the
    // notice goes out, so a handler that asks for the current page gets the new one. Choosing the
    // page that is already current still notifies, with -1 as the previous page.
    m_buttons[index] = DU_STATE_CHECKED;
    NotifyUser(this, DUM_PAGECHANGED, previous, index);
}

void DUAPI duPage::SetCurPage(int index)
{
    // An index out of range is ignored, and a valid one changes the states without a redraw.
    if (index >= 0 && index < static_cast<int>(m_buttons.size()))
        MakeCurrent(index);
}

// Returns 0 only when the first page is already current; an empty strip returns 1 like a
// successful move. With no current page it goes to the last one.
int DUAPI duPage::PrevPage(int redraw)
{
    int n = static_cast<int>(m_buttons.size());
    if (n == 0)
        return 1;
    int c = GetCurPage();
    if (c == 0)
        return 0;
    if (c > 0) {
        m_buttons[c] = DU_STATE_NORMAL;
        m_buttons[c - 1] = DU_STATE_CHECKED;
        NotifyUser(this, DUM_PAGECHANGED, c, c - 1);
    } else {
        m_buttons[n - 1] = DU_STATE_CHECKED;
        NotifyUser(this, DUM_PAGECHANGED, -1, n - 1);
    }
    // The notice runs user code that may destroy this control, so it must be tested before it is
    // used again.
    if (redraw && IsPluginAlive(this))
        RedrawPlugin(this, 0);
    return 1;
}

// Mirrors PrevPage: 0 means the last page is already current, and with no current page the first
// one is chosen.
int DUAPI duPage::NextPage(int redraw)
{
    int n = static_cast<int>(m_buttons.size());
    if (n == 0)
        return 1;
    int c = GetCurPage();
    if (c == n - 1)
        return 0;
    if (c >= 0) {
        m_buttons[c] = DU_STATE_NORMAL;
        m_buttons[c + 1] = DU_STATE_CHECKED;
        NotifyUser(this, DUM_PAGECHANGED, c, c + 1);
    } else {
        m_buttons[0] = DU_STATE_CHECKED;
        NotifyUser(this, DUM_PAGECHANGED, -1, 0);
    }
    if (redraw && IsPluginAlive(this))
        RedrawPlugin(this, 0);
    return 1;
}

RECT duPage::LeftArrowRect() const
{
    int h = RectHeight(m_rect);
    // Coordinates are relative to the control. A 20 high arrow in a 40 high strip runs from 10 to
    // 30.
    RECT r = {0, (h - m_arrowHeight) / 2, m_arrowWidth, 0};
    r.bottom = r.top + m_arrowHeight;
    return r;
}

RECT duPage::RightArrowRect() const
{
    RECT r = LeftArrowRect();
    // Measured from the real right edge, not from the end of the button row, so it stays there if
    // the control is wider than its content.
    r.right = RectWidth(m_rect);
    r.left = r.right - m_arrowWidth;
    return r;
}

RECT duPage::ButtonRect(int i) const
{
    int h = RectHeight(m_rect);
    RECT r;
    // With arrow 20, arrow space 5, buttons 30 and spacing 4, button 2 starts at 25 + 2 * 34 = 93.
    r.left = m_arrowWidth + m_arrowSpace + i * (m_buttonWidth + m_buttonSpace);
    r.top = (h - m_buttonHeight) / 2;
    r.right = r.left + m_buttonWidth;
    r.bottom = r.top + m_buttonHeight;
    return r;
}

// The gaps between buttons belong to no button and give -1.
int duPage::ButtonAt(POINT p) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        RECT r = ButtonRect(static_cast<int>(i));
        if (PtInRect(&r, p))
            return static_cast<int>(i);
    }
    return -1;
}

bool duPage::Unhover()
{
    if (m_hover < 0 || m_hover >= static_cast<int>(m_buttons.size()))
        return false;
    // The current page must fall back to checked, not normal, or moving the mouse away would lose
    // it.
    m_buttons[m_hover] = CheckedLook(m_hover) ? DU_STATE_CHECKED : DU_STATE_NORMAL;
    m_hover = -1;
    return true;
}

void DUAPI duPage::OnMouseMove(int x, int y)
{
    POINT p = {x - m_rect.left, y - m_rect.top};
    RECT left = LeftArrowRect(), right = RightArrowRect();
    bool changed = false;
    if (PtInRect(&left, p) || PtInRect(&right, p)) {
        bool onLeft = PtInRect(&left, p) != 0;
        changed = Unhover();
        int& mine = onLeft ? m_leftState : m_rightState;
        int& other = onLeft ? m_rightState : m_leftState;
        // Only a normal arrow turns to hover, so a pressed arrow stays pressed while the mouse
        // moves within it.
        if (mine == DU_STATE_NORMAL) {
            mine = DU_STATE_OVER;
            other = DU_STATE_NORMAL;
            changed = true;
        }
    } else {
        int i = ButtonAt(p);
        if (i >= 0) {
            // Tested before the reset below, which would hide that an arrow needs repainting. The
            // reset also cancels a pressed arrow. A point in a gap skips this block and leaves the
            // last hover in place.
            changed = m_leftState != DU_STATE_NORMAL || m_rightState != DU_STATE_NORMAL;
            m_leftState = m_rightState = DU_STATE_NORMAL;
            if (i != m_hover) {
                Unhover();
                m_hover = i;
                if (m_buttons[i] == DU_STATE_NORMAL)
                    m_buttons[i] = DU_STATE_OVER;
                else if (m_buttons[i] == DU_STATE_CHECKED)
                    m_buttons[i] = DU_STATE_CHECKEDOVER;
                changed = true;
            }
        }
    }
    if (changed)
        RedrawPlugin(this, 0);
}

void DUAPI duPage::OnMouseLeave(int, int)
{
    bool changed = m_leftState != DU_STATE_NORMAL || m_rightState != DU_STATE_NORMAL;
    m_leftState = m_rightState = DU_STATE_NORMAL;
    // Unhover stands first so that it runs even when an arrow has already changed.
    changed = Unhover() || changed;
    if (changed)
        RedrawPlugin(this, 0);
}

void DUAPI duPage::OnMouseLDown(int x, int y)
{
    POINT p = {x - m_rect.left, y - m_rect.top};
    bool changed = false;
    // A press counts only after a move has set the hover state.
    if (PtInRect(&m_leftArrow, p) && m_leftState == DU_STATE_OVER) {
        m_leftState = DU_STATE_PRESS;
        changed = true;
    }
    if (PtInRect(&m_rightArrow, p) && m_rightState == DU_STATE_OVER) {
        m_rightState = DU_STATE_PRESS;
        changed = true;
    }
    if (m_hover >= 0 && m_hover < static_cast<int>(m_buttons.size())) {
        int& s = m_buttons[m_hover];
        if (s == DU_STATE_OVER || s == DU_STATE_CHECKEDOVER) {
            s = s == DU_STATE_OVER ? DU_STATE_PRESS : DU_STATE_CHECKEDPRESS;
            changed = true;
        }
    }
    if (changed)
        RedrawPlugin(this, 0);
}

void DUAPI duPage::OnMouseLUp(int, int)
{
    bool changed = false;
    if (m_leftState == DU_STATE_PRESS) {
        // Reset before PrevPage, whose notice may destroy the control. The redraw is left to the
        // end of this method.
        m_leftState = DU_STATE_NORMAL;
        PrevPage(0);
        changed = true;
    } else if (m_rightState == DU_STATE_PRESS) {
        m_rightState = DU_STATE_NORMAL;
        NextPage(0);
        changed = true;
    } else if (m_hover >= 0 && m_hover < static_cast<int>(m_buttons.size())) {
        if (m_buttons[m_hover] == DU_STATE_PRESS) {
            MakeCurrent(m_hover);
            changed = true;
        } else if (m_buttons[m_hover] == DU_STATE_CHECKEDPRESS) {
            // Releasing on the current page restores its look and sends no notice.
            m_buttons[m_hover] = DU_STATE_CHECKED;
            changed = true;
        }
    }
    if (changed && IsPluginAlive(this))
        RedrawPlugin(this, 0);
}

int DUAPI duPage::OnSetCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hwnd, &pt);
    // The cursor position goes from screen to window to control coordinates; only the clickable
    // parts get the control's own cursor.
    POINT p = {pt.x - m_rect.left, pt.y - m_rect.top};
    if (ButtonAt(p) >= 0 || PtInRect(&m_leftArrow, p) || PtInRect(&m_rightArrow, p))
        return duPlugin::OnSetCursor();
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return 1;
}

void DUAPI duPage::DrawObject(HDC dc)
{
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &r, GetState(), nullptr, m_alpha);
    m_leftArrow = LeftArrowRect();
    m_rightArrow = RightArrowRect();
    DrawPluginStyle(this, m_leftStyle, dc, &m_leftArrow, m_leftState, nullptr, m_alpha);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        wchar_t number[16];
        // Labels count from 1 while indexes count from 0.
        swprintf(number, 16, L"%d", static_cast<int>(i) + 1);
        RECT b = ButtonRect(static_cast<int>(i));
        DrawPluginStyle(this, m_buttonStyle, dc, &b, m_buttons[i], number, m_alpha);
    }
    DrawPluginStyle(this, m_rightStyle, dc, &m_rightArrow, m_rightState, nullptr, m_alpha);
}
