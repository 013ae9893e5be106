// A windowless tree view: text nodes under a hidden "ROOT" node, drawn as equal rows indented by
// depth, scrolled through the two named bars of the scroll view.
#pragma once
#include "duScrollView.h"
#include <string>

// Win32 tree-view handle constants, accepted where the operations say so.
#define DU_TVI_ROOT reinterpret_cast<duTreeItem*>(static_cast<ULONG_PTR>(0xFFFF0000))
#define DU_TVI_FIRST reinterpret_cast<duTreeItem*>(static_cast<ULONG_PTR>(0xFFFF0001))
#define DU_TVI_LAST reinterpret_cast<duTreeItem*>(static_cast<ULONG_PTR>(0xFFFF0002))

struct duTreeItem {
    std::wstring text;
    int textWidth;  // 0: not measured yet
    std::wstring image;
    int level;
    int expanded;
    duTreeItem* parent;
    duTreeItem* nextSibling;
    duTreeItem* firstChild;
    int data;
    // Kept so that appending and the content size stay cheap in very large trees.
    duTreeItem* lastChild;
    int counted;  // counted in the content size: every ancestor below the root expanded
};

// A memory DC with the tree's font, kept between measurements: taking a screen DC for every
// inserted node made loading a large tree slow.
class duTextMeter {
public:
    duTextMeter() : m_dc(nullptr), m_old(nullptr), m_font(nullptr) {}
    ~duTextMeter() { Reset(); }
    int Width(HFONT font, const std::wstring& text);
    void Reset();

private:
    duTextMeter(const duTextMeter&);
    duTextMeter& operator=(const duTextMeter&);
    HDC m_dc;
    HGDIOBJ m_old;
    HFONT m_font;
};

class duTreeCtrl : public duScrollView {
public:
    enum { HitRow = 1, HitExpander = 3, HitIcon = 5, HitText = 7 };

