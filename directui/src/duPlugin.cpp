/*
 * Implements the common base of the controls and the free functions that work on them. LoadFromXml
 * fills a control from its element, applies the declared properties, places it in its parent,
 * registers it as live and then builds its children the same way through CreateChild. Placement
 * runs from parent to child, since each rectangle is computed from the parent's. The free
 * functions reach the window host through HostOf, which checks the live set first, because notices
 * run user code that may destroy a control.
 */
#include "duPlugin.h"
#include "DirectUI.h"
#include "duAttributes.h"
#include "duCursor.h"
#include "duHwndObj.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"
#include "duWindowManager.h"
#include <stdio.h>

namespace {

int g_nextTimerId = 0xF00;

// "left" and "top" may say "center"; anything else is an integer.
int ReadOffset(TiXmlElement* element, LPCWSTR name)
{
    std::wstring text;
    if (!XmlGetAttribute(element, name, &text))
        return 0;
    int value = ClampCoord(ParseIntText(text.c_str()));
    // The marker is returned only for text that parsed to zero, so ordinary nonzero offsets skip
    // the comparison.
    if (value == 0 && SameText(text.c_str(), L"center"))
        return DU_CENTER_MARKER;
    return value;
}

int ReadSize(TiXmlElement* element, LPCWSTR name, int anchor)
{
    std::wstring text;
    if (!XmlGetAttribute(element, name, &text))
        return 0;
    // Under anchor 1 the size is a percentage: "50%" is kept as 50 and AnchorAxis turns it into
    // pixels on each resize. Text without a leading number gives 0.
    if (anchor == 1) {
        int value = 0;
        swscanf(text.c_str(), L"%d%%", &value);
        return ClampCoord(value);
    }
    return ClampCoord(ParseIntText(text.c_str()));
}

// Places one axis within the frame. The center marker is tested before the sign, so in those cases
// it is not used as a distance; otherwise a negative offset counts back from the far edge.
void AnchorAxis(int offset, int farOffset, int anchor, int size, int nearEdge, int farEdge,
                LONG* outNear, LONG* outFar)
{
    int span = farEdge - nearEdge;
    switch (anchor) {
    case 0:
    case 1: {
        // Anchor 0 has a size in pixels, anchor 1 in percent. In a frame from 100 to 500, 25
        // percent is 100: centred it runs from 250 to 350, and with offset -120 from 380 to 480.
        // The product is taken in 64 bits so a large span cannot overflow it.
        int s = anchor == 1 ? static_cast<int>(static_cast<long long>(span) * size / 100) : size;
        int start = offset == DU_CENTER_MARKER ? nearEdge + (span - s) / 2
                    : offset < 0               ? farEdge + offset
                                               : nearEdge + offset;
        *outNear = start;
        *outFar = start + s;
        break;
    }
    case 2: {
        // Anchor 2 stretches between two offsets. In a frame from 100 to 500, offsets 10 and 20
        // give 110 to 480. Centring uses the far offset as the near margin too, here 120 to 480. A
        // negative far offset counts from the near edge, so -150 ends at 250.
        int start = offset == DU_CENTER_MARKER ? nearEdge + farOffset
                    : offset < 0               ? farEdge + offset
                                               : nearEdge + offset;
        *outNear = start;
        *outFar = farOffset >= 0 ? farEdge - farOffset : nearEdge - farOffset;
        break;
    }
    case 3:
        *outNear = nearEdge + offset;
        *outFar = *outNear + size;
        break;
    // An unknown anchor leaves the output edges as they were.
    default:
        break;
    }
}

}  // namespace

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Only the low 16 bits count: 0x100 and above in them is checked, and higher bits are ignored.
int IsCheckedState(int state) { return (state & 0xFFFF) >= 0x100 ? 1 : 0; }

void ComputeAnchorRect(int left, int top, int right, int bottom, int horzAnchor, int vertAnchor,
                       int width, int height, const RECT* frame, RECT* out)
{
    if (!frame || !out)
        return;
    // The edges are passed by value, so out may be the same rectangle as frame.
    AnchorAxis(left, right, horzAnchor, width, frame->left, frame->right, &out->left, &out->right);
    AnchorAxis(top, bottom, vertAnchor, height, frame->top, frame->bottom, &out->top, &out->bottom);
}

// ---- duPlugin ----

