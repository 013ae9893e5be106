// Stand-in of the Flash player ActiveX control, registered under the program identifier
// "ShockwaveFlash.ShockwaveFlash": an in-process server that creates a child window when it
// is shown, answers the player movie's external-interface requests and raises its events.
//
// The player movie is not run. A state request answers the text of the environment variable
// FLASH_STANDIN_STATE ("IDLE" when unset); every call it is given is appended as one line to
// the file named by FLASH_STANDIN_LOG. Giving it a movie makes it announce "playerReady"
// through its FlashCall event, as the movie does once loaded, followed by one event that its
// type information does not describe.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleauto.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// The same value as kClsidText, which goes into the registry; change both together. GetClassInfo
// also looks up this id in the module's type library.
const CLSID CLSID_FlashPlayer = {0x5E1C4A20, 0x7B0D, 0x4C6E, {0x9A, 0x51, 0x3F, 0x0D, 0x2C, 0x7A, 0x9B, 0x10}};
const IID DIID_FlashPlayerEvents = {0x5E1C4A21, 0x7B0D, 0x4C6E, {0x9A, 0x51, 0x3F, 0x0D, 0x2C, 0x7A, 0x9B, 0x10}};
const IID IID_IShockwaveFlash = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const wchar_t kClsidText[] = L"{5E1C4A20-7B0D-4C6E-9A51-3F0D2C7A9B10}";
const wchar_t kProgId[] = L"ShockwaveFlash.ShockwaveFlash";
const wchar_t kWindowClass[] = L"FlashPlayerStandIn";
// Private message that PlayerWindowProc turns into a call of Announce.
const UINT kAnnounce = WM_APP + 1;

// Handed out by GetIDsOfNames and understood by Invoke; the two must agree.
enum { kCallFunction = 1, kMovie = 2, kAllowFullScreen = 3 };
const DISPID kFlashCallEvent = 0xC5;
const DISPID kUndescribedEvent = 0x7FFF;

// Set once in DllMain; needed to register the window class and to find this module's own path.
HMODULE g_module = nullptr;
// Live players and server locks. DllCanUnloadNow lets the module go when both are zero, so each
// increment needs its decrement.
LONG g_objects = 0;
LONG g_locks = 0;

// Opens and closes the file for every line, so a line is on disk when the call returns, even if
// the host ends abruptly later. Binary append mode keeps "\n" as a single byte.
void Log(const std::wstring& line)
{
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"FLASH_STANDIN_LOG", path, MAX_PATH);
    // Zero means unset or empty. A value too long for the buffer returns the size it needs, so
    // path holds nothing usable then.
    if (n == 0 || n >= MAX_PATH)
        return;
    FILE* f = _wfopen(path, L"ab");
    if (!f)
        return;
    // With length -1 the count includes the terminator: "Close" gives 6, and the string is made 5
    // long. The second conversion writes its terminator into the slot that std::string keeps for
    // its own.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    fprintf(f, "%s\n", utf8.c_str());
    fclose(f);
}

// Reads the variable at each request, so a change within the process shows in the next answer. The
// buffer includes the terminator: 63 characters fit, and a longer value counts as unset.
std::wstring StateAnswer()
{
    wchar_t state[64];
    DWORD n = GetEnvironmentVariableW(L"FLASH_STANDIN_STATE", state, 64);
    std::wstring text = (n > 0 && n < 64) ? state : L"IDLE";
    return L"<string>" + text + L"</string>";
}

class FlashPlayer;

