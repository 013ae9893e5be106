/*
 * Implements the clickable controls: push button, check box, radio and tab button. Mouse handlers
 * turn events into a DU_STATE value and ask for a redraw, and DrawObject then picks the look from
 * that state through the style group. The shared base supplies icons, tooltips, sizing and a
 * timer-driven cross-fade, which replaces the plain look while it runs. NotifyUser hands control
 * to user code that may delete the control, so a handler that goes on afterwards first checks
 * IsPluginAlive.
 */
#include "duButton.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duDebug.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A state with any bit in its second byte counts as a checked look, whatever the mouse is doing.
bool CheckedLook(int state) { return (state & 0xFF00) != 0; }

}  // namespace

// The liveness test comes first because the tag is read from the control itself. Sibling loops
// rely on this call before they cast to a concrete class.
bool IsTagOf(duPlugin* control, LPCWSTR tag)
{
    return IsPluginAlive(control) && SameText(control->GetPluginType(), tag);
}

// ---- shared ----

duButtonBase::duButtonBase()
    : m_autoSize(0), m_fixLeft(0), m_fixRight(0), m_iconX(0), m_iconY(0), m_iconWidth(0),
      m_iconHeight(0), m_fade(0), m_fadeInSpeed(40), m_fadeOutSpeed(30)
{
    m_icon[0] = m_tooltip[0] = 0;
}


void duButtonBase::RegisterCommonProperties(bool withFade)
{
    DeclareProperty(this, L"autosize", DU_PROPERTY_BOOL, &m_autoSize, 0);
    DeclareProperty(this, L"fixleft", DU_PROPERTY_LONG, &m_fixLeft, 0);
    DeclareProperty(this, L"fixright", DU_PROPERTY_LONG, &m_fixRight, 0);
    DeclareProperty(this, L"icon", DU_PROPERTY_IMAGE, m_icon, 128);
    DeclareProperty(this, L"iconx", DU_PROPERTY_LONG, &m_iconX, 0);
    DeclareProperty(this, L"icony", DU_PROPERTY_LONG, &m_iconY, 0);
    DeclareProperty(this, L"iconwidth", DU_PROPERTY_LONG, &m_iconWidth, 0);
    DeclareProperty(this, L"iconheight", DU_PROPERTY_LONG, &m_iconHeight, 0);
    if (withFade) {
        DeclareProperty(this, L"fade", DU_PROPERTY_BOOL, &m_fade, 0);
        DeclareProperty(this, L"fadeinspeed", DU_PROPERTY_LONG, &m_fadeInSpeed, 0);
        DeclareProperty(this, L"fadeoutspeed", DU_PROPERTY_LONG, &m_fadeOutSpeed, 0);
    }
}

// A fade speed of 0 would keep the fade from ever ending, so it falls back to the default. The
// timer id must be taken here before StartFade can use it.
void duButtonBase::CreateCommon()
{
    if (m_fadeInSpeed == 0)
        m_fadeInSpeed = 40;
    if (m_fadeOutSpeed == 0)
        m_fadeOutSpeed = 30;
    m_fadeRecord.timerId = NewTimerId();
    if (m_autoSize)
        AutoSize(GetText());
}

bool duButtonBase::HasHost() { return GetWindowHost(m_hwnd) != nullptr; }

void duButtonBase::ShowTip()
{
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        if (m_tooltip[0])
            host->ShowToolTip(m_tooltip);
}

void duButtonBase::HideTip()
{
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->HideToolTip();
}

// Sets up a cross-fade from the source look to the target look. Killing the timer first gives a
// fade that interrupts another a fresh start. No redraw is requested here: the first step shows
// after about 30 ms.
void duButtonBase::StartFade(int target, int source)
{
    if (!m_fade)
        return;
    m_fadeRecord.target = target;
    m_fadeRecord.source = source;
    m_fadeRecord.fading = 1;
    m_fadeRecord.inAlpha = 0;
    m_fadeRecord.outAlpha = Clamp(GetAlpha(), 0, 255);
    KillPluginTimer(this, m_fadeRecord.timerId);
    SetPluginTimer(this, m_fadeRecord.timerId, 30);
}

