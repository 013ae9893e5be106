// Owner-drawn list of text rows with icons: single selection, a hot row that can fade in,
// disabled rows and a vertical scroll bar child. Also the list of a combo box's drop-down.
#pragma once
#include "duPlugin.h"
#include <memory>
#include <string>
#include <vector>

// One row of a list box or one item of a combo box.
struct duListBoxItem {
    int iconX, iconY, iconWidth, iconHeight;
    std::wstring icon;
    std::wstring text;
    int disabled;
    int data;
};

// An ordered, owned list of item records with the index checks both lists share.
class duItemArray {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    duListBoxItem* At(int index) const;
    int IndexOf(const duListBoxItem* item) const;
    // Index -1 appends; anything outside -1..count is refused (null).
    duListBoxItem* Insert(int index);
    bool Delete(int index);
    void Clear() { m_items.clear(); }

    // Checked accessors: out of range, getters give the fallback (or null), setters refuse.
    typedef std::wstring duListBoxItem::*TextField;
    typedef int duListBoxItem::*IntField;
    LPCWSTR GetText(int index, TextField field) const;
    int SetText(int index, TextField field, LPCWSTR text);
    int GetInt(int index, IntField field, int fallback) const;
    int SetInt(int index, IntField field, int v);

private:
    std::vector<std::unique_ptr<duListBoxItem>> m_items;
};

class duScroll;

class duListBox : public duPlugin {
public:
    duListBox();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duListBox"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseRDown(int x, int y) override;
    void DUAPI OnMouseHover(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI OnMouseWheel(int keys, int delta, int x, int y) override;
    void DUAPI OnKeyDown(int key, int repeat, int flags) override;
    void DUAPI OnTimer(int id) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI RefreshScroll();
    virtual int DUAPI GetCurSel();
    virtual void DUAPI SetCurSel(int index);
    virtual int DUAPI GetCount() { return m_items.Count(); }
    virtual int DUAPI InsertItem(int index, LPCWSTR text, LPCWSTR icon);
    virtual int DUAPI DeleteItem(int index);
    virtual void DUAPI ResetContent();
    virtual LPCWSTR DUAPI GetItemText(int index);
    virtual int DUAPI SetItemText(int index, LPCWSTR text);
    virtual LPCWSTR DUAPI GetItemIcon(int index);
    virtual int DUAPI SetItemIcon(int index, LPCWSTR icon);
    virtual int DUAPI GetItemIconX(int index);
    virtual int DUAPI SetItemIconX(int index, int v);
    virtual int DUAPI GetItemIconY(int index);
    virtual int DUAPI SetItemIconY(int index, int v);
    virtual int DUAPI GetItemIconWidth(int index);
    virtual int DUAPI SetItemIconWidth(int index, int v);
    virtual int DUAPI GetItemIconHeight(int index);
    virtual int DUAPI SetItemIconHeight(int index, int v);
    virtual int DUAPI IsItemDisable(int index);
    virtual int DUAPI SetItemDisable(int index, int v);
    virtual duPlugin* DUAPI GetVertScrollBar();
    virtual void DUAPI SetVertScrollBar(LPCWSTR name);

    // The drop-down of a combo box: the hot row is the current row.
    void SetDropDownMode(int on) { m_dropDownMode = on; }
    int IsDropDownMode() const { return m_dropDownMode; }
    int GetItemHeight() const { return m_itemHeight; }
    int GetDefaultIcon(int which) const;
    int GetScrollPos() const { return m_scrollPos; }
    int IsScrollShown() const { return m_scrollShown; }
    int GetHotIndex() const { return m_items.IndexOf(m_hotItem); }
    int GetFadeAlpha() const { return m_fadeAlpha; }
    // Rows drawn by the last paint, so that a test can see that only visible rows cost.
    int GetRowsDrawn() const { return m_rowsDrawn; }

    // Seam: the fade's tick period (30 ms); tests shorten it.
    static void SetFadePeriod(int milliseconds);

private:
    duScroll* ScrollBar();
    int RowAt(int x, int y);
    void StartFade();
    void DrawRow(HDC dc, duListBoxItem* item, const RECT& row);

    wchar_t m_vertScrollBar[128];
    int m_itemHeight;
    wchar_t m_itemStyle[128];
    int m_itemIconX, m_itemIconY, m_itemIconWidth, m_itemIconHeight;
    int m_fade;
    int m_scrollPos;
    int m_scrollShown;
    duListBoxItem* m_hotItem;
    duListBoxItem* m_selItem;
    duItemArray m_items;
    int m_dropDownMode;
    int m_fadeAlpha;
    int m_fadeTimer;
    int m_rowsDrawn;
};
