// Base of every control: fields, the fixed order of virtual operations, loading from the
// skin, anchored layout, and the public functions that guard every use with the live set.
#pragma once
#include "duObject.h"
#include "duResBase.h"
#include "duXml.h"
#include <string>
#include <vector>

// Gives a control its stored state, its place in a tree of parent, children and siblings, and the
// handlers that a window can call on it. Derived classes declare their XML attributes in
// RegisterControlProperty, and duPropertyGroup keeps the address of each declared field for Apply.
// Offsets, sizes and anchors are layout inputs, kept apart from the placed rectangle m_rect. The
// inline setters only store, so layout and redraw are separate steps for the caller, who reaches
// them through the free functions at the end.
class duWindowHost;
class duPropertyGroup;
class duResManager;

// Virtual calls go by slot, and slots follow the order of declaration. Inserting, removing or
// moving one shifts those behind it, so all classes and callers built on this header must be
// rebuilt together. Derived classes such as duPage add their own virtual functions after these.
class duPlugin : public duObject {
public:
    duPlugin();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duPlugin"; }

    virtual LPCWSTR DUAPI GetPluginType() { return m_type; }
    virtual LPCWSTR DUAPI GetName() { return m_name; }
    virtual LPCWSTR DUAPI GetStyle() { return m_style; }
    // Counts wchar_t units, so a character stored as a surrogate pair counts as 2.
    virtual int DUAPI GetTextLength() { return static_cast<int>(m_text.size()); }
    // Points into m_text, so a later SetText can invalidate it. Copy the text if it must outlast a
    // change.
    virtual LPCWSTR DUAPI GetText() { return m_text.c_str(); }
    virtual LPCWSTR DUAPI GetCursor() { return m_cursor; }
    virtual int DUAPI IsVisible() { return m_visible; }
    virtual int DUAPI IsFocus() { return m_focus; }
    virtual int DUAPI IsDisable() { return m_disabled; }
    virtual int DUAPI IsCached() { return m_cached; }
    virtual int DUAPI IsOpaque() { return m_opaque; }
    virtual HWND DUAPI GetHwnd() { return m_hwnd; }
    // Not a plain getter: focus and disabling are applied on top of m_state, so the answer can
    // differ from what SetState stored. Use GetStoredState to save a state and put it back.
    virtual int DUAPI GetState();
    virtual int DUAPI GetZorder() { return m_zorder; }
    virtual void DUAPI GetRect(RECT* out);
    virtual int DUAPI GetPosTop() { return m_top; }
    virtual int DUAPI GetPosLeft() { return m_left; }
    virtual int DUAPI GetPosRight() { return m_right; }
    virtual int DUAPI GetPosBottom() { return m_bottom; }
    virtual int DUAPI GetHorzAnchor() { return m_horzAnchor; }
    virtual int DUAPI GetVertAnchor() { return m_vertAnchor; }
    virtual int DUAPI GetPosWidth() { return m_width; }
    virtual int DUAPI GetPosHeight() { return m_height; }
    virtual int DUAPI GetAlpha() { return m_alpha; }
    virtual duPlugin* DUAPI GetParent() { return m_parent; }
    virtual duPlugin* DUAPI GetFirstChild() { return m_firstChild; }
    virtual duPlugin* DUAPI GetLastChild() { return m_lastChild; }
    virtual duPlugin* DUAPI GetPreSibling() { return m_prevSibling; }
    virtual duPlugin* DUAPI GetNextSibling() { return m_nextSibling; }
    virtual int DUAPI GetParam() { return m_param; }
    virtual HRGN DUAPI GetRgn() { return m_region; }

