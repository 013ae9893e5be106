// Pager: a row of numbered page buttons between a left and a right arrow.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"
#include <vector>

// Keeps a row of page buttons sized to its own metrics and tracks the look of each button and
// arrow. The inline setters for arrow and button metrics store a value and then call
// SizeToContent, while the style setters only copy a name. No separate field holds the current
// page: the checked look is read out of the per-button states in m_buttons, which CheckedLook
// hands to IsCheckedState.
class duPage : public duPlugin {
public:
    duPage();
    // The destructor of duPlugin is protected, so the control is freed from inside its own class.
    // It must have been created with new, and no member may be touched after this call.
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duPage"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI GetPageCount();
    virtual int DUAPI GetCurPage();
    virtual void DUAPI SetCurPage(int index);
    virtual int DUAPI GetTotal() { return m_total; }
    virtual void DUAPI SetTotal(int v);
    virtual int DUAPI GetPageSize() { return m_page; }
    virtual void DUAPI SetPageSize(int v);
    virtual int DUAPI GetArrowWidth() { return m_arrowWidth; }
    // The value is stored before SizeToContent runs, because the sizing would otherwise work from
    // the old width. Changing three metrics in a row therefore sizes the control three times.
    virtual void DUAPI SetArrowWidth(int v) { m_arrowWidth = v; SizeToContent(); }
    virtual int DUAPI GetArrowHeight() { return m_arrowHeight; }
    virtual void DUAPI SetArrowHeight(int v) { m_arrowHeight = v; SizeToContent(); }
    virtual int DUAPI GetArrowButtonSpace() { return m_arrowSpace; }
    virtual void DUAPI SetArrowButtonSpace(int v) { m_arrowSpace = v; SizeToContent(); }
    virtual int DUAPI GetButtonWidth() { return m_buttonWidth; }
    virtual void DUAPI SetButtonWidth(int v) { m_buttonWidth = v; SizeToContent(); }
    virtual int DUAPI GetButtonHeight() { return m_buttonHeight; }
    virtual void DUAPI SetButtonHeight(int v) { m_buttonHeight = v; SizeToContent(); }
    virtual int DUAPI GetButtonSpace() { return m_buttonSpace; }
    virtual void DUAPI SetButtonSpace(int v) { m_buttonSpace = v; SizeToContent(); }
    virtual LPCWSTR DUAPI GetLeftArrowStyle() { return m_leftStyle; }
    virtual void DUAPI SetLeftArrowStyle(LPCWSTR v) { CopyName(m_leftStyle, v); }
    virtual LPCWSTR DUAPI GetRightArrowStyle() { return m_rightStyle; }
    virtual void DUAPI SetRightArrowStyle(LPCWSTR v) { CopyName(m_rightStyle, v); }
    virtual LPCWSTR DUAPI GetButtonStyle() { return m_buttonStyle; }
    virtual void DUAPI SetButtonStyle(LPCWSTR v) { CopyName(m_buttonStyle, v); }
    virtual int DUAPI PrevPage(int redraw);
    virtual int DUAPI NextPage(int redraw);

    int GetButtonState(int index) const;
    RECT ButtonRect(int index) const;
    RECT LeftArrowRect() const;
    RECT RightArrowRect() const;

private:
    void SizeToContent();
    void BuildButtons();
    void MakeCurrent(int index);
    int ButtonAt(POINT p) const;
    bool Unhover();
    // The index is not checked here, so callers must pass 0 to m_buttons.size() - 1.
    int CheckedLook(int index) const { return IsCheckedState(m_buttons[index]); }

    // Despite its name, m_page is the page size that GetPageSize answers, not the current page.
    int m_total, m_page;
    int m_arrowWidth, m_arrowHeight, m_arrowSpace;
    int m_buttonWidth, m_buttonHeight, m_buttonSpace;
    wchar_t m_leftStyle[128], m_rightStyle[128], m_buttonStyle[128];
    int m_leftState, m_rightState;
    std::vector<int> m_buttons;
    int m_hover;
    RECT m_leftArrow, m_rightArrow;
};
