// Push button, check box, radio button and tab button.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

// The button family's shared accessor pairs. Each class lists them as its own operations, in
// its own order after its own first operations, so these expand inside each class.
#define DU_BUTTON_SIZE_ACCESSORS                                         \
    virtual int DUAPI IsAutoSize() { return m_autoSize; }                \
    virtual void DUAPI SetAutoSize(int v) { m_autoSize = v; }            \
    virtual int DUAPI GetFixLeft() { return m_fixLeft; }                 \
    virtual void DUAPI SetFixLeft(int v) { m_fixLeft = v; }              \
    virtual int DUAPI GetFixRight() { return m_fixRight; }               \
    virtual void DUAPI SetFixRight(int v) { m_fixRight = v; }
// Names are copied into the control's own array, so GetIcon hands out a pointer into the object:
// its contents change with the next SetIcon, and it must not be used after Destroy.
#define DU_BUTTON_ICON_ACCESSORS                                         \
    virtual int DUAPI GetIconX() { return m_iconX; }                     \
    virtual void DUAPI SetIconX(int v) { m_iconX = v; }                  \
    virtual int DUAPI GetIconY() { return m_iconY; }                     \
    virtual void DUAPI SetIconY(int v) { m_iconY = v; }                  \
    virtual int DUAPI GetIconWidth() { return m_iconWidth; }             \
    virtual void DUAPI SetIconWidth(int v) { m_iconWidth = v; }          \
    virtual int DUAPI GetIconHeight() { return m_iconHeight; }           \
    virtual void DUAPI SetIconHeight(int v) { m_iconHeight = v; }        \
    virtual LPCWSTR DUAPI GetIcon() { return m_icon; }                   \
    virtual void DUAPI SetIcon(LPCWSTR v) { CopyName(m_icon, v); }
// The setters only store their values; they do not start, stop or restart a fade themselves.
#define DU_BUTTON_FADE_ACCESSORS                                         \
    virtual int DUAPI IsFade() { return m_fade; }                        \
    virtual void DUAPI SetFade(int v) { m_fade = v; }                    \
    virtual int DUAPI GetFadeInSpeed() { return m_fadeInSpeed; }         \
    virtual void DUAPI SetFadeInSpeed(int v) { m_fadeInSpeed = v; }      \
    virtual int DUAPI GetFadeOutSpeed() { return m_fadeOutSpeed; }       \
    virtual void DUAPI SetFadeOutSpeed(int v) { m_fadeOutSpeed = v; }
// A virtual added to one of these macros moves the virtual-table slots of everything declared
// after it in each class that expands the macro, so code built against the old order would call
// the wrong function.
#define DU_BUTTON_TOOLTIP_ACCESSORS                                      \
    virtual LPCWSTR DUAPI GetTooltip() { return m_tooltip; }             \
    virtual void DUAPI SetTooltip(LPCWSTR v) { CopyName(m_tooltip, v); }

// The hover fade shared by the button, check box and tab button.
struct duFadeRecord {
    int fading = 0;
    int timerId = 0;
    // Source and target start as the same number, so a fresh record describes no change of state.
    int target = 1;
    int source = 1;
    int inAlpha = 0;
    int outAlpha = 0;
};

// Shared attributes of the button family: icon, automatic width, fade and tooltip.
class duButtonBase : public duPlugin {
public:
    duButtonBase();
    // None of the four button classes overrides this or StopTransition, so a change to either
    // reaches the whole family, duRadio included.
    void DUAPI OnTimer(int id) override;
    void DUAPI StopTransition() override;

    // Returns the live record, not a copy, so a reference kept by the caller shows later changes
    // and must not outlive the control.
    const duFadeRecord& GetFade() const { return m_fadeRecord; }

protected:
    // The fade fields exist in every class of the family, but duRadio exposes no accessors for
    // them; withFade lets a class choose whether its registration includes that part.
    void RegisterCommonProperties(bool withFade);
    void CreateCommon();
    void StartFade(int target, int source);
    void AutoSize(LPCWSTR text);
    void DrawBody(HDC dc, bool allowGray);
    // The picture name and the box are parameters, so a derived class can pass another icon than
    // m_icon, for example one placed by StatusIconRect.
    void DrawIcon(HDC dc, LPCWSTR image, const RECT& box, bool gray);
    RECT IconRect() const;
    void ShowTip();
    void HideTip();
    bool HasHost();