// The one connection point: the event interface.
class EventPoint : public IConnectionPoint {
public:
    // The owner is a plain pointer without a reference. The point is a member of the owner, so a
    // counted reference would keep the control alive for good.
    explicit EventPoint(FlashPlayer* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetConnectionInterface(IID* iid) override
    {
        *iid = DIID_FlashPlayerEvents;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        IDispatch* d = nullptr;
        // The sink has to answer the event interface itself; IDispatch alone is not enough. The
        // reference this gains is kept in m_sinks until Unadvise or DisconnectAll releases it.
        if (!sink || !cookie || FAILED(sink->QueryInterface(DIID_FlashPlayerEvents, (void**)&d)))
            return CONNECT_E_CANNOTCONNECT;
        // The cookie is the index plus one: the first sink sits at index 0 and gets cookie 1. That
        // leaves 0 free as an invalid cookie.
        m_sinks.push_back(d);
        *cookie = static_cast<DWORD>(m_sinks.size());
        Log(L"Advise");
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1])
            return CONNECT_E_NOCONNECTION;
        // The slot is emptied, not erased, because erasing would shift later sinks and make their
        // cookies name the wrong entry. A second Unadvise with the same cookie finds null and
        // reports no connection.
        m_sinks[cookie - 1]->Release();
        m_sinks[cookie - 1] = nullptr;
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // Sends one string argument to every connected sink. A sink's result is ignored, so one that
    // fails does not keep the event from the others.
    void Fire(DISPID id, const wchar_t* text)
    {
        // Loops by index and reads the size afresh, because a sink may call Advise or Unadvise
        // while it handles the event. Advise can move the vector's storage, which would invalidate
        // iterators.
        for (size_t i = 0; i < m_sinks.size(); ++i) {
            if (!m_sinks[i])
                continue;
            VARIANT arg;
            arg.vt = VT_BSTR;
            arg.bstrVal = SysAllocString(text);
            DISPPARAMS params = {&arg, nullptr, 1, 0};
            m_sinks[i]->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            // The caller owns the arguments of Invoke, so the string is freed here; a sink that
            // wants to keep it must copy it.
            SysFreeString(arg.bstrVal);
        }
    }
    void DisconnectAll()
    {
        // The slots stay, so a host that calls Unadvise after Close gets CONNECT_E_NOCONNECTION
        // instead of reaching a released sink.
        for (IDispatch*& d : m_sinks)
            if (d) {
                d->Release();
                d = nullptr;
            }
    }

private:
    FlashPlayer* m_owner;
    std::vector<IDispatch*> m_sinks;
};

