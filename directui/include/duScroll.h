// Scroll bar: a range, a page and a position, drawn as two arrows and a thumb; every change
// goes to the parent control as OnVScroll or OnHScroll.
#pragma once
#include "duPlugin.h"

// Scroll codes a bar hands its parent.
enum {
    DU_SB_RESET = 0,
    DU_SB_LINEUP = 1,
    DU_SB_LINEDOWN = 2,
    DU_SB_THUMBTRACK = 3,
    DU_SB_PAGEUP = 4,
    DU_SB_PAGEDOWN = 5,
    DU_SB_WHEELUP = 6,
    DU_SB_WHEELDOWN = 7,
};

class duScroll : public duPlugin {
public:
    // Parts under the pointer, as the hit test finds them.
    enum { PartNone = 0, PartUp = 1, PartPageUp = 2, PartThumb = 3, PartPageDown = 4, PartDown = 5 };

    duScroll();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duScroll"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseWheel(int keys, int delta, int x, int y) override;
    void DUAPI OnTimer(int id) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual void DUAPI UpdateScroll();
    virtual int DUAPI GetMaxPos() { return m_maxPos; }
    virtual void DUAPI SetMaxPos(int v);
    virtual int DUAPI GetPos() { return m_pos; }
    virtual void DUAPI SetPos(int v);
    virtual int DUAPI GetPage() { return m_page; }
    virtual void DUAPI SetPage(int v);
    virtual int DUAPI GetArrowHeight() { return m_arrowHeight; }
    virtual void DUAPI SetArrowHeight(int v);
    virtual BOOL DUAPI IsVert() { return m_vert; }
    virtual void DUAPI SetVert(BOOL v);
    virtual int DUAPI GetStep() { return m_step; }
    virtual void DUAPI SetStep(int v);
    virtual LPCWSTR DUAPI GetUpStyle() { return m_upStyle; }
    virtual void DUAPI SetUpStyle(LPCWSTR v);
    virtual LPCWSTR DUAPI GetDownStyle() { return m_downStyle; }
    virtual void DUAPI SetDownStyle(LPCWSTR v);
    virtual LPCWSTR DUAPI GetThumbStyle() { return m_thumbStyle; }
    virtual void DUAPI SetThumbStyle(LPCWSTR v);

    // Control coordinates, for the owners and tests.
    RECT GetThumbRect() const { return m_thumb; }
    int GetHoverPart() const { return m_hoverPart; }
    int GetTimerId() const { return m_timerId; }
    int GetMinThumb() const { return m_minThumb; }

private:
    bool Scrollable() const { return m_page < m_maxPos; }
    int Along(int x, int y) const { return m_vert ? y : x; }
    float ThumbLength() const;
    int HitPart(int x, int y) const;
    void SetPartState(int part, int state);
    int StepFor(int part, int* code) const;
    void TellParent(int code);
    void DragTo(int along);

    wchar_t m_upStyle[128], m_downStyle[128], m_thumbStyle[128];
    int m_maxPos, m_pos, m_page, m_arrowHeight, m_vert, m_step;
    RECT m_up, m_down, m_pageUp, m_pageDown, m_thumb;
    int m_dragging;
    POINT m_dragStart;
    int m_dragStartPos;
    int m_upState, m_downState, m_thumbState;
    int m_hoverPart;
    int m_pageIndex;
    int m_timerId;
    int m_minThumb;
};

// The bar of that name in the control's window, or null when there is none of that class.
duScroll* FindScrollBar(duPlugin* owner, LPCWSTR name);

// Takes a bar's notification into the position a control keeps for it: a reset puts it back to
// 0 quietly; a move to another position is stored and answers true, for the caller to show it.
// Any other code is a fault of the bar, traced as the vertical handler's error when
// traceBadCode is set.
bool TakeScrollPos(int code, int pos, int* stored, bool traceBadCode);
bool TakeScrollPos(int code, int pos, LONG* stored, bool traceBadCode);

// Shows, hides and sizes a view's two named bars for a content size and answers the view
// origin their positions give; 0, changing nothing, when either bar is missing.
struct duScrollBarsState {
    int horzShown;
    int vertShown;
    POINT origin;
};
int LayoutScrollBars(duPlugin* owner, LPCWSTR vertName, LPCWSTR horzName, SIZE content,
                     duScrollBarsState* state);