    int m_autoSize, m_fixLeft, m_fixRight;
    // Room for 127 characters and the terminating zero.
    wchar_t m_icon[128];
    int m_iconX, m_iconY, m_iconWidth, m_iconHeight;
    int m_fade, m_fadeInSpeed, m_fadeOutSpeed;
    wchar_t m_tooltip[128];
    duFadeRecord m_fadeRecord;

};

class duButton : public duButtonBase {
public:
    duButton();
    // The object frees itself, so it must have been created with new, and nothing may touch it
    // after this call.
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duButton"; }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    // In a window class with CS_DBLCLKS, Windows sends the second press of a quick pair as a
    // double click in place of a button-down, so fast repeated clicking arrives partly through
    // this method.
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    // The order of expansion is the order of the virtual-table slots: size, icon, fade, tooltip,
    // then the status icon and gray operations. Swapping two of these lines changes the slots.
    DU_BUTTON_SIZE_ACCESSORS
    DU_BUTTON_ICON_ACCESSORS
    DU_BUTTON_FADE_ACCESSORS
    DU_BUTTON_TOOLTIP_ACCESSORS
    virtual int DUAPI GetStatusIconX() { return m_statusX; }
    virtual void DUAPI SetStatusIconX(int v) { m_statusX = v; }
    virtual int DUAPI GetStatusIconY() { return m_statusY; }
    virtual void DUAPI SetStatusIconY(int v) { m_statusY = v; }
    virtual int DUAPI GetStatusIconWidth() { return m_statusWidth; }
    virtual void DUAPI SetStatusIconWidth(int v) { m_statusWidth = v; }
    virtual int DUAPI GetStatusIconHeight() { return m_statusHeight; }
    virtual void DUAPI SetStatusIconHeight(int v) { m_statusHeight = v; }
    virtual LPCWSTR DUAPI GetStatusIcon() { return m_statusIcon; }
    virtual void DUAPI SetStatusIcon(LPCWSTR v) { CopyName(m_statusIcon, v); }
    virtual int DUAPI IsGrayDisable() { return m_grayDisable; }
    virtual void DUAPI SetGrayDisable(int v) { m_grayDisable = v; }

private:
    RECT StatusIconRect() const;

    wchar_t m_statusIcon[128];
    int m_statusX, m_statusY, m_statusWidth, m_statusHeight;
    int m_grayDisable;
};

class duCheckBox : public duButtonBase {
public:
    duCheckBox();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duCheckBox"; }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    // IsChecked and SetChecked are this class's own first operations, so they stay ahead of the
    // macros; moving them below would shift the slots of all the shared accessors.
    virtual int DUAPI IsChecked() { return m_checked; }
    virtual void DUAPI SetChecked(int checked);
    DU_BUTTON_SIZE_ACCESSORS
    DU_BUTTON_ICON_ACCESSORS
    DU_BUTTON_FADE_ACCESSORS
    DU_BUTTON_TOOLTIP_ACCESSORS

private:
    int m_checked;
};

class duRadio : public duButtonBase {
public:
    duRadio();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duRadio"; }
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI IsChecked();
    virtual void DUAPI SetChecked(int checked);
    // There is no matching setter, so outside code can read the group but not move the button to
    // another one through this interface.
    virtual int DUAPI GetGroupId() { return m_groupId; }
    // The size and fade accessors are left out. The fields behind them still exist in
    // duButtonBase, but duRadio offers callers no accessor for them.
    DU_BUTTON_ICON_ACCESSORS
    DU_BUTTON_TOOLTIP_ACCESSORS

private:
    int LookFor(int unchecked, int checked);
    int m_groupId;
    int m_checked;
};

class duTabButton : public duButtonBase {
public:
    duTabButton();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duTabButton"; }
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnKeyDown(int key, int repeat, int flags) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI IsSelected() { return m_selected; }
    // The argument is part of the signature although its name says it is unused; dropping it would
    // change the interface for callers.
    virtual void DUAPI Select(int unused);
    DU_BUTTON_SIZE_ACCESSORS
    DU_BUTTON_ICON_ACCESSORS
    DU_BUTTON_FADE_ACCESSORS
    DU_BUTTON_TOOLTIP_ACCESSORS
    virtual LPCWSTR DUAPI GetTabPage() { return m_tabPage; }
    virtual void DUAPI SetTabPage(LPCWSTR v);

    // Not virtual, so it takes no slot in the table. It gives code outside the class a way to
    // reach the selected state apart from Select.
    void SetSelectedFlag(int selected);

private:
    void ShowPage(int show);
    int m_selected;
    wchar_t m_tabPage[128];
};

bool IsTagOf(duPlugin* control, LPCWSTR tag);
