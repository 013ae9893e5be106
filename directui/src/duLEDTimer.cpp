/*
 * Displays the local time with digits cut from an image strip. Once a second OnTimer formats the
 * time from g_clock into the control's text and asks for a redraw, and DrawObject maps each
 * character to its cell. The clock source is shared by every such control; setting it to null
 * restores GetLocalTime.
 */
#include "duLEDTimer.h"
#include "duBlit.h"
#include "duImage.h"
#include <stdio.h>
#include <string.h>

namespace {
duLocalTimeSource g_clock = GetLocalTime;
// The order here is the order of the cells in the strip, so '0' is cell 9 and ':' is cell 10.
const wchar_t kCells[] = L"1234567890:-";
}  // namespace

void SetLEDTimerClock(duLocalTimeSource source) { g_clock = source ? source : GetLocalTime; }

duLEDTimer::duLEDTimer() : m_timerId(0) { m_imageFont[0] = 0; }

void DUAPI duLEDTimer::Destroy()
{
    KillPluginTimer(this, m_timerId);
    delete this;
}

void DUAPI duLEDTimer::RegisterControlProperty()
{
    DeclareProperty(this, L"imagefont", DU_PROPERTY_STRING, m_imageFont, 128);
}

void DUAPI duLEDTimer::OnCreate()
{
    m_timerId = NewTimerId();
    SetPluginTimer(this, m_timerId, 1000);
}

void DUAPI duLEDTimer::OnTimer(int id)
{
    if (id != m_timerId || !IsPluginShown(this))
        return;
    SYSTEMTIME now;
    g_clock(&now);
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    SetText(text);
    RedrawPlugin(this, 0);
}

int duLEDTimer::CellOf(wchar_t c)
{
    // The null character is excluded because wcschr would find the terminator and yield 12, one
    // past the last cell.
    const wchar_t* at = c ? wcschr(kCells, c) : nullptr;
    return at ? static_cast<int>(at - kCells) : 0;
}

void DUAPI duLEDTimer::DrawObject(HDC dc)
{
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &r, GetState(), nullptr, m_alpha);
    duImage* strip = static_cast<duImage*>(GetPluginResource(this, m_imageFont, DU_RES_IMAGE));
    if (!strip)
        return;
    // A strip 240 pixels wide has cells of 20, so ':' is copied from x = 200.
    int cell = strip->GetWidth() / 12;
    const std::wstring& text = m_text;
    for (size_t i = 0; i < text.size(); ++i)
        AlphaBlit(dc, static_cast<int>(i) * cell, 0, cell, strip->GetHeight(), strip,
                  CellOf(text[i]) * cell, 0, m_alpha);
}