duPlugin::duPlugin()
    : m_visible(1), m_focus(0), m_disabled(0), m_cached(0), m_opaque(0), m_hwnd(nullptr),
      m_zorder(0), m_state(DU_STATE_NORMAL), m_alpha(255), m_left(0), m_top(0), m_right(0),
      m_bottom(0), m_horzAnchor(0), m_vertAnchor(0), m_width(0), m_height(0), m_param(0),
      m_parent(nullptr), m_firstChild(nullptr), m_lastChild(nullptr), m_nextSibling(nullptr),
      m_prevSibling(nullptr), m_properties(nullptr), m_region(nullptr), m_tabOrder(0)
{
    m_type[0] = m_name[0] = m_style[0] = m_cursor[0] = 0;
    SetRectEmpty(&m_rect);
}

duPlugin::~duPlugin()
{
    // The control owns its property group and region. It leaves the live set here, after which
    // IsPluginAlive no longer accepts its pointer. The child list is not walked.
    delete m_properties;
    if (m_region)
        DeleteObject(m_region);
    RemoveLivePlugin(this);
}

// The control must have been made with new, and nothing may touch it after this call.
void DUAPI duPlugin::Destroy() { delete this; }

int DUAPI duPlugin::GetState()
{
    int s = m_state;
    // States with bits in 0xFF00 are the checked family. In both families disabled wins over
    // everything, while focus replaces only the plain state, so hover and press remain visible on
    // a focused control.
    if (s & 0xFF00) {
        if (m_disabled)
            return DU_STATE_CHECKEDDISABLE;
        if (m_focus && s == DU_STATE_CHECKED)
            return DU_STATE_CHECKEDFOCUS;
        return s;
    }
    if (m_disabled)
        return DU_STATE_DISABLE;
    if (m_focus && s == DU_STATE_NORMAL)
        return DU_STATE_FOCUS;
    return s;
}

void DUAPI duPlugin::GetRect(RECT* out)
{
    if (out)
        *out = m_rect;
}

void DUAPI duPlugin::SetName(LPCWSTR name) { CopyName(m_name, name); }
void DUAPI duPlugin::SetStyle(LPCWSTR style) { CopyName(m_style, style); }
void DUAPI duPlugin::SetCursor(LPCWSTR cursor) { CopyName(m_cursor, cursor); }

void DUAPI duPlugin::SetRect(const RECT* rect)
{
    if (rect)
        m_rect = *rect;
}

void DUAPI duPlugin::SetRgn(HRGN region)
{
    // The control takes ownership of the region. Setting the same handle again must not delete it,
    // or the field would hold a dead handle.
    if (m_region && m_region != region)
        DeleteObject(m_region);
    m_region = region;
}

bool duPlugin::PlaceInParent(const RECT* frame)
{
    // Without a parent there is nothing to anchor to, and Resize falls back to the client area of
    // the window.
    if (!m_parent)
        return false;
    RECT f;
    if (frame)
        f = *frame;
    else
        m_parent->GetRect(&f);
    ComputeAnchorRect(m_left, m_top, m_right, m_bottom, m_horzAnchor, m_vertAnchor, m_width,
                      m_height, &f, &m_rect);
    return true;
}

void DUAPI duPlugin::Resize(const RECT* frame)
{
    // This rectangle must be settled before the loop, because each child is placed against it. For
    // a control without a parent the frame argument is ignored.
    if (!PlaceInParent(frame) && m_hwnd)
        GetClientRect(m_hwnd, &m_rect);
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling())
        c->Resize(nullptr);
}

duPlugin* DUAPI duPlugin::FindPlugin(LPCWSTR name)
{
    duWindowHost* host = GetWindowHost(m_hwnd);
    // The search is done by the window's host, not limited to this control's children.
    return host && name ? host->FindPlugin(name) : nullptr;
}

int DUAPI duPlugin::OnSetCursor()
{
    duCursor* cursor = static_cast<duCursor*>(GetPluginResource(this, m_cursor, DU_RES_CURSOR));
    // A cursor that is missing or has no handle gives the standard arrow.
    if (cursor && cursor->GetHCursor())
        ::SetCursor(cursor->GetHCursor());
    else
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return 1;
}

