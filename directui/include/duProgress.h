// Progress bar: a background style and a fill style inset by borders.
#pragma once
#include "duPlugin.h"

// Keeps one position as a float, with borders and a second style name for the fill. Integer and
// float accessors share m_pos, so a write through either pair shows in the other. The setters
// defined here only store, leaving range checks and redraw to the caller.
class duProgress : public duPlugin {
public:
    duProgress();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duProgress"; }
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override;

    // The cast drops the fraction: 42.9 answers 42. Writing that back with SetPos loses the 0.9,
    // so use GetProgressPos to keep it.
    virtual int DUAPI GetPos() { return static_cast<int>(m_pos); }
    virtual void DUAPI SetPos(int pos) { m_pos = static_cast<float>(pos); }
    virtual int DUAPI GetLeftBorder() { return m_leftBorder; }
    virtual void DUAPI SetLeftBorder(int v) { m_leftBorder = v; }
    virtual int DUAPI GetRightBorder() { return m_rightBorder; }
    virtual void DUAPI SetRightBorder(int v) { m_rightBorder = v; }
    virtual int DUAPI GetTopBorder() { return m_topBorder; }
    virtual void DUAPI SetTopBorder(int v) { m_topBorder = v; }
    virtual int DUAPI GetBottomBorder() { return m_bottomBorder; }
    virtual void DUAPI SetBottomBorder(int v) { m_bottomBorder = v; }
    virtual LPCWSTR DUAPI GetProgressStyle() { return m_progressStyle; }
    virtual void DUAPI SetProgressStyle(LPCWSTR v);
    virtual float DUAPI GetProgressPos() { return m_pos; }
    virtual void DUAPI SetProgressPos(float pos) { m_pos = pos; }

    RECT FillRect(const RECT& bar) const;

private:
    float m_pos;
    int m_leftBorder, m_rightBorder, m_topBorder, m_bottomBorder;
    wchar_t m_progressStyle[128];
};