// Enumerates the single connection point. It starts with one reference, which belongs to the
// caller of EnumConnectionPoints. Its own reference on the point is really one on the control, so
// the control outlives the enumerator.
class PointEnum final : public IEnumConnectionPoints {
public:
    explicit PointEnum(IConnectionPoint* point) : m_refs(1), m_point(point), m_done(false)
    {
        m_point->AddRef();
    }
    ~PointEnum() { m_point->Release(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IEnumConnectionPoints) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    // Delivers the point once until Reset. Asking for 2 gives 1 and S_FALSE; asking again gives 0
    // and S_FALSE. The point handed out carries a reference that the caller must release.
    STDMETHODIMP Next(ULONG count, IConnectionPoint** out, ULONG* fetched) override
    {
        ULONG given = 0;
        if (count > 0 && !m_done) {
            out[0] = m_point;
            m_point->AddRef();
            m_done = true;
            given = 1;
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        if (count)
            m_done = true;
        return S_OK;
    }
    STDMETHODIMP Reset() override
    {
        m_done = false;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumConnectionPoints**) override { return E_NOTIMPL; }

private:
    ULONG m_refs;
    IConnectionPoint* m_point;
    bool m_done;
};

// The control itself: one object with one reference count behind several interfaces. A host shows
// it through DoVerb, which makes the window, then puts Movie through Invoke. That posts kAnnounce
// to the window, whose procedure calls Announce, and Announce fires the events at the sinks in
// m_events. Calls to AddRef and Release from outside the class go through a cast to IDispatch,
// because several bases bring their own IUnknown.
class FlashPlayer final : public IDispatch,
                    public IOleObject,
                    public IOleInPlaceObject,
                    public IConnectionPointContainer,
                    public IProvideClassInfo {
public:
    // Starts with one reference, held by the factory until CreateInstance ends. m_events just
    // stores the pointer here, so passing this during construction is fine.
    FlashPlayer() : m_refs(1), m_site(nullptr), m_window(nullptr), m_events(this), m_fullScreen(L"false")
    {
        InterlockedIncrement(&g_objects);
    }
    ~FlashPlayer()
    {
        // Covers a host that lets go of the control without calling Close.
        if (m_window)
            DestroyWindow(m_window);
        InterlockedDecrement(&g_objects);
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // COM compares IUnknown pointers to tell whether two interfaces belong to one object, so
        // IUnknown must be answered through the same base every time. The Flash interface id gets
        // the plain IDispatch pointer as well, so its members are reached through Invoke.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IShockwaveFlash)
            *out = static_cast<IDispatch*>(this);
        else if (riid == IID_IOleObject)
            *out = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
            *out = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_IProvideClassInfo)
            *out = static_cast<IProvideClassInfo*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is copied first, since m_refs is gone once the object has deleted itself.
        ULONG left = InterlockedDecrement(&m_refs);
        if (!left)
            delete this;
        return left;
    }

    // IDispatch: the calls a host makes by name.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        static const struct {
            const wchar_t* name;
            DISPID id;
        } kNames[] = {{L"CallFunction", kCallFunction}, {L"Movie", kMovie}, {L"AllowFullScreen", kAllowFullScreen}};
        // One name per request: a lookup that also asks for named arguments is refused.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        for (const auto& n : kNames)
            if (lstrcmpiW(names[0], n.name) == 0) {
                ids[0] = n.id;
                return S_OK;
            }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT*) override
    {
        // Arguments count just when there is exactly one. Anything but a plain BSTR leaves text
        // empty, which the property puts accept and CallFunction rejects.
        const VARIANT* arg = params && params->cArgs == 1 ? &params->rgvarg[0] : nullptr;
        std::wstring text = arg && arg->vt == VT_BSTR && arg->bstrVal ? arg->bstrVal : L"";
        // Gives the caller a defined empty result on the paths that set none, such as a property
        // put.
        if (result)
            VariantInit(result);
        switch (id) {
        case kCallFunction: {
            if (!arg || arg->vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            Log(L"CallFunction " + text);
            // Searches the request XML for the function name instead of parsing it. A request
            // containing name="jwGetState" gets "<string>IDLE</string>" by default, and other
            // requests get "<undefined/>".
            std::wstring answer = text.find(L"name=\"jwGetState\"") != std::wstring::npos
                                      ? StateAnswer()
                                      : L"<undefined/>";
            if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(answer.c_str());
            }
            return S_OK;
        }
        case kMovie:
            // Posts the announcement instead of firing it here, so the host's call returns before
            // its sinks are called. Without a window nothing is posted, and showing the control
            // later does not make up for it: a host waiting for playerReady must show the control
            // before it sets Movie.
            if (flags & DISPATCH_PROPERTYPUT) {
                Log(L"Movie " + text);
                m_movie = text;
                if (m_window)
                    PostMessageW(m_window, kAnnounce, 0, 0);
            } else if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(m_movie.c_str());
            }
            return S_OK;
        case kAllowFullScreen:
            // The text is kept just to be read back; it changes nothing in the window.
            if (flags & DISPATCH_PROPERTYPUT) {
                Log(L"AllowFullScreen " + text);
                m_fullScreen = text;
            } else if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(m_fullScreen.c_str());
            }
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // IOleObject: a client site, showing (which makes the window) and closing.
    STDMETHODIMP SetClientSite(IOleClientSite* site) override
    {
        // The control holds one counted reference to its site. Passing null drops it, which is how
        // Close lets go of the host.
        if (m_site)
            m_site->Release();
        m_site = site;
        if (m_site)
            m_site->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override
    {
        *site = m_site;
        // The caller receives its own reference. Before a site is set, the answer is S_OK with a
        // null pointer.
        if (m_site)
            m_site->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override
    {
        Log(L"Close");
        // Sinks go first, so nothing that follows can raise an event at the host. Clearing
        // m_window keeps GetWindow and the destructor away from the dead handle and lets a later
        // DoVerb create a new window.
        m_events.DisconnectAll();
        if (m_window) {
            DestroyWindow(m_window);
            m_window = nullptr;
        }
        SetClientSite(nullptr);
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT) override
    {
        // Logged before the checks, so refused verbs appear too. OLEIVERB_SHOW is -1 and gives the
        // line "DoVerb -1".
        Log(L"DoVerb " + std::to_wstring(verb));
        if (verb != OLEIVERB_SHOW || !parent || !IsWindow(parent))
            return E_INVALIDARG;
        // Showing again keeps the existing window, even when another parent is passed.
        if (!m_window) {
            m_window = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
                                       nullptr, g_module, this);
            if (!m_window)
                return E_FAIL;
            // The window procedure finds the control through this value. Messages that arrive
            // during creation come before it is set and go to DefWindowProcW.
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override
    {
        *clsid = CLSID_FlashPlayer;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* out) override
    {
        *out = m_window;
        // Fails until DoVerb has created the window, and again after Close.
        return m_window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override
    {
        if (!pos)
            return E_INVALIDARG;
        wchar_t line[96];
        // Records the rectangle and leaves the window at its created size of 1 by 1. The longest
        // line, with four numbers of 11 characters, takes 62 characters and fits the buffer.
        swprintf(line, 96, L"SetObjectRects %ld,%ld,%ld,%ld", pos->left, pos->top, pos->right, pos->bottom);
        Log(line);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return S_OK; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        *out = new PointEnum(&m_events);
        return S_OK;
    }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** out) override
    {
        *out = nullptr;
        if (riid != DIID_FlashPlayerEvents)
            return CONNECT_E_NOCONNECTION;
        *out = &m_events;
        // Counts on the control, so a host that holds just the connection point still keeps the
        // whole control alive.
        m_events.AddRef();
        return S_OK;
    }

    // IProvideClassInfo: the class's description from this module's type library.
    STDMETHODIMP GetClassInfo(ITypeInfo** out) override
    {
        *out = nullptr;
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(g_module, path, MAX_PATH);
        ITypeLib* library = nullptr;
        // Loads the library from this module's own file. REGKIND_NONE leaves the registry
        // untouched, so this works without the type library being registered.
        if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library)))
            return E_FAIL;
        HRESULT hr = library->GetTypeInfoOfGuid(CLSID_FlashPlayer, out);
        library->Release();
        return hr;
    }

    // The movie announces itself once loaded; the host hears it through FlashCall.
    void Announce()
    {
        // A sink may drop the host's last reference while it handles an event. This extra one
        // keeps the object alive until all three events are out; after the matching Release no
        // member may be touched. If a sink calls Close midway, the remaining events find empty
        // slots and reach nobody.
        AddRef();
        m_events.Fire(DISPID_READYSTATECHANGE, L"4");
        m_events.Fire(kFlashCallEvent,
                      L"<invoke name=\"playerReady\" returntype=\"xml\"><arguments><string>player</string>"
                      L"</arguments></invoke>");
        m_events.Fire(kUndescribedEvent, L"extra");
        Release();
    }