// With the default speeds and an alpha of 255, the new look is full at the 7th tick and the old
// one is gone at the 9th, so a fade lasts about 270 ms.
void DUAPI duButtonBase::OnTimer(int id)
{
    // A tick that arrives when no fade is running ends its own timer.
    if (!m_fade || !m_fadeRecord.fading) {
        KillPluginTimer(this, id);
        return;
    }
    if (id != m_fadeRecord.timerId)
        return;
    m_fadeRecord.inAlpha = Clamp(m_fadeRecord.inAlpha + m_fadeInSpeed, 0, 255);
    m_fadeRecord.outAlpha = Clamp(m_fadeRecord.outAlpha - m_fadeOutSpeed, 0, 255);
    ::RedrawPlugin(this, 0);
    if (!IsPluginAlive(this))
        return;
    // Tested after the redraw, so the final step is still painted as part of the fade and the next
    // paint uses the plain state.
    if (m_fadeRecord.inAlpha == 255 && m_fadeRecord.outAlpha == 0) {
        KillPluginTimer(this, m_fadeRecord.timerId);
        m_fadeRecord.fading = 0;
    }
}

// Requests no repaint; the next paint shows the current state at once.
void DUAPI duButtonBase::StopTransition()
{
    KillPluginTimer(this, m_fadeRecord.timerId);
    m_fadeRecord.fading = 0;
}

// Takes the text as an argument because SetText calls this before the new text is stored. Text 48
// wide with 10 fixed on each side gives a width of 68; without a style group the size stays as it
// is.
void duButtonBase::AutoSize(LPCWSTR text)
{
    duStyleGroup* group = static_cast<duStyleGroup*>(GetPluginResource(this, m_style, DU_RES_STYLE));
    if (!group)
        return;
    SIZE size = {0, 0};
    group->GetTextExtent(GetState(), text, &size);
    SetPosWidth(m_fixLeft + m_fixRight + size.cx);
    ResizePlugin(this, nullptr);
}

// An offset of -1 centres the icon on that axis: a 16 wide icon in a control 100 wide starts at
// 42. The result is relative to the control's own corner.
RECT duButtonBase::IconRect() const
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    RECT r;
    r.left = m_iconX == -1 ? (w - m_iconWidth) / 2 : m_iconX;
    r.top = m_iconY == -1 ? (h - m_iconHeight) / 2 : m_iconY;
    r.right = r.left + m_iconWidth;
    r.bottom = r.top + m_iconHeight;
    return r;
}

// Scales the whole picture into the box. The gray version is a temporary copy, made for each paint
// and destroyed here, so the picture from the resource lookup is not the one destroyed.
void duButtonBase::DrawIcon(HDC dc, LPCWSTR name, const RECT& box, bool gray)
{
    duImage* image = static_cast<duImage*>(GetPluginResource(this, name, DU_RES_IMAGE));
    if (!image)
        return;
    int alpha = Clamp(GetAlpha(), 0, 255);
    if (!gray) {
        StretchAlphaBlit(dc, box.left, box.top, RectWidth(box), RectHeight(box), image, 0, 0,
                         image->GetWidth(), image->GetHeight(), alpha);
        return;
    }
    if (!GetResManager(m_hwnd))
        return;
    duImage* copy = image->CreateGrayCopy();
    if (!copy)
        return;
    StretchAlphaBlit(dc, box.left, box.top, RectWidth(box), RectHeight(box), copy, 0, 0,
                     copy->GetWidth(), copy->GetHeight(), alpha);
    copy->Destroy();
}