    virtual void DUAPI SetName(LPCWSTR name);
    virtual void DUAPI SetStyle(LPCWSTR style);
    // Null becomes empty text, since assigning a null pointer to a wstring is undefined. GetText
    // therefore never answers null.
    virtual void DUAPI SetText(LPCWSTR text) { m_text = text ? text : L""; }
    virtual void DUAPI SetCursor(LPCWSTR cursor);
    virtual void DUAPI SetVisible(int v) { m_visible = v; }
    virtual void DUAPI SetFocus(int v) { m_focus = v; }
    virtual void DUAPI SetDisable(int v) { m_disabled = v; }
    virtual void DUAPI SetCached(int v) { m_cached = v; }
    virtual void DUAPI SetOpaque(int v) { m_opaque = v; }
    virtual void DUAPI SetHwnd(HWND hwnd) { m_hwnd = hwnd; }
    virtual void DUAPI SetState(int state) { m_state = state; }
    virtual void DUAPI SetZorder(int z) { m_zorder = z; }
    virtual void DUAPI SetRect(const RECT* rect);
    // The position, anchor and size setters change only the layout inputs. m_rect keeps its old
    // value until the control is placed again, so set all of them first and lay out once.
    virtual void DUAPI SetPosTop(int v) { m_top = v; }
    virtual void DUAPI SetPosLeft(int v) { m_left = v; }
    virtual void DUAPI SetPosRight(int v) { m_right = v; }
    virtual void DUAPI SetPosBottom(int v) { m_bottom = v; }
    virtual void DUAPI SetHorzAnchor(int v) { m_horzAnchor = v; }
    virtual void DUAPI SetVertAnchor(int v) { m_vertAnchor = v; }
    virtual void DUAPI SetPosWidth(int v) { m_width = v; }
    virtual void DUAPI SetPosHeight(int v) { m_height = v; }
    virtual void DUAPI SetAlpha(int v) { m_alpha = v; }
    // Each of these link setters writes one pointer and leaves the other side alone. Whoever
    // relinks a control by hand must also update its neighbours and the parent's first and last
    // child, or walks in the two directions will disagree.
    virtual void DUAPI SetParent(duPlugin* p) { m_parent = p; }
    virtual void DUAPI SetFirstChild(duPlugin* p) { m_firstChild = p; }
    virtual void DUAPI SetLastChild(duPlugin* p) { m_lastChild = p; }
    virtual void DUAPI SetPreSibling(duPlugin* p) { m_prevSibling = p; }
    virtual void DUAPI SetNextSibling(duPlugin* p) { m_nextSibling = p; }
    virtual void DUAPI SetParam(int v) { m_param = v; }
    virtual void DUAPI SetRgn(HRGN region);

    virtual void DUAPI Resize(const RECT* frame);
    virtual duPlugin* DUAPI FindPlugin(LPCWSTR name);
    // The handlers do nothing by default, so a control overrides just the events it needs. Those
    // with a result answer 0 unless overridden.
    virtual void DUAPI OnMouseIn(int, int) {}
    virtual void DUAPI OnMouseLeave(int, int) {}
    virtual void DUAPI OnMouseLDown(int, int) {}
    virtual void DUAPI OnMouseLUp(int, int) {}
    virtual void DUAPI OnMouseRDown(int, int) {}
    virtual void DUAPI OnMouseRUp(int, int) {}
    virtual void DUAPI OnMouseHover(int, int) {}
    virtual void DUAPI OnMouseMove(int, int) {}
    virtual void DUAPI OnMouseDbClick(int, int) {}
    virtual void DUAPI OnMouseWheel(int, int, int, int) {}
    virtual void DUAPI OnCaptureChanged(duPlugin*) {}
    virtual int DUAPI OnKillFocus(duPlugin*) { return 0; }
    virtual int DUAPI OnSetFocus(duPlugin*) { return 0; }
    virtual void DUAPI OnKeyDown(int, int, int) {}
    virtual void DUAPI OnKeyUp(int, int, int) {}
    virtual void DUAPI OnTimer(int) {}
    virtual void DUAPI OnChildShow(duPlugin*, int) {}
    virtual void DUAPI OnChildResize(duPlugin*) {}
    virtual void DUAPI StopTransition() {}
    virtual void DUAPI OnVScroll(int, int) {}
    virtual void DUAPI OnHScroll(int, int) {}
    virtual int DUAPI OnHookMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
    virtual int DUAPI OnSetCursor();
    virtual void DUAPI OnChildDelete(duPlugin*) {}
    virtual void DUAPI RegisterControlProperty() {}
    virtual void DUAPI OnCreate() {}
    virtual void DUAPI DrawObject(HDC) {}

    // Building from the skin.
    int LoadFromXml(TiXmlElement* element, duWindowHost* host);
    int CreateChild(TiXmlElement* element, duWindowHost* host);
    int CreatePropertyGroup(TiXmlElement* element);
    TiXmlElement* GetXmlElement();
    duPropertyGroup* GetPropertyGroup() { return m_properties; }

    // Places the control by its anchors in the frame, or in its parent's rectangle without
    // one; answers false for a control without a parent, which keeps its rectangle.
    bool PlaceInParent(const RECT* frame);

    // The stored state, before focus and disabling are applied.
    int GetStoredState() const { return m_state; }

protected:
    // Protected, so outside code cannot delete a control through a duPlugin pointer and has to
    // call Destroy. Derived classes such as duPage override that with their own delete this, which
    // runs the destructor of the right class.
    ~duPlugin();

