/*
 * Lets the user pick a value from 0 to a maximum by clicking or dragging along a track. The
 * working state is m_offset, a pixel distance on a track of m_length; GetPos and SetPos convert
 * between it and the value, and Layout turns it into the filled part and the thumb. Mouse input
 * goes through MoveTo, which snaps to a whole value, stores it and notifies the user.
 */
#include "duSlider.h"
#include "duNotify.h"
#include <algorithm>

duSlider::duSlider()
    : m_maxPos(0), m_storedPos(0), m_thumbWidth(0), m_thumbHeight(0), m_vert(0),
      m_thumbState(DU_STATE_NORMAL), m_length(0), m_offset(0), m_dragging(0)
{
    m_thumbStyle[0] = m_foreStyle[0] = 0;
    SetRectEmpty(&m_fore);
    SetRectEmpty(&m_thumb);
}

void DUAPI duSlider::RegisterControlProperty()
{
    DeclareProperty(this, L"maxpos", DU_PROPERTY_LONG, &m_maxPos, 0);
    DeclareProperty(this, L"pos", DU_PROPERTY_LONG, &m_storedPos, 0);
    DeclareProperty(this, L"thumbwidth", DU_PROPERTY_LONG, &m_thumbWidth, 0);
    DeclareProperty(this, L"thumbheight", DU_PROPERTY_LONG, &m_thumbHeight, 0);
    DeclareProperty(this, L"thumbstyle", DU_PROPERTY_STYLEGROUP, m_thumbStyle, 128);
    DeclareProperty(this, L"forestyle", DU_PROPERTY_STYLEGROUP, m_foreStyle, 128);
    DeclareProperty(this, L"vert", DU_PROPERTY_BOOL, &m_vert, 0);
}

float duSlider::TrackLength() const
{
    return static_cast<float>(m_vert ? RectHeight(m_rect) : RectWidth(m_rect));
}

void DUAPI duSlider::OnCreate()
{
    m_length = TrackLength();
    if (m_maxPos != 0)
        m_offset = m_length * m_storedPos / m_maxPos;
    Layout();
}

void DUAPI duSlider::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    m_length = TrackLength();
    if (m_maxPos != 0)
        m_offset = m_length * m_storedPos / m_maxPos;
    SetPos(GetPos());
}

// Rounds to the nearest value: on a track of 200 with maximum 10, offset 130 is 6.5 and gives 7.
int DUAPI duSlider::GetPos()
{
    if (m_length == 0)
        return 0;
    return static_cast<int>(m_offset / m_length * m_maxPos + 0.5);
}

void DUAPI duSlider::SetPos(int pos)
{
    // A value above the maximum is ignored, not clamped, and a zero maximum gives no scale to
    // divide by.
    if (pos > m_maxPos || m_maxPos == 0)
        return;
    m_offset = static_cast<float>(pos) / m_maxPos * m_length;
    Layout();
}

void duSlider::Layout()
{
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    m_fore = r;
    // An empty track has no filled part: nothing to divide by.
    int fill = m_length == 0 ? 0 : static_cast<int>(m_offset / m_length * (m_vert ? r.bottom : r.right));
    if (m_vert)
        m_fore.bottom = r.top + fill;
    else
        m_fore.right = r.left + fill;
    // With no thumb to place, m_thumb is left as it is, which is empty if sizes were never given.
    if (m_thumbWidth <= 0 || m_thumbHeight <= 0)
        return;
    int along = m_vert ? m_thumbHeight : m_thumbWidth;
    int across = m_vert ? m_thumbWidth : m_thumbHeight;
    int trackStart = m_vert ? r.top : r.left, trackEnd = m_vert ? r.bottom : r.right;
    // The thumb is centred on the end of the fill but kept on the track. With a track of 200 and a
    // thumb of 20, fill 60 gives 50 to 70; fill 200 would give 190 to 210 and is moved back to 180
    // to 200.
    int start = std::max<int>(trackStart, (m_vert ? m_fore.bottom : m_fore.right) - along / 2);
    int end = start + along;
    if (end > trackEnd) {
        end = trackEnd;
        start = end - along;
    }
    int centre = m_vert ? (m_fore.left + m_fore.right) / 2 : (m_fore.top + m_fore.bottom) / 2;
    int side = centre - across / 2;
    if (m_vert)
        ::SetRect(&m_thumb, side, start, side + across, end);
    else
        ::SetRect(&m_thumb, start, side, end, side + across);
}

void duSlider::MoveTo(int x, int y)
{
    int point = m_vert ? y : x;
    int start = m_vert ? m_rect.top : m_rect.left, end = m_vert ? m_rect.bottom : m_rect.right;
    // A drag can leave the control, so the point is held to the ends of the track.
    point = std::min(std::max(point, start), end);
    m_offset = std::min(std::max(static_cast<float>(point - start), 0.0f), m_length);
    Layout();
    m_storedPos = GetPos();
    // Setting the rounded value back snaps the thumb to it: offset 130 of 200 with maximum 10
    // becomes value 7 and offset 140.
    SetPos(m_storedPos);
    NotifyUser(this, DUM_SLIDERCHANGED, m_storedPos, m_maxPos);
}

void DUAPI duSlider::OnMouseLDown(int x, int y)
{
    POINT p = {x, y};
    if (!PtInRect(&m_rect, p) || m_dragging)
        return;
    POINT local = {x - m_rect.left, y - m_rect.top};
    // The thumb is tested before MoveTo, which would bring it under the pointer. A press elsewhere
    // on the track jumps there without starting a drag.
    if (PtInRect(&m_thumb, local)) {
        m_thumbState = DU_STATE_PRESS;
        m_dragging = 1;
        SetPluginCapture(this);
    }
    MoveTo(x, y);
    RedrawPlugin(this, 0);
}

void DUAPI duSlider::OnMouseMove(int x, int y)
{
    POINT p = {x, y};
    if (!PtInRect(&m_rect, p)) {
        // The capture taken on the press keeps a drag going outside the control.
        if (m_dragging) {
            MoveTo(x, y);
            RedrawPlugin(this, 0);
        }
        return;
    }
    if (m_dragging) {
        MoveTo(x, y);
        RedrawPlugin(this, 0);
        return;
    }
    POINT local = {x - m_rect.left, y - m_rect.top};
    if (PtInRect(&m_thumb, local)) {
        if (m_thumbState == DU_STATE_NORMAL) {
            m_thumbState = DU_STATE_OVER;
            RedrawPlugin(this, 0);
        }
    } else if (m_thumbState != DU_STATE_NORMAL) {
        m_thumbState = DU_STATE_NORMAL;
        RedrawPlugin(this, 0);
    }
}

void DUAPI duSlider::OnMouseLUp(int, int)
{
    if (!m_dragging)
        return;
    ReleasePluginCapture(this);
    m_dragging = 0;
    m_thumbState = DU_STATE_NORMAL;
    RedrawPlugin(this, 0);
}

void DUAPI duSlider::OnMouseLeave(int, int)
{
    m_thumbState = DU_STATE_NORMAL;
    RedrawPlugin(this, 0);
}

void DUAPI duSlider::DrawObject(HDC dc)
{
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    int state = GetState();
    // Painted from back to front, so the fill covers the track and the thumb covers both.
    DrawPluginStyle(this, m_style, dc, &r, state, nullptr, m_alpha);
    DrawPluginStyle(this, m_foreStyle, dc, &m_fore, state, nullptr, m_alpha);
    if (!IsRectEmpty(&m_thumb))
        DrawPluginStyle(this, m_thumbStyle, dc, &m_thumb, m_thumbState, nullptr, m_alpha);
}