int duPlugin::LoadFromXml(TiXmlElement* element, duWindowHost* host)
{
    if (!element || !host)
        return 0;
    // Set before the children are loaded and before any function that finds the host through the
    // window.
    m_hwnd = host->GetHwnd();
    CopyName(m_type, XmlTag(element).c_str());
    ReadStringAttribute(element, L"name", m_name, 128);
    ReadStringAttribute(element, L"style", m_style, 128);
    ReadStringAttribute(element, L"cursor", m_cursor, 128);
    m_text = GetAttributeText(element, L"text");
    ReadBoolAttribute(element, L"visible", &m_visible);
    ReadBoolAttribute(element, L"cached", &m_cached);
    ReadBoolAttribute(element, L"opaque", &m_opaque);
    m_zorder = ReadIntAttribute(element, L"zorder");
    m_left = ReadOffset(element, L"left");
    std::wstring alpha = GetAttributeText(element, L"alpha");
    // An absent attribute keeps the opaque default of 255 from the constructor.
    if (!alpha.empty())
        m_alpha = ParseIntText(alpha.c_str());
    m_top = ReadOffset(element, L"top");
    m_right = ReadCoordAttribute(element, L"right");
    m_bottom = ReadCoordAttribute(element, L"bottom");
    m_horzAnchor = ReadIntAttribute(element, L"horzanchor");
    m_vertAnchor = ReadIntAttribute(element, L"vertanchor");
    // The anchors must already be read, since they decide whether a size is pixels or percent.
    m_width = ReadSize(element, L"width", m_horzAnchor);
    m_height = ReadSize(element, L"height", m_vertAnchor);
    m_tabOrder = ReadIntAttribute(element, L"taborder");
    CreatePropertyGroup(element);
    // InsertPlugin has set the parent by now for a child. A z-order of 0 means unset and becomes
    // one above the parent's; a control without a parent starts at 0,0 with its own size.
    if (m_parent) {
        Resize(nullptr);
        if (m_zorder == 0)
            m_zorder = m_parent->GetZorder() + 1;
    } else {
        m_rect.left = m_rect.top = 0;
        m_rect.right = m_width;
        m_rect.bottom = m_height;
    }
    // Registered before the children are created, so that liveness tests on this parent succeed
    // while they load.
    AddLivePlugin(this);
    for (TiXmlElement* child = XmlFirstChild(element); child; child = XmlNextSibling(child))
        CreateChild(child, host);
    return 1;
}

int duPlugin::CreateChild(TiXmlElement* element, duWindowHost* host)
{
    duPlugin* child = CreatePluginByType(XmlTag(element).c_str());
    // An unknown tag is skipped with everything below it; the caller goes on with the next
    // sibling.
    if (!child)
        return 0;
    AttachTypeInfo(child);
    // Linked before loading, because LoadFromXml needs the parent for the position and default
    // z-order.
    InsertPlugin(child, this);
    child->LoadFromXml(element, host);
    return 1;
}

int duPlugin::CreatePropertyGroup(TiXmlElement* element)
{
    if (!element)
        return 0;
    delete m_properties;
    // The group must exist before RegisterControlProperty, since DeclareProperty adds to it and
    // fails without one. Apply comes last and fills the declared fields. Deleting the old group
    // keeps a repeated call from doubling the declarations.
    m_properties = new duPropertyGroup(element);
    RegisterControlProperty();
    m_properties->Apply();
    return 1;
}

TiXmlElement* duPlugin::GetXmlElement() { return m_properties ? m_properties->GetElement() : nullptr; }

// ---- property group ----

int duPropertyGroup::AddProperty(LPCWSTR name, int type, void* field, int capacity)
{
    if (!name || !field || !IsDeclarableProperty(type))
        return 0;
    // The pointer to the field is stored, not its value, so the field must still exist when Apply
    // runs.
    Declaration d = {name, static_cast<unsigned short>(type), field, capacity};
    m_declarations.push_back(d);
    return 1;
}

int duPropertyGroup::Apply()
{
    if (!m_element)
        return 0;
    for (const Declaration& d : m_declarations) {
        std::wstring text;
        // A property without an attribute keeps the value its constructor gave it.
        if (XmlGetAttribute(m_element, d.name.c_str(), &text))
            ConvertPropertyValue(d.type, text.c_str(), d.field, d.capacity);
    }
    return 1;
}

int DeclareProperty(duPlugin* control, LPCWSTR name, int type, void* field, int capacity)
{
    if (!control || !control->GetPropertyGroup())
        return 0;
    return control->GetPropertyGroup()->AddProperty(name, type, field, capacity);
}

