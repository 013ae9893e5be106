// Drag bar that moves the border between two named sibling panes.
#pragma once
#include "duPlugin.h"

// Lets the user drag a bar and passes the movement on to two panes that are stored by name. One
// set of drag code serves both directions, because Along reduces a point to the single coordinate
// that matters. Lowest and Highest each work from one of the panes.
class duSplitter : public duPlugin {
public:
    duSplitter();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duSplitter"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI MoveHorz(int delta);
    virtual int DUAPI MoveVert(int delta);

    RECT GetTrackingBar() const { return m_tracking; }

private:
    bool Panes(duPlugin** first, duPlugin** second);
    // With m_vert nonzero the point (30, 80) gives 80, otherwise 30. Two points are comparable
    // when both went through here under the same m_vert.
    int Along(POINT p) const { return m_vert ? p.y : p.x; }
    int Lowest(duPlugin* first);
    int Highest(duPlugin* second);
    void TrackTo(int mouse, duPlugin* first, duPlugin* second);
    void InvertBar(const RECT& bar);
    int Move(int delta, bool vertical);

    int m_firstMin, m_secondMin;
    wchar_t m_first[128], m_second[128];
    int m_vert;
    int m_dragging;
    POINT m_press;
    RECT m_tracking;
};
