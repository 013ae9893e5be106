// A pie chart of one percentage, drawn with GDI+.
#pragma once
#include "duPlugin.h"

// Holds one percentage and two colours for DrawObject to work from. The setters only store: they
// neither limit the value nor redraw, so a caller must ask for a redraw to see the change.
class duPie : public duPlugin {
public:
    duPie();
    void DUAPI Destroy() override { delete this; }
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual float DUAPI GetPercent() { return m_percent; }
    virtual void DUAPI SetPercent(float v) { m_percent = v; }
    virtual COLORREF DUAPI GetColorAll() { return m_colorAll; }
    virtual void DUAPI SetColorAll(COLORREF v) { m_colorAll = v; }
    virtual COLORREF DUAPI GetColorPercent() { return m_colorPercent; }
    virtual void DUAPI SetColorPercent(COLORREF v) { m_colorPercent = v; }

private:
    float m_percent;
    COLORREF m_colorAll, m_colorPercent;
};