void duButtonBase::DrawBody(HDC dc, bool gray)
{
    duStyleGroup* group = static_cast<duStyleGroup*>(GetPluginResource(this, m_style, DU_RES_STYLE));
    if (!group)
        return;
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    int alpha = Clamp(GetAlpha(), 0, 255);
    if (gray) {
        group->DrawGray(dc, &r, GetState(), GetText(), alpha);
    } else if (!m_fadeRecord.fading) {
        group->Draw(dc, &r, GetState(), GetText(), alpha);
    } else {
        // Both looks are drawn without text and the text goes on top once, so it keeps its full
        // strength while the looks change.
        group->DrawNoText(dc, &r, m_fadeRecord.source, nullptr, m_fadeRecord.outAlpha);
        group->DrawNoText(dc, &r, m_fadeRecord.target, nullptr, m_fadeRecord.inAlpha);
        group->DrawTextOnly(dc, &r, m_fadeRecord.target, GetText(), alpha);
    }
}

// ---- button ----

duButton::duButton() : m_statusX(0), m_statusY(0), m_statusWidth(0), m_statusHeight(0), m_grayDisable(0)
{
    m_statusIcon[0] = 0;
}


void DUAPI duButton::RegisterControlProperty()
{
    RegisterCommonProperties(true);
    DeclareProperty(this, L"tooltip", DU_PROPERTY_STRING, m_tooltip, 128);
    DeclareProperty(this, L"status_icon", DU_PROPERTY_IMAGE, m_statusIcon, 128);
    DeclareProperty(this, L"status_iconx", DU_PROPERTY_LONG, &m_statusX, 0);
    DeclareProperty(this, L"status_icony", DU_PROPERTY_LONG, &m_statusY, 0);
    DeclareProperty(this, L"status_iconwidth", DU_PROPERTY_LONG, &m_statusWidth, 0);
    DeclareProperty(this, L"status_iconheight", DU_PROPERTY_LONG, &m_statusHeight, 0);
    DeclareProperty(this, L"graydisable", DU_PROPERTY_BOOL, &m_grayDisable, 0);
}

void DUAPI duButton::OnCreate() { CreateCommon(); }

void DUAPI duButton::SetText(LPCWSTR text)
{
    if (m_autoSize)
        AutoSize(text ? text : L"");
    duPlugin::SetText(text);
}

// Here -1 means the right or bottom edge, not the centre as in IconRect: a 16 wide icon in a
// control 100 wide starts at 84.
RECT duButton::StatusIconRect() const
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    RECT r;
    r.left = m_statusX == -1 ? w - m_statusWidth : m_statusX;
    r.top = m_statusY == -1 ? h - m_statusHeight : m_statusY;
    r.right = r.left + m_statusWidth;
    r.bottom = r.top + m_statusHeight;
    return r;
}

void DUAPI duButton::DrawObject(HDC dc)
{
    bool gray = m_grayDisable && GetState() == DU_STATE_DISABLE;
    DrawBody(dc, gray);
    // The status icon depends on the main one: if the main icon is not found, neither is drawn.
    if (!GetPluginResource(this, m_icon, DU_RES_IMAGE))
        return;
    DrawIcon(dc, m_icon, IconRect(), gray);
    DrawIcon(dc, m_statusIcon, StatusIconRect(), gray);
}

void DUAPI duButton::OnMouseIn(int, int)
{
    if (!HasHost())
        return;
    ShowTip();
    SetState(DU_STATE_OVER);
    if (m_fade)
        StartFade(DU_STATE_OVER, DU_STATE_NORMAL);
    else
        ::RedrawPlugin(this, 1);
}

void DUAPI duButton::OnMouseLeave(int, int)
{
    if (!HasHost())
        return;
    HideTip();
    // Read before SetState replaces it, so that the fade starts from the look the control had,
    // pressed as well as hover.
    int was = GetState();
    SetState(DU_STATE_NORMAL);
    if (m_fade)
        StartFade(DU_STATE_NORMAL, was);
    else
        ::RedrawPlugin(this, 1);
}

void DUAPI duButton::OnMouseLDown(int, int)
{
    SetState(DU_STATE_PRESS);
    ::RedrawPlugin(this, 1);
}

