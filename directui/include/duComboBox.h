// Edit field with its own list of items; a click opens a drop-down window, built from a window
// template of the skin, whose list box shows the items. A read-only combo box is a pure list.
#pragma once
#include "duEdit.h"
#include "duListBox.h"

// The value of an item's icon field that stands for the drop-down list box's default.
const int DU_COMBO_DEFAULT_ICON = static_cast<int>(0xEFFFFFFF);

class duComboBox : public duEdit {
public:
    duComboBox();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duComboBox"; }
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    int DUAPI OnSetFocus(duPlugin* previous) override;
    void DUAPI OnKeyDown(int key, int repeat, int flags) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;

    virtual int DUAPI GetCloseFlag() { return m_closeFlag; }
    virtual void DUAPI SetCloseFlag(int v) { m_closeFlag = v; }
    virtual int DUAPI GetCount() { return m_items.Count(); }
    virtual int DUAPI InsertItem(int index, LPCWSTR text, LPCWSTR icon);
    virtual int DUAPI DeleteItem(int index) { return m_items.Delete(index) ? 1 : 0; }
    virtual void DUAPI ResetContent();
    virtual LPCWSTR DUAPI GetItemText(int index);
    virtual int DUAPI SetItemText(int index, LPCWSTR text);
    virtual LPCWSTR DUAPI GetItemIcon(int index);
    virtual int DUAPI SetItemIcon(int index, LPCWSTR icon);
    virtual int DUAPI GetItemIconX(int i) { return m_items.GetInt(i, &duListBoxItem::iconX, DU_COMBO_DEFAULT_ICON); }
    virtual int DUAPI SetItemIconX(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconX, v); }
    virtual int DUAPI GetItemIconY(int i) { return m_items.GetInt(i, &duListBoxItem::iconY, DU_COMBO_DEFAULT_ICON); }
    virtual int DUAPI SetItemIconY(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconY, v); }
    virtual int DUAPI GetItemIconWidth(int i)
    {
        return m_items.GetInt(i, &duListBoxItem::iconWidth, DU_COMBO_DEFAULT_ICON);
    }
    virtual int DUAPI SetItemIconWidth(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconWidth, v); }
    virtual int DUAPI GetItemIconHeight(int i)
    {
        return m_items.GetInt(i, &duListBoxItem::iconHeight, DU_COMBO_DEFAULT_ICON);
    }
    virtual int DUAPI SetItemIconHeight(int i, int v) { return m_items.SetInt(i, &duListBoxItem::iconHeight, v); }
    virtual int DUAPI GetCurSel() { return m_curSel; }
    virtual void DUAPI SetCurSel(int index);
    virtual int DUAPI GetItemData(int i) { return m_items.GetInt(i, &duListBoxItem::data, 0); }
    virtual void DUAPI SetItemData(int i, int v) { m_items.SetInt(i, &duListBoxItem::data, v); }
    virtual int DUAPI AddItem(LPCWSTR text, LPCWSTR icon);
    virtual int DUAPI FindItem(LPCWSTR text);
    virtual int DUAPI SelectItem(LPCWSTR text);
    virtual int DUAPI IsItemDisable(int i) { return m_items.GetInt(i, &duListBoxItem::disabled, 0); }
    virtual int DUAPI SetItemDisable(int i, int v) { return m_items.SetInt(i, &duListBoxItem::disabled, v); }

    // The height the drop-down window opens with, from the items and the template.
    int DropDownHeight();
    HWND GetDropDown() const { return m_dropDown; }
    LPCWSTR GetListBoxName() const { return m_listBox; }
    LPCWSTR GetWindowName() const { return m_window; }

    // Seam: the pause between two steps of unrolling (40 ms); tests shorten it.
    static void SetUnrollStep(int milliseconds);

private:
    friend LRESULT CALLBACK DropDownProc(HWND, UINT, WPARAM, LPARAM);
    void OpenDropDown();
    void Unroll(HWND drop, int x, int y, int width, int height);
    // Answers false when the combo box died while its drop-down was open.
    bool RunDropDownLoop(HWND drop);
    bool StillOpen(HWND drop, HWND top);

    wchar_t m_window[128];
    wchar_t m_listBox[128];
    int m_windowHeight;
    int m_curSel;
    HWND m_dropDown;
    int m_closeFlag;
    duItemArray m_items;
};

LRESULT CALLBACK DropDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