private:
    // Shared by the control and its connection point, whose AddRef and Release forward here.
    LONG m_refs;
    IOleClientSite* m_site;
    HWND m_window;
    EventPoint m_events;
    std::wstring m_movie;
    std::wstring m_fullScreen;
};

STDMETHODIMP EventPoint::QueryInterface(REFIID riid, void** out)
{
    // The point has an identity of its own: its IUnknown is not the control's. The way back to the
    // control is GetConnectionPointContainer.
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
// The point lives inside its control and counts on the control's count.
STDMETHODIMP_(ULONG) EventPoint::AddRef() { return static_cast<IDispatch*>(m_owner)->AddRef(); }
// May delete the control and with it this point, so the point must not be used after the last
// Release.
STDMETHODIMP_(ULONG) EventPoint::Release() { return static_cast<IDispatch*>(m_owner)->Release(); }
STDMETHODIMP EventPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
{
    return static_cast<IDispatch*>(m_owner)->QueryInterface(IID_IConnectionPointContainer, (void**)out);
}

LRESULT CALLBACK PlayerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAnnounce) {
        FlashPlayer* player = reinterpret_cast<FlashPlayer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Null before DoVerb has stored the control and after WM_DESTROY has cleared it; the
        // message is then dropped.
        if (player)
            player->Announce();
        return 0;
    }
    // Cuts the link to the control, so a message handled after this one cannot reach an object
    // that is being deleted.
    if (message == WM_DESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Creates players. The single instance is a global that lives as long as the module, so its
// reference counts are constants and QueryInterface adds none. What keeps the module loaded is
// LockServer and the players themselves.
class Factory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlayerWindowProc;
        wc.hInstance = g_module;
        wc.lpszClassName = kWindowClass;
        // Runs for every player. From the second one on it fails because the class exists already,
        // and the result is ignored for that reason.
        RegisterClassW(&wc);
        FlashPlayer* player = new FlashPlayer;
        HRESULT hr = player->QueryInterface(riid, out);
        // Gives up the reference from construction. If QueryInterface succeeded, the count goes 1,
        // 2, 1 and the caller owns the player; if it failed, it goes from 1 to 0 and the player
        // deletes itself.
        static_cast<IDispatch*>(player)->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_locks);
        else
            InterlockedDecrement(&g_locks);
        return S_OK;
    }
};

Factory g_factory;

// Creates the key along with missing parents and writes one string value; a null name sets the
// key's default value.
bool SetKey(const std::wstring& path, const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "Apartment" has 9 characters and takes (9
    // + 1) * 2 = 20 bytes.
    LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // The module keeps no per-thread state, so it needs no notice of threads starting and
        // ending.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out)
{
    if (clsid != CLSID_FlashPlayer)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring clsid = std::wstring(L"CLSID\\") + kClsidText;
    // Stops at the first key that fails and leaves the earlier ones in place. The "Apartment"
    // model makes COM deliver calls on the thread that owns the object, which the unlocked sink
    // list and strings depend on. The last two keys link class id and program id in both
    // directions, so that a host can create the control by name.
    bool ok = SetKey(clsid, nullptr, L"Flash player stand-in") &&
              SetKey(clsid + L"\\InprocServer32", nullptr, path) &&
              SetKey(clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
              SetKey(clsid + L"\\ProgID", nullptr, kProgId) &&
              SetKey(std::wstring(kProgId) + L"\\CLSID", nullptr, kClsidText);
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT WINAPI DllUnregisterServer()
{
    // Results are ignored, so unregistering succeeds even when the keys are already gone.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + kClsidText).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    return S_OK;
}