// A click needs the press look to be still in place. Leaving the control resets it to normal, so a
// press dragged out and back does not count. The notification comes last because its handler may
// delete the control.
void DUAPI duButton::OnMouseLUp(int, int)
{
    int was = GetState();
    SetState(DU_STATE_OVER);
    ::RedrawPlugin(this, 1);
    if (was == DU_STATE_PRESS && IsPluginAlive(this))
        NotifyUser(this, DUM_BTNCLICK, 0, 0);
}

void DUAPI duButton::OnMouseDbClick(int, int) { NotifyUser(this, DUM_BTNDBCLICK, 0, 0); }

// ---- check box ----

duCheckBox::duCheckBox() : m_checked(0) {}

void DUAPI duCheckBox::RegisterControlProperty()
{
    RegisterCommonProperties(true);
    DeclareProperty(this, L"checked", DU_PROPERTY_BOOL, &m_checked, 0);
    DeclareProperty(this, L"tooltip", DU_PROPERTY_STRING, m_tooltip, 128);
}

void DUAPI duCheckBox::OnCreate()
{
    CreateCommon();
    SetState(m_checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

// Changes the flag and the look together, but sends no notification and requests no redraw itself.
void DUAPI duCheckBox::SetChecked(int checked)
{
    m_checked = checked;
    SetState(checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

void DUAPI duCheckBox::SetText(LPCWSTR text)
{
    if (m_autoSize)
        AutoSize(text ? text : L"");
    duPlugin::SetText(text);
}

void DUAPI duCheckBox::DrawObject(HDC dc)
{
    DrawBody(dc, false);
    DrawIcon(dc, m_icon, IconRect(), false);
}

void DUAPI duCheckBox::OnMouseIn(int, int)
{
    if (!HasHost())
        return;
    ShowTip();
    bool checked = CheckedLook(GetState());
    SetState(checked ? DU_STATE_CHECKEDOVER : DU_STATE_OVER);
    if (m_fade)
        StartFade(checked ? DU_STATE_CHECKEDOVER : DU_STATE_OVER,
                  checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
    else
        ::RedrawPlugin(this, 1);
}

void DUAPI duCheckBox::OnMouseLeave(int, int)
{
    if (!HasHost())
        return;
    HideTip();
    int was = GetState();
    int now = CheckedLook(was) ? DU_STATE_CHECKED : DU_STATE_NORMAL;
    SetState(now);
    if (m_fade)
        StartFade(now, was);
    else
        ::RedrawPlugin(this, 1);
}

void DUAPI duCheckBox::OnMouseLDown(int, int)
{
    SetState(CheckedLook(GetState()) ? DU_STATE_CHECKEDPRESS : DU_STATE_PRESS);
    ::RedrawPlugin(this, 1);
}

// Flips the box only when it was pressed: a checked press becomes unchecked and reports 0, an
// unchecked press becomes checked and reports 1. From another state the box stays on its side and
// notify keeps -1, meaning no message. m_checked is updated first, so the handler finds the new
// value.
void DUAPI duCheckBox::OnMouseLUp(int, int)
{
    int state = GetState();
    int notify = -1;
    if (state == DU_STATE_CHECKEDPRESS) {
        SetState(DU_STATE_NORMAL);
        m_checked = 0;
        notify = 0;
    } else if (CheckedLook(state)) {
        SetState(DU_STATE_CHECKED);
        m_checked = 1;
    } else if (state == DU_STATE_PRESS) {
        SetState(DU_STATE_CHECKED);
        m_checked = 1;
        notify = 1;
    } else {
        SetState(DU_STATE_NORMAL);
        m_checked = 0;
    }
    if (notify >= 0) {
        NotifyUser(this, DUM_CKCLICK, notify, 0);
        if (!IsPluginAlive(this))
            return;  // the handler deleted us
    }
    ::RedrawPlugin(this, 1);
}

// ---- radio ----

duRadio::duRadio() : m_groupId(0), m_checked(0) {}

// Fade and autosize are not declared here, in step with OnCreate, which does not call
// CreateCommon.
void DUAPI duRadio::RegisterControlProperty()
{
    DeclareProperty(this, L"icon", DU_PROPERTY_IMAGE, m_icon, 128);
    DeclareProperty(this, L"iconx", DU_PROPERTY_LONG, &m_iconX, 0);
    DeclareProperty(this, L"icony", DU_PROPERTY_LONG, &m_iconY, 0);
    DeclareProperty(this, L"iconwidth", DU_PROPERTY_LONG, &m_iconWidth, 0);
    DeclareProperty(this, L"iconheight", DU_PROPERTY_LONG, &m_iconHeight, 0);
    DeclareProperty(this, L"groupid", DU_PROPERTY_LONG, &m_groupId, 0);
    DeclareProperty(this, L"checked", DU_PROPERTY_BOOL, &m_checked, 0);
    DeclareProperty(this, L"tooltip", DU_PROPERTY_STRING, m_tooltip, 128);
}

void DUAPI duRadio::OnCreate()
{
    if (m_checked)
        SetChecked(1);
}

// Answers from the state and not from m_checked, which SetChecked does not update.
int DUAPI duRadio::IsChecked() { return CheckedLook(GetState()) ? 1 : 0; }

// Clears the radios under this parent that share the group id, this one included, and then sets
// its own state, so passing 0 leaves the group unchecked. The loop redraws those that had a
// checked look; painting this one's new look is left to the caller.
void DUAPI duRadio::SetChecked(int checked)
{
    duPlugin* parent = GetParent();
    if (!IsPluginAlive(parent))
        return;
    for (duPlugin* c = parent->GetFirstChild(); c && IsPluginAlive(c); c = c->GetNextSibling()) {
        if (!IsTagOf(c, L"radio") || static_cast<duRadio*>(c)->GetGroupId() != m_groupId)
            continue;
        int was = c->GetState();
        c->SetState(DU_STATE_NORMAL);
        if (was > 255)
            ::RedrawPlugin(c, 1);
    }
    SetState(checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

// Hover and press must stay on the same side, because the state is where IsChecked and the next
// handler read it from.
int duRadio::LookFor(int unchecked, int checked)
{
    return CheckedLook(GetState()) ? checked : unchecked;
}

void DUAPI duRadio::DrawObject(HDC dc)
{
    duStyleGroup* group = static_cast<duStyleGroup*>(GetPluginResource(this, m_style, DU_RES_STYLE));
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    if (group)
        group->Draw(dc, &r, GetState(), GetText(), Clamp(GetAlpha(), 0, 255));
    DrawIcon(dc, m_icon, IconRect(), false);
}

void DUAPI duRadio::OnMouseIn(int, int)
{
    if (!HasHost())
        return;
    ShowTip();
    SetState(LookFor(DU_STATE_OVER, DU_STATE_CHECKEDOVER));
    ::RedrawPlugin(this, 1);
}

void DUAPI duRadio::OnMouseLeave(int, int)
{
    if (!HasHost())
        return;
    HideTip();
    SetState(LookFor(DU_STATE_NORMAL, DU_STATE_CHECKED));
    ::RedrawPlugin(this, 1);
}

void DUAPI duRadio::OnMouseLDown(int, int)
{
    SetState(LookFor(DU_STATE_PRESS, DU_STATE_CHECKEDPRESS));
    ::RedrawPlugin(this, 1);
}

void DUAPI duRadio::OnMouseLUp(int, int)
{
    // A radio that is already checked is in the checked press state here, so clicking it again
    // sends nothing and cannot uncheck it.
    if (GetState() != DU_STATE_PRESS)
        return;
    // Sent before the group changes, so the handler still sees the old choice.
    NotifyUser(this, DUM_RADIOCLICK, 1, 0);
    if (!IsPluginAlive(this))
        return;
    // Set before the call as well, so the radio ends up checked even if SetChecked returns early
    // for want of a live parent.
    SetState(DU_STATE_CHECKED);
    SetChecked(1);
    ::RedrawPlugin(this, 1);
}

// ---- tab button ----

duTabButton::duTabButton() : m_selected(0) { m_tabPage[0] = 0; }

void DUAPI duTabButton::SetTabPage(LPCWSTR v) { CopyName(m_tabPage, v); }

void DUAPI duTabButton::RegisterControlProperty()
{
    DeclareProperty(this, L"autosize", DU_PROPERTY_BOOL, &m_autoSize, 0);
    DeclareProperty(this, L"fixleft", DU_PROPERTY_LONG, &m_fixLeft, 0);
    DeclareProperty(this, L"fixright", DU_PROPERTY_LONG, &m_fixRight, 0);
    DeclareProperty(this, L"icon", DU_PROPERTY_STRING, m_icon, 128);
    DeclareProperty(this, L"iconx", DU_PROPERTY_LONG, &m_iconX, 0);
    DeclareProperty(this, L"icony", DU_PROPERTY_LONG, &m_iconY, 0);
    DeclareProperty(this, L"iconwidth", DU_PROPERTY_LONG, &m_iconWidth, 0);
    DeclareProperty(this, L"iconheight", DU_PROPERTY_LONG, &m_iconHeight, 0);
    DeclareProperty(this, L"tabpage", DU_PROPERTY_STRING, m_tabPage, 128);
    DeclareProperty(this, L"selected", DU_PROPERTY_BOOL, &m_selected, 0);
    DeclareProperty(this, L"fade", DU_PROPERTY_BOOL, &m_fade, 0);
    DeclareProperty(this, L"fadeinspeed", DU_PROPERTY_LONG, &m_fadeInSpeed, 0);
    DeclareProperty(this, L"fadeoutspeed", DU_PROPERTY_LONG, &m_fadeOutSpeed, 0);
    DeclareProperty(this, L"tooltip", DU_PROPERTY_STRING, m_tooltip, 128);
}

// Looks the page up by name each time instead of keeping a pointer that the page might not
// outlive.
void duTabButton::ShowPage(int show)
{
    duPlugin* page = FindPlugin(m_tabPage);
    if (IsPluginAlive(page))
        SetPluginVisible(page, show);
}

void DUAPI duTabButton::OnCreate()
{
    CreateCommon();
    duPlugin* page = FindPlugin(m_tabPage);
    if (!IsPluginAlive(page))
        return;
    // Sets the page's visibility directly: m_selected already holds its value, so SetSelectedFlag
    // would return without touching the page.
    if (m_selected) {
        SetState(DU_STATE_CHECKED);
        SetPluginVisible(page, 1);
    } else {
        SetPluginVisible(page, 0);
    }
}

// The flag and the page's visibility change together; an unchanged flag leaves the page alone.
void duTabButton::SetSelectedFlag(int selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    ShowPage(selected);
}

// Switches tabs without sending DUM_TBBSELECTED. The loop clears this tab too, so selecting the
// current one hides its page and then shows it again.
void DUAPI duTabButton::Select(int)
{
    duPlugin* parent = GetParent();
    if (!IsPluginAlive(parent))
        return;
    for (duPlugin* c = parent->GetFirstChild(); c && IsPluginAlive(c); c = c->GetNextSibling()) {
        if (!IsTagOf(c, L"tabbutton"))
            continue;
        duTabButton* tab = static_cast<duTabButton*>(c);
        tab->SetState(DU_STATE_NORMAL);
        if (tab->IsSelected())
            tab->SetSelectedFlag(0);
    }
    if (IsPluginAlive(this)) {
        SetSelectedFlag(1);
        SetState(DU_STATE_CHECKEDOVER);
    }
}

void DUAPI duTabButton::DrawObject(HDC dc)
{
    DrawBody(dc, false);
    DrawIcon(dc, m_icon, IconRect(), false);
}

void DUAPI duTabButton::OnMouseIn(int, int)
{
    if (!HasHost())
        return;
    ShowTip();
    // A tab takes its side from m_selected, not from the state as the check box and radio do.
    if (m_selected) {
        SetState(DU_STATE_CHECKEDOVER);
        if (m_fade)
            StartFade(DU_STATE_CHECKEDOVER, DU_STATE_CHECKED);
    } else {
        SetState(DU_STATE_OVER);
        if (m_fade)
            StartFade(DU_STATE_OVER, DU_STATE_NORMAL);
    }
    if (!m_fade)
        ::RedrawPlugin(this, 1);
}

void DUAPI duTabButton::OnMouseLeave(int, int)
{
    if (!HasHost())
        return;
    HideTip();
    if (m_selected) {
        SetState(DU_STATE_CHECKED);
        if (m_fade)
            StartFade(DU_STATE_CHECKED, DU_STATE_CHECKEDOVER);
    } else {
        SetState(DU_STATE_NORMAL);
        if (m_fade)
            StartFade(DU_STATE_NORMAL, DU_STATE_OVER);
    }
    if (!m_fade)
        ::RedrawPlugin(this, 1);
}

void DUAPI duTabButton::OnMouseLDown(int, int)
{
    SetState(m_selected ? DU_STATE_CHECKEDPRESS : DU_STATE_PRESS);
    ::RedrawPlugin(this, 1);
}

// Asks first and switches afterwards: a nonzero reply refuses the selection. Otherwise a selected
// sibling is told with 0 that it is losing it and its page is hidden, and this tab's page is shown
// last. A tab that is already selected ignores the click.
void DUAPI duTabButton::OnMouseLUp(int, int)
{
    if (m_selected)
        return;
    int reply = NotifyUser(this, DUM_TBBSELECTED, 1, 0);
    if (!IsPluginAlive(this))
        return;
    if (reply) {
        // After a refusal the press look goes back to hover, unless the state has changed in the
        // meantime.
        if (GetState() == DU_STATE_PRESS) {
            SetState(DU_STATE_OVER);
            ::RedrawPlugin(this, 1);
        }
        return;
    }
    duPlugin* parent = GetParent();
    if (!IsPluginAlive(parent))
        return;
    for (duPlugin* c = parent->GetFirstChild(); c && IsPluginAlive(c);) {
        duPlugin* next = c->GetNextSibling();
        if (IsTagOf(c, L"tabbutton")) {
            duTabButton* tab = static_cast<duTabButton*>(c);
            tab->SetState(DU_STATE_NORMAL);
            if (tab->IsSelected()) {
                NotifyUser(tab, DUM_TBBSELECTED, 0, 0);
                // The old tab and this one are both used below, so losing either of them ends the
                // switch here.
                if (!IsPluginAlive(tab) || !IsPluginAlive(this)) {
                    DebugTrace(L"error: delete tabbutton in DUM_TBBSELECTED notify\n");
                    return;
                }
                // Read again, because the handler may have added or removed siblings since next
                // was taken.
                next = tab->GetNextSibling();
                tab->SetSelectedFlag(0);
            }
            // A fade still running would paint its own two looks instead of the state just set.
            tab->StopTransition();
        }
        c = next;
    }
    SetSelectedFlag(1);
    SetState(DU_STATE_CHECKEDOVER);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Moves to the nearest shown tab in the direction of the key, then selects and focuses it. The
// search does not wrap, so nothing happens at either end.
void DUAPI duTabButton::OnKeyDown(int key, int, int)
{
    // The four arrow keys have consecutive codes in the order left, up, right, down.
    if (key < VK_LEFT || key > VK_DOWN)
        return;
    bool forward = key == VK_RIGHT || key == VK_DOWN;
    duPlugin* c = forward ? GetNextSibling() : GetPreSibling();
    while (c && IsPluginAlive(c) && !(IsTagOf(c, L"tabbutton") && IsPluginShown(c)))
        c = forward ? c->GetNextSibling() : c->GetPreSibling();
    if (!c || !IsPluginAlive(c))
        return;
    // Saved first because Select shows and hides pages, and after it this control's own members
    // are not read again.
    HWND hwnd = m_hwnd;
    static_cast<duTabButton*>(c)->Select(0);
    if (IsPluginAlive(c))
        SetPluginFocus(c, 1);
    InvalidateRect(hwnd, nullptr, FALSE);
}