// ---- functions over a control ----

duWindowHost* GetWindowHost(HWND hwnd)
{
    // The host pointer is kept as a window property; a window without it gives null.
    return hwnd ? static_cast<duWindowHost*>(GetPropW(hwnd, L"SYSPLUGIN")) : nullptr;
}

namespace {
duWindowHost* HostOf(duPlugin* control)
{
    // The liveness test must come first, since reading the window from a destroyed control would
    // touch freed memory.
    return IsPluginAlive(control) ? GetWindowHost(control->GetHwnd()) : nullptr;
}
}  // namespace

duResManager* GetResManager(HWND hwnd)
{
    duWindowHost* host = GetWindowHost(hwnd);
    duWindowManager* manager = host ? host->GetWindowManager() : nullptr;
    return manager ? manager->GetResManager() : nullptr;
}

int IsPluginShown(duPlugin* control)
{
    if (!IsPluginAlive(control))
        return 0;
    // A control is shown only if it and all its ancestors are visible.
    for (duPlugin* p = control; p; p = p->GetParent())
        if (!p->IsVisible())
            return 0;
    return 1;
}

void GetPluginRect(duPlugin* control, RECT* out)
{
    if (!out)
        return;
    // Cleared first, so a control that is not alive gives an empty rectangle.
    SetRectEmpty(out);
    if (IsPluginAlive(control))
        control->GetRect(out);
}

int GetPluginVisibleRect(duPlugin* control, RECT* out)
{
    if (!out)
        return 0;
    SetRectEmpty(out);
    if (!IsPluginAlive(control))
        return 0;
    control->GetRect(out);
    for (duPlugin* p = control->GetParent(); p; p = p->GetParent()) {
        RECT r;
        p->GetRect(&r);
        // Each ancestor clips the result: a control from 0 to 100 in a parent from 50 to 200
        // leaves 50 to 100. Once empty it stays empty, and the function still returns 1.
        if (!IntersectRect(out, out, &r))
            SetRectEmpty(out);
    }
    return 1;
}

int GetPluginState(duPlugin* control) { return IsPluginAlive(control) ? control->GetState() : 0; }

void SetPluginState(duPlugin* control, int state)
{
    if (IsPluginAlive(control))
        control->SetState(state);
}

namespace {
// Hosted windows follow their controls: hiding a parent hides the windows below it.
void ShowHostedWindows(duPlugin* top)
{
    if (duHwndObj* hosting = AsHwndObj(top))
        hosting->ShowHosted();
    for (duPlugin* c = top->GetFirstChild(); c; c = c->GetNextSibling())
        ShowHostedWindows(c);
}
}  // namespace

void SetPluginVisible(duPlugin* control, int visible)
{
    duWindowHost* host = HostOf(control);
    // A call that changes nothing sends no notices.
    if (!host || control->IsVisible() == visible)
        return;
    control->SetVisible(visible);
    ShowHostedWindows(control);
    duPlugin* parent = control->GetParent();
    if (IsPluginAlive(parent))
        host->DispatchHostCode(parent, DUH_CHILDSHOW, reinterpret_cast<WPARAM>(control), visible);
    NotifyUser(control, DUM_SHOWCONTROL, visible, 0);
    if (GetWindowHost(control->GetHwnd()) == host)
        host->ForgetHiddenControls();
}

void ResizePlugin(duPlugin* control, const RECT* frame)
{
    duWindowHost* host = HostOf(control);
    if (!IsPluginAlive(control))
        return;
    RECT before, after;
    control->GetRect(&before);
    control->Resize(frame);
    control->GetRect(&after);
    duPlugin* parent = control->GetParent();
    // The parent hears of it only if the rectangle really changed. The resize itself also works
    // without a host.
    if (!EqualRect(&before, &after) && host && IsPluginAlive(parent))
        host->DispatchHostCode(parent, DUH_CHILDRESIZE, reinterpret_cast<WPARAM>(control), 0);
}

int RedrawPlugin(duPlugin* control, int stop)
{
    if (!IsPluginAlive(control))
        return 0;
    if (stop)
        control->StopTransition();
    duWindowHost* host = HostOf(control);
    return host ? host->RedrawPlugin(control) : 0;
}

void SetPluginFocus(duPlugin* control, int give)
{
    duWindowHost* host = HostOf(control);
    if (host)
        host->FocusPlugin(control, give);
}

