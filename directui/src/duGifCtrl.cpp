/*
 * Shows an image as a control and, when it has several frames, animates it with one plugin timer.
 * OnCreate obtains the timer id and calls Play; OnTimer then sets the timer again with the current
 * frame's delay, asks for a redraw and moves m_current on. The image is looked up by name at each
 * use and no pointer is kept, so a missing resource simply draws nothing.
 */
#include "duGifCtrl.h"
#include "duImage.h"
#include "duNotify.h"

duGifCtrl::duGifCtrl() : m_timerId(0), m_current(0) { m_gif[0] = 0; }

void DUAPI duGifCtrl::Destroy()
{
    KillPluginTimer(this, m_timerId);
    delete this;
}

void DUAPI duGifCtrl::RegisterControlProperty()
{
    DeclareProperty(this, L"gif", DU_PROPERTY_STRING, m_gif, 128);
}

duImage* duGifCtrl::Picture()
{
    return static_cast<duImage*>(GetPluginResource(this, m_gif, DU_RES_IMAGE));
}

void DUAPI duGifCtrl::OnCreate()
{
    m_timerId = NewTimerId();
    Play();
}

void DUAPI duGifCtrl::Play()
{
    KillPluginTimer(this, m_timerId);
    duImage* image = Picture();
    if (image && image->GetFrameCount() > 1) {
        m_current = 0;
        SetPluginTimer(this, m_timerId, FrameDelay(image->GetFrameDelay(0)));
    }
}

void DUAPI duGifCtrl::OnTimer(int id)
{
    // While the control is hidden the timer is left running and the index stays put, so the
    // animation resumes from the same frame once it is shown.
    if (id != m_timerId || !IsPluginShown(this))
        return;
    KillPluginTimer(this, m_timerId);
    duImage* image = Picture();
    int count = image ? image->GetFrameCount() : 0;
    if (count < 2)
        return;
    // The image found now may have fewer frames than the one before: index 7 with 5 frames becomes
    // 2.
    m_current %= count;
    SetPluginTimer(this, m_timerId, FrameDelay(image->GetFrameDelay(m_current)));
    RedrawPlugin(this, 0);
    m_current = (m_current + 1) % count;
}

void DUAPI duGifCtrl::Stop()
{
    KillPluginTimer(this, m_timerId);
    m_current = 0;
    RedrawPlugin(this, 0);
}

void DUAPI duGifCtrl::DrawObject(HDC dc)
{
    duImage* image = Picture();
    if (!image)
        return;
    int count = image->GetFrameCount();
    HBITMAP bitmap = count >= 2 ? image->GetFrameBitmap(m_current % count) : image->GetHBitmap();
    if (!bitmap)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Clamped before the BYTE cast, where 256 would wrap to 0 and make the picture vanish.
    int alpha = m_alpha < 0 ? 0 : (m_alpha > 255 ? 255 : m_alpha);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
    AlphaBlend(dc, 0, 0, image->GetWidth(), image->GetHeight(), memory, 0, 0, image->GetWidth(),
               image->GetHeight(), blend);
    // The image still owns its bitmap, so it is taken out of the memory DC before that DC is
    // deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DUAPI duGifCtrl::OnMouseLDown(int, int) { SetState(DU_STATE_PRESS); }

void DUAPI duGifCtrl::OnMouseLUp(int, int)
{
    if (GetState() != DU_STATE_PRESS)
        return;
    SetState(DU_STATE_NORMAL);
    NotifyUser(this, DUM_GIFCLICK, 0, 0);
}