    // These four fixed buffers hold at most 127 characters and the terminator; only m_text can
    // grow.
    wchar_t m_type[128];
    wchar_t m_name[128];
    wchar_t m_style[128];
    wchar_t m_cursor[128];
    std::wstring m_text;
    int m_visible, m_focus, m_disabled, m_cached, m_opaque;
    HWND m_hwnd;
    int m_zorder;
    int m_state;
    int m_alpha;
    // Layout inputs whose meaning depends on the anchors, so do not read them as the control's
    // rectangle.
    int m_left, m_top, m_right, m_bottom;
    int m_horzAnchor, m_vertAnchor;
    int m_width, m_height;
    int m_param;
    duPlugin* m_parent;
    duPlugin* m_firstChild;
    duPlugin* m_lastChild;
    duPlugin* m_nextSibling;
    duPlugin* m_prevSibling;
    duPropertyGroup* m_properties;
    // The placed rectangle, in the same coordinates as the mouse handlers: duReportView subtracts
    // m_rect.top from y to get a distance from its own top edge.
    RECT m_rect;
    HRGN m_region;
    int m_tabOrder;

public:
    int GetTabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }
};

// The declared XML attributes of one control, with the element they come from.
class duPropertyGroup {
public:
    explicit duPropertyGroup(TiXmlElement* element) : m_element(element) {}
    // The field is recorded by address, so it must be a member of the control or something that
    // lives as long, never a local variable. The name is kept as a wstring of its own.
    int AddProperty(LPCWSTR name, int type, void* field, int capacity);
    // Works from the declarations made so far, so every AddProperty call has to come first.
    int Apply();
    TiXmlElement* GetElement() const { return m_element; }

private:
    struct Declaration {
        std::wstring name;
        // Narrower than the int that AddProperty takes, so type codes must stay within 0 to 65535.
        unsigned short type;
        // Untyped, so the type code alone tells how to write here. A code that does not match the
        // variable would overwrite its neighbours or leave it half written.
        void* field;
        int capacity;
    };
    // Borrowed: the group has no destructor that frees it, so the XML document must outlive the
    // group.
    TiXmlElement* m_element;
    std::vector<Declaration> m_declarations;
};

// Seven F digits, not eight: the value is 268435455, a positive int, and does not equal -1.
const int DU_CENTER_MARKER = 0xFFFFFFF;

int IsCheckedState(int state);
int DeclareProperty(duPlugin* control, LPCWSTR name, int type, void* field, int capacity);
// Takes plain values and no control, so a placement can be worked out before anything is stored in
// one.
void ComputeAnchorRect(int left, int top, int right, int bottom, int horzAnchor, int vertAnchor,
                       int width, int height, const RECT* frame, RECT* out);

// Prefer these functions to the members when a control may already be gone: a virtual call through
// a stale pointer reads freed memory before any check inside the member could run.
int IsPluginShown(duPlugin* control);
void GetPluginRect(duPlugin* control, RECT* out);
int GetPluginVisibleRect(duPlugin* control, RECT* out);
int GetPluginState(duPlugin* control);
void SetPluginState(duPlugin* control, int state);
void SetPluginVisible(duPlugin* control, int visible);
void ResizePlugin(duPlugin* control, const RECT* frame);
int RedrawPlugin(duPlugin* control, int stop);
void SetPluginFocus(duPlugin* control, int give);
int SetPluginTimer(duPlugin* control, int id, int milliseconds);
int KillPluginTimer(duPlugin* control, int id);
int NewTimerId();
duPlugin* SetPluginCapture(duPlugin* control);
int ReleasePluginCapture(duPlugin* control);
duPlugin* GetCapturePlugin(duPlugin* control);
int AddMessageHook(duPlugin* control);
int RemoveMessageHook(duPlugin* control);
int DeletePlugin(duPlugin* control);
void InsertPlugin(duPlugin* control, duPlugin* parent);
// The style name is an argument of its own, so a control with several style names can draw each
// part separately.
void DrawPluginStyle(duPlugin* control, LPCWSTR style, HDC dc, const RECT* rect, int state,
                     LPCWSTR text, int alpha);
duResBase* GetPluginResource(duPlugin* control, LPCWSTR name, int kind);
duWindowHost* GetWindowHost(HWND hwnd);
duResManager* GetResManager(HWND hwnd);
int NotifyUser(duPlugin* control, int code, int wParam, int lParam);
int InitDibHeader(BITMAPINFOHEADER* header, int width, int height);

// Draws the control's own style group over (0, 0, width, height) with its state and text.
void DrawOwnStyle(duPlugin* control, HDC dc);
int RectWidth(const RECT& r);
int RectHeight(const RECT& r);
