// Track bar: a position from 0 to maxpos shown as a filled part and a thumb.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

// Shows a position as two rectangles, a filled part and a thumb, which are kept as fields. The
// setters for the maximum, the thumb size and the direction store their value first and then call
// Layout, so Layout always works with the new value. Mouse input comes in through the OnMouse
// overrides, and m_dragging carries the state of a drag from one call to the next.
class duSlider : public duPlugin {
public:
    duSlider();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duSlider"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI GetPos();
    virtual void DUAPI SetPos(int pos);
    virtual int DUAPI GetMaxPos() { return m_maxPos; }
    // The value is taken as given, zero and negative numbers included, and is in place before
    // Layout runs.
    virtual void DUAPI SetMaxPos(int v) { m_maxPos = v; Layout(); }
    virtual int DUAPI GetThumbWidth() { return m_thumbWidth; }
    virtual void DUAPI SetThumbWidth(int v) { m_thumbWidth = v; Layout(); }
    virtual int DUAPI GetThumbHeight() { return m_thumbHeight; }
    virtual void DUAPI SetThumbHeight(int v) { m_thumbHeight = v; Layout(); }
    virtual int DUAPI IsVert() { return m_vert; }
    virtual void DUAPI SetVert(int v) { m_vert = v; Layout(); }
    virtual LPCWSTR DUAPI GetForeStyle() { return m_foreStyle; }
    // A style name changes the look and not the geometry, so no Layout call follows.
    virtual void DUAPI SetForeStyle(LPCWSTR v) { CopyName(m_foreStyle, v); }
    virtual LPCWSTR DUAPI GetThumbStyle() { return m_thumbStyle; }
    virtual void DUAPI SetThumbStyle(LPCWSTR v) { CopyName(m_thumbStyle, v); }

    RECT GetForeRect() const { return m_fore; }
    RECT GetThumbRect() const { return m_thumb; }
    int GetStoredPos() const { return m_storedPos; }

private:
    float TrackLength() const;
    void Layout();
    void MoveTo(int x, int y);

    int m_maxPos, m_storedPos, m_thumbWidth, m_thumbHeight;
    wchar_t m_thumbStyle[128], m_foreStyle[128];
    int m_vert;
    RECT m_fore, m_thumb;
    int m_thumbState;
    // Floats keep fractions of a pixel: 150 pixels shared by 100 positions is 1.5 each, which an
    // int would cut to 1.
    float m_length, m_offset;
    int m_dragging;
};
