// Containers that place their children: rows, columns and wrapping rows, and a fixed grid.
#pragma once
#include "duPlugin.h"

class duLayout : public duPlugin {
public:
    duLayout();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duLayout"; }
    void DUAPI Resize(const RECT* frame) override;
    // Together with Resize and OnChildResize this covers the events that can put the children's
    // places out of date: the container's own size, a child's visibility and a child's size.
    void DUAPI OnChildShow(duPlugin* child, int visible) override;
    void DUAPI OnChildResize(duPlugin* child) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI GetType() { return m_type; }
    // Like the start and spacing setters below, this only stores the number and moves nothing. Set
    // all the values wanted, then call AdjustLayout once.
    virtual void DUAPI SetType(int v) { m_type = v; }
    virtual int DUAPI GetStartX() { return m_startX; }
    virtual void DUAPI SetStartX(int v) { m_startX = v; }
    virtual int DUAPI GetStartY() { return m_startY; }
    virtual void DUAPI SetStartY(int v) { m_startY = v; }
    virtual int DUAPI GetXSpace() { return m_xSpace; }
    virtual void DUAPI SetXSpace(int v) { m_xSpace = v; }
    virtual int DUAPI GetYSpace() { return m_ySpace; }
    virtual void DUAPI SetYSpace(int v) { m_ySpace = v; }
    virtual void DUAPI AdjustLayout();
    virtual int DUAPI IsAlwaysHot() { return m_alwaysHot; }
    virtual void DUAPI SetAlwaysHot(int on);

private:
    // Two flags let one routine cover four arrangements: across or down, each starting from the
    // near or the far end.
    void LayoutRow(bool vertical, bool fromEnd);
    void LayoutFill(bool vertical);
    void LayoutWrap();

    int m_type, m_startX, m_startY, m_xSpace, m_ySpace;
    int m_alwaysHot;
};

// Unlike duLayout, this class does not override Resize, OnChildShow or OnChildResize, so it adds
// no reaction of its own to those events. Code that changes the grid's numbers or its children
// places them again through AdjustLayout.
class duGridLayout : public duPlugin {
public:
    duGridLayout();
    void DUAPI Destroy() override { delete this; }
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI IsGrid() { return m_grid; }
    virtual void DUAPI SetGrid(int v) { m_grid = v; }
    virtual int DUAPI GetStartX() { return m_startX; }
    virtual void DUAPI SetStartX(int v) { m_startX = v; }
    virtual int DUAPI GetStartY() { return m_startY; }
    virtual void DUAPI SetStartY(int v) { m_startY = v; }
    virtual int DUAPI GetXSpace() { return m_xSpace; }
    virtual void DUAPI SetXSpace(int v) { m_xSpace = v; }
    virtual int DUAPI GetYSpace() { return m_ySpace; }
    virtual void DUAPI SetYSpace(int v) { m_ySpace = v; }
    // Has no setter, unlike the other grid numbers, so outside code can read the count but not
    // change it.
    virtual int DUAPI GetMaxCount() { return m_maxCount; }
    virtual int DUAPI GetItemWidth() { return m_itemWidth; }
    virtual void DUAPI SetItemWidth(int v) { m_itemWidth = v; }
    virtual int DUAPI GetItemHeight() { return m_itemHeight; }
    virtual void DUAPI SetItemHeight(int v) { m_itemHeight = v; }
    virtual void DUAPI AdjustLayout();

private:
    int m_grid, m_startX, m_startY, m_xSpace, m_ySpace, m_maxCount, m_itemWidth, m_itemHeight;
};
