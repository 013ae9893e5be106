// Plays a multi-frame picture with the frame delays stored in it.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

class duGifCtrl : public duPlugin {
public:
    duGifCtrl();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duGifCtrl"; }
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnTimer(int id) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual void DUAPI Play();
    virtual void DUAPI Stop();
    virtual LPCWSTR DUAPI GetGif() { return m_gif; }
    virtual void DUAPI SetGif(LPCWSTR v) { CopyName(m_gif, v); }

    int GetCurrentFrame() const { return m_current; }
    int GetTimerId() const { return m_timerId; }
    // Pictures that ask for shorter delays get this one, so a frame storm cannot take the
    // window thread (browsers do the same).
    static constexpr int kMinDelayMs = 20;
    static int FrameDelay(int stored) { return stored < kMinDelayMs ? kMinDelayMs : stored; }

private:
    class duImage* Picture();

    wchar_t m_gif[128];
    int m_timerId;
    int m_current;
};