    duTreeCtrl();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duTreeCtrl"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int, int) override {}
    void DUAPI OnMouseRDown(int x, int y) override;
    void DUAPI OnMouseRUp(int, int) override {}
    void DUAPI OnMouseHover(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;
    void DUAPI GetViewSize(SIZE* size) override;

    virtual duTreeItem* DUAPI GetRootItem() { return m_root; }
    virtual duTreeItem* DUAPI InsertItem(LPCWSTR text, LPCWSTR image, duTreeItem* parent,
                                         duTreeItem* after);
    virtual int DUAPI DeleteItem(duTreeItem* item);
    virtual int DUAPI ItemHasChildren(duTreeItem* item);
    virtual LPCWSTR DUAPI GetItemStyle() { return m_itemStyle; }
    virtual void DUAPI SetItemStyle(LPCWSTR name) { CopyName(m_itemStyle, name); }
    virtual LPCWSTR DUAPI GetIndentStyle() { return m_indentStyle; }
    virtual void DUAPI SetIndentStyle(LPCWSTR name) { CopyName(m_indentStyle, name); }
    virtual LPCWSTR DUAPI GetFont() { return m_font; }
    virtual void DUAPI SetFont(LPCWSTR name);
    virtual int DUAPI GetIndentWidth() { return m_indentWidth; }
    virtual void DUAPI SetIndentWidth(int v) { m_indentWidth = v; Invalidate(); }
    virtual int DUAPI GetIndentHeight() { return m_indentHeight; }
    virtual void DUAPI SetIndentHeight(int v) { m_indentHeight = v; }
    virtual int DUAPI GetItemHeight() { return m_itemHeight; }
    virtual void DUAPI SetItemHeight(int height);
    virtual int DUAPI GetIconWidth() { return m_iconWidth; }
    virtual void DUAPI SetIconWidth(int v) { m_iconWidth = v; Invalidate(); }
    virtual int DUAPI GetIconHeight() { return m_iconHeight; }
    virtual void DUAPI SetIconHeight(int v) { m_iconHeight = v; }
    virtual int DUAPI GetIndentIconSpace() { return m_indentIconSpace; }
    virtual void DUAPI SetIndentIconSpace(int v) { m_indentIconSpace = v; Invalidate(); }
    virtual int DUAPI GetIconTextSpace() { return m_iconTextSpace; }
    virtual void DUAPI SetIconTextSpace(int v) { m_iconTextSpace = v; Invalidate(); }
    virtual COLORREF DUAPI GetTextColor() { return m_textColor; }
    virtual void DUAPI SetTextColor(COLORREF c) { m_textColor = c; }
    virtual int DUAPI GetHitPart() { return m_hitPart; }
    virtual duTreeItem* DUAPI GetNextItem(duTreeItem* item);
    virtual LPCWSTR DUAPI GetItemText(duTreeItem* item) { return item ? item->text.c_str() : nullptr; }
    virtual void DUAPI SetItemText(duTreeItem* item, LPCWSTR text);
    virtual LPCWSTR DUAPI GetItemImage(duTreeItem* item) { return item ? item->image.c_str() : nullptr; }
    virtual void DUAPI SetItemImage(duTreeItem* item, LPCWSTR name);
    virtual int DUAPI GetItemLevel(duTreeItem* item) { return item ? item->level : -1; }
    virtual int DUAPI IsItemExpanded(duTreeItem* item) { return item ? item->expanded : 0; }
    virtual void DUAPI ExpandItem(duTreeItem* item, int expanded);
    virtual duTreeItem* DUAPI GetParentItem(duTreeItem* item) { return item ? item->parent : nullptr; }
    virtual duTreeItem* DUAPI GetNextSiblingItem(duTreeItem* item) { return item ? item->nextSibling : nullptr; }
    virtual duTreeItem* DUAPI GetChildItem(duTreeItem* item) { return item ? item->firstChild : nullptr; }
    virtual duTreeItem* DUAPI GetSelectedItem() { return m_selItem; }
    virtual int DUAPI DeleteAllItems() { DeleteItem(m_root); return 1; }
    virtual int DUAPI GetItemData(duTreeItem* item) { return item ? item->data : 0; }
    virtual int DUAPI SetItemData(duTreeItem* item, int value);
    virtual int DUAPI IsToolTip() { return m_toolTip; }
    virtual void DUAPI SetToolTip(int value);
    virtual duTreeItem* DUAPI HitTest(const POINT* point);

    int GetItemCount() const { return m_itemCount; }
    duTreeItem* GetHotItem() const { return m_hotItem; }

protected:
    ~duTreeCtrl();

private:
    struct Row {
        duTreeItem* item;
        RECT rect;
    };
    duTreeItem* NextVisible(duTreeItem* item) const;
    duTreeItem* FirstVisible(int* top);
    bool RowAt(int x, int y, Row* row);
    int NodeWidth(duTreeItem* item);
    HFONT MeasureFont();
    void FreeChildren(duTreeItem* parent);
    void Forget(duTreeItem* item);
    void RecountSubtree(duTreeItem* item);
    void Invalidate();
    void Press(int code);
    void HideTip();
    void DrawRow(HDC dc, duTreeItem* item, const RECT& row);

    duTreeItem* m_root;
    duTreeItem* m_hotItem;
    duTreeItem* m_selItem;
    int m_itemCount;
    wchar_t m_itemStyle[128];
    wchar_t m_indentStyle[128];
    wchar_t m_font[128];
    int m_itemHeight;
    int m_indentWidth;
    int m_indentHeight;
    int m_iconWidth;
    int m_iconHeight;
    int m_indentIconSpace;
    int m_iconTextSpace;
    COLORREF m_textColor;
    int m_toolTipShown;
    int m_toolTip;
    int m_hitPart;

    // Content size and the first visible row, kept between calls; any change of the tree's
    // shape drops them, so scrolling a large tree does not walk it from the top every time.
    bool m_sizeValid;
    SIZE m_size;
    duTreeItem* m_firstCache;
    int m_firstCacheIndex;
    duTextMeter m_meter;
    HFONT m_measureFont;  // the font resource's handle once found; null: look it up
};