int SetPluginTimer(duPlugin* control, int id, int milliseconds)
{
    duWindowHost* host = HostOf(control);
    return host ? host->SetTimer(control, id, milliseconds) : 0;
}

int KillPluginTimer(duPlugin* control, int id)
{
    duWindowHost* host = HostOf(control);
    return host ? host->KillTimer(control, id) : 0;
}

// Each call hands out the next number; used numbers are not returned.
int NewTimerId() { return g_nextTimerId++; }

// Like the capture and hook functions below, it gives null or 0 when the control is not alive or
// has no host.
duPlugin* SetPluginCapture(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    return host ? host->SetCapture(control) : nullptr;
}

int ReleasePluginCapture(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    return host ? host->ReleaseCapture(control) : 0;
}

duPlugin* GetCapturePlugin(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    return host ? host->GetCapturePlugin() : nullptr;
}

int AddMessageHook(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    return host ? host->AddHook(control) : 0;
}

int RemoveMessageHook(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    return host ? host->RemoveHook(control) : 0;
}

int DeletePlugin(duPlugin* control)
{
    duWindowHost* host = HostOf(control);
    if (host)
        host->DeletePlugin(control);
    // The result is 0 whether or not a host was found, so it tells the caller nothing.
    return 0;
}

void InsertPlugin(duPlugin* control, duPlugin* parent)
{
    if (!control || !parent)
        return;
    // Appends the control as the last child. It must not be in another list or have children,
    // because its links are cleared without updating the old neighbours.
    control->SetNextSibling(nullptr);
    control->SetPreSibling(nullptr);
    control->SetFirstChild(nullptr);
    control->SetLastChild(nullptr);
    control->SetParent(parent);
    duPlugin* last = parent->GetLastChild();
    if (last) {
        last->SetNextSibling(control);
        control->SetPreSibling(last);
    } else {
        parent->SetFirstChild(control);
    }
    parent->SetLastChild(control);
}

duResBase* GetPluginResource(duPlugin* control, LPCWSTR name, int kind)
{
    if (!IsPluginAlive(control) || !name)
        return nullptr;
    duResManager* res = GetResManager(control->GetHwnd());
    // The result is a base pointer; callers cast it according to the kind they asked for.
    return res ? res->GetResObj(name, kind) : nullptr;
}

void DrawPluginStyle(duPlugin* control, LPCWSTR style, HDC dc, const RECT* rect, int state,
                     LPCWSTR text, int alpha)
{
    if (!style || !dc || !rect)
        return;
    duStyleGroup* group = static_cast<duStyleGroup*>(GetPluginResource(control, style, DU_RES_STYLE));
    // An unknown style name simply draws nothing.
    if (group)
        group->Draw(dc, rect, state, text, alpha);
}

void DrawOwnStyle(duPlugin* control, HDC dc)
{
    RECT r;
    control->GetRect(&r);
    // The box starts at 0,0 because drawing uses coordinates relative to the control.
    RECT box = {0, 0, RectWidth(r), RectHeight(r)};
    DrawPluginStyle(control, control->GetStyle(), dc, &box, control->GetState(),
                    control->GetText(), control->GetAlpha());
}

int NotifyUser(duPlugin* control, int code, int wParam, int lParam)
{
    duWindowHost* host = HostOf(control);
    if (!host)
        return 0;
    // The script handler runs first and may destroy the control, hence the second test before its
    // window is used. The message can do the same, so callers must test again before touching the
    // control.
    host->CallScriptHandler(control, code, wParam, lParam);
    if (!IsPluginAlive(control))
        return 0;
    DUNOTIFY record = {code, wParam, lParam};
    // SendMessageW returns only after the message is handled, so the record can live on the stack,
    // and a receiver must not keep its address.
    return static_cast<int>(SendMessageW(control->GetHwnd(), WM_DUNOTIFY,
                                         reinterpret_cast<WPARAM>(control),
                                         reinterpret_cast<LPARAM>(&record)));
}

int InitDibHeader(BITMAPINFOHEADER* header, int width, int height)
{
    if (!header || width <= 0 || height <= 0)
        return 0;
    memset(header, 0, sizeof *header);
    header->biSize = sizeof *header;
    header->biWidth = width;
    // A negative height makes the rows run from top to bottom. At 32 bits a row is exactly width *
    // 4 bytes, without padding.
    header->biHeight = -height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    return 1;
}
