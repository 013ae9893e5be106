/*
 * Hosts the Flash ActiveX control in a window and drives the player movie inside it with XML
 * requests. OnCreate builds the control, connects event sinks to it and keeps its dispatch pointer
 * in m_flash; while that is null, the playback calls do nothing or report failure. Commands travel
 * down through Request and CallByName to the control, and events come back up through a sink's
 * Invoke to OnFlashEvent. A file given to PlayFile waits in m_file until an event announces
 * playerReady, because the movie gets its load request only after that. Destroy closes the
 * control, drops both references and deletes the object.
 */
#include "duFlash.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include <map>
#include <stdio.h>

// The extern matters: a const at namespace scope would otherwise have internal linkage in C++.
extern "C" const IID IID_IShockwaveFlash = {
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

const wchar_t kProgId[] = L"ShockwaveFlash.ShockwaveFlash";
// This and the next three requests are sent unchanged. The load request is built in LoadFile
// instead, since it carries a caller's text that must be escaped.
const wchar_t kStateRequest[] = L"<invoke name=\"jwGetState\" returntype=\"xml\"></invoke>";
const wchar_t kPlayRequest[] =
    L"<invoke name=\"jwPlay\" returntype=\"xml\"><arguments><Boolean>true</Boolean></arguments></invoke>";
const wchar_t kPauseRequest[] = L"<invoke name=\"jwPause\" returntype=\"xml\"><arguments></arguments></invoke>";
const wchar_t kStopRequest[] = L"<invoke name=\"jwStop\" returntype=\"xml\"><arguments></arguments></invoke>";

// Null becomes an empty string, and longer text is cut to 1023 characters plus the terminator, so
// a 1500 character address loses its last 477. The target must hold 1024 characters.
void CopyField(wchar_t* field, LPCWSTR text)
{
    lstrcpynW(field, text ? text : L"", 1024);
}

// Makes text fit to stand inside an XML element. Characters are handled once, so a&b becomes
// a&amp;b, and text that was already escaped is escaped a second time. The text must not be null.
std::wstring XmlEscaped(const wchar_t* text)
{
    std::wstring out;
    for (; *text; ++text) {
        switch (*text) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += *text; break;
        }
    }
    return out;
}

// ---- the site a control runs under ----

class CControlContainer : public IOleClientSite, public IOleInPlaceSite {
public:
    // The count starts at 1 for the creator, which has to call Release when it is done; the object
    // deletes itself at zero.
    explicit CControlContainer(HWND host) : m_host(host), m_refs(1) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Both bases derive from IUnknown, so the casts pick which base pointer goes out. IUnknown
        // requests get the IOleInPlaceSite one every time, which keeps the object's COM identity
        // stable.
        if (riid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is copied first because the member no longer exists after the delete.
        ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // The pointer is cleared even though the call fails, so the control doesn't read a stale
    // value.
    STDMETHODIMP GetContainer(IOleContainer** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* out) override
    {
        *out = m_host;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**, LPRECT, LPRECT,
                                  LPOLEINPLACEFRAMEINFO) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP Scroll(SIZE) override { return S_OK; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

private:
    HWND m_host;
    ULONG m_refs;
};

// ---- an event sink per connection point ----

class duFlashEventSink : public IDispatch {
public:
    // One sink serves one connection point. Until Init runs it has no owner and answers for
    // IUnknown and IDispatch alone.
    duFlashEventSink() : m_refs(1), m_iid(GUID_NULL), m_owner(nullptr) {}

    // Learns the event names of interface iid from the control's type information. m_iid must be
    // set before FindEventInfo, which searches for it. When no dispatch type description is found,
    // m_iid goes back to GUID_NULL, and the sink then stops claiming to implement that interface.
    void Init(const IID& iid, duFlash* owner, IUnknown* control)
    {
        m_owner = owner;
        m_iid = iid;
        ITypeInfo* events = FindEventInfo(control);
        TYPEATTR* attr = nullptr;
        if (events && SUCCEEDED(events->GetTypeAttr(&attr)) && attr) {
            if (attr->typekind == TKIND_DISPATCH)
                ReadNames(events);
            else
                m_iid = GUID_NULL;
            events->ReleaseTypeAttr(attr);
        } else {
            m_iid = GUID_NULL;
        }
        if (events)
            events->Release();
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // A connection point may ask for its own event interface rather than IDispatch, so that id
        // is accepted too. The GUID_NULL test keeps an unset m_iid from matching a request.
        if (riid == IID_IUnknown || riid == IID_IDispatch ||
            (m_iid != GUID_NULL && IsEqualIID(riid, m_iid))) {
            *out = this;
            AddRef();
            return S_OK;
        }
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
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Turns a control event into a name and a text for the owner. An id without a known name is
    // passed on as its decimal number, so id 150 arrives as "150".
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override
    {
        std::wstring name;
        std::map<DISPID, std::wstring>::const_iterator it = m_names.find(id);
        if (it != m_names.end()) {
            name = it->second;
        } else {
            // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16
            // is enough.
            wchar_t number[16];
            swprintf(number, 16, L"%d", static_cast<int>(id));
            name = number;
        }
        // The control may outlive the library's control; only a live owner hears it.
        if (IsPluginAlive(m_owner))
            m_owner->OnFlashEvent(name, EventArgumentText(params));
        return E_NOTIMPL;
    }

private:
    // Returns a type description that the caller must release, or null. It tries the control
    // itself first, then the interfaces listed by its class, and last the type library that holds
    // the class.
    ITypeInfo* FindEventInfo(IUnknown* control)
    {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(control->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&info))) && info)
            return info;
        IProvideClassInfo* provider = nullptr;
        if (FAILED(control->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&provider))) ||
            !provider)
            return nullptr;
        ITypeInfo* cls = nullptr;
        provider->GetClassInfo(&cls);
        provider->Release();
        if (!cls)
            return nullptr;
        ITypeInfo* found = nullptr;
        // The number of implemented interfaces isn't asked for; the loop stops at a match or at
        // the first index that fails.
        for (UINT i = 0; !found; ++i) {
            HREFTYPE ref;
            ITypeInfo* implemented = nullptr;
            if (FAILED(cls->GetRefTypeOfImplType(i, &ref)) ||
                FAILED(cls->GetRefTypeInfo(ref, &implemented)) || !implemented)
                break;
            TYPEATTR* attr = nullptr;
            if (SUCCEEDED(implemented->GetTypeAttr(&attr)) && attr) {
                if (IsEqualIID(attr->guid, m_iid))
                    found = implemented;
                implemented->ReleaseTypeAttr(attr);
            }
            // A match keeps its reference, which passes to the caller through found; the others
            // are released here.
            if (found != implemented)
                implemented->Release();
        }
        // An event interface may be missing from the class's list yet still be described in the
        // same library.
        if (!found) {
            ITypeLib* library = nullptr;
            UINT index = 0;
            if (SUCCEEDED(cls->GetContainingTypeLib(&library, &index)) && library) {
                library->GetTypeInfoOfGuid(m_iid, &found);
                library->Release();
            }
        }
        cls->Release();
        return found;
    }

    // Fills m_names from member id to name, stopping at the first index without a function
    // description. The map holds its own copies, so the BSTR is freed in each round.
    void ReadNames(ITypeInfo* events)
    {
        for (UINT i = 0;; ++i) {
            FUNCDESC* desc = nullptr;
            if (FAILED(events->GetFuncDesc(i, &desc)) || !desc)
                break;
            BSTR name = nullptr;
            UINT count = 0;
            if (SUCCEEDED(events->GetNames(desc->memid, &name, 1, &count)) && count && name)
                m_names[desc->memid] = name;
            SysFreeString(name);
            events->ReleaseFuncDesc(desc);
        }
    }

    ULONG m_refs;
    IID m_iid;
    std::map<DISPID, std::wstring> m_names;
    duFlash* m_owner;
};

}  // namespace

// Joins the arguments without separators: a string ab followed by the number 5 gives "ab"5, with
// quotes around the string alone. Order is that of rgvarg, where dispatch calls put the last
// argument first. Null params give an empty text.
std::wstring EventArgumentText(const DISPPARAMS* params)
{
    std::wstring text;
    for (UINT i = 0; params && i < params->cArgs; ++i) {
        VARIANT& v = params->rgvarg[i];
        if (v.vt == VT_BSTR) {
            text += L"\"";
            text += v.bstrVal ? v.bstrVal : L"";
            text += L"\"";
        } else if (v.vt == VT_EMPTY) {
            text += L"<EMPTY>";
        } else if (v.vt == VT_NULL) {
            text += L"<NULL>";
        } else {
            // Converting into a separate variant leaves the caller's argument untouched. The flags
            // spell booleans as words and ignore the user's own locale settings.
            VARIANT s;
            VariantInit(&s);
            if (SUCCEEDED(VariantChangeType(&s, &v, VARIANT_ALPHABOOL | VARIANT_NOUSEROVERRIDE, VT_BSTR))) {
                text += s.bstrVal ? s.bstrVal : L"";
            } else {
                // The type number has at most five digits, so the text is never longer than 15
                // characters.
                wchar_t unknown[32];
                swprintf(unknown, 32, L"<Unknown:%d>", v.vt);
                text += unknown;
            }
            VariantClear(&s);
        }
    }
    return text;
}

// Creates the control, gives it a site and shows it in host. On success the caller owns a
// reference to whatever comes back in control and site. Both are cleared first, so they are null
// after a failure.
HRESULT CreateControl(HWND host, LPCWSTR progId, IUnknown** control, IUnknown** site)
{
    if (control)
        *control = nullptr;
    if (site)
        *site = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return hr;
    IOleObject* object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                          IID_IOleObject, reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        return hr;
    CControlContainer* container = new CControlContainer(host);
    IOleClientSite* clientSite = container;
    // The site has to be set before the show verb, since activation in place asks it for the
    // parent window.
    hr = object->SetClientSite(clientSite);
    if (SUCCEEDED(hr))
        hr = object->DoVerb(OLEIVERB_SHOW, nullptr, clientSite, 0, host, nullptr);
    if (SUCCEEDED(hr)) {
        // This result doesn't reach hr, so a caller must test the pointer as well as the return
        // value.
        if (control)
            object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(control));
        if (site)
            *site = static_cast<IOleInPlaceSite*>(container), (*site)->AddRef();
        hr = S_OK;
    }
    object->Release();
    // Drops the creator's reference. From here the site lives on through the references held by
    // the control and the caller, and after a failure it goes away once nobody holds it.
    container->Release();
    return hr;
}

// Offers a sink to every connection point the control lists. A refused Advise is ignored so the
// remaining points still get their turn; S_OK therefore doesn't prove that any event is connected.
HRESULT ConnectEvents(duFlash* owner, IUnknown* control)
{
    if (!control)
        return E_POINTER;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr) || !container)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    IEnumConnectionPoints* points = nullptr;
    hr = container->EnumConnectionPoints(&points);
    if (FAILED(hr) || !points) {
        container->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    IConnectionPoint* point = nullptr;
    ULONG fetched = 0;
    while (points->Next(1, &point, &fetched) == S_OK && fetched == 1 && point) {
        IID iid = GUID_NULL;
        if (FAILED(point->GetConnectionInterface(&iid)))
            iid = GUID_NULL;
        duFlashEventSink* sink = new duFlashEventSink;
        sink->Init(iid, owner, control);
        DWORD cookie = 0;  // the connections end with the control
        point->Advise(sink, &cookie);
        // A connection that was made holds its own reference; if Advise refused the sink, this
        // release deletes it.
        sink->Release();
        point->Release();
        point = nullptr;
    }
    points->Release();
    container->Release();
    return S_OK;
}

// ---- duFlash ----

duFlash::duFlash() : m_flash(nullptr), m_site(nullptr), m_playerReady(0)
{
    m_url[0] = m_file[0] = 0;
}

void DUAPI duFlash::RegisterControlProperty()
{
    DeclareProperty(this, L"url", DU_PROPERTY_STRING, m_url, 1024);
}

void DUAPI duFlash::OnCreate()
{
    IUnknown* control = nullptr;
    IUnknown* site = nullptr;
    if (FAILED(CreateControl(m_hwnd, kProgId, &control, &site)) || !control) {
        if (site)
            site->Release();
        return;  // no player here: the control stays empty
    }
    // Sinks are connected before Movie is set, so events raised while the movie loads can already
    // reach OnFlashEvent.
    ConnectEvents(this, control);
    if (SUCCEEDED(control->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&m_flash))) && m_flash) {
        PutText(L"Movie", m_url);
        PutText(L"AllowFullScreen", L"true");
    }
    IOleWindow* window = nullptr;
    if (SUCCEEDED(control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window))) && window) {
        HWND hwnd = nullptr;
        if (SUCCEEDED(window->GetWindow(&hwnd)))
            AttachHwnd(hwnd);
        window->Release();
    }
    m_site = site;
    // m_flash has its own reference from QueryInterface, so the local one can go.
    control->Release();
}

void DUAPI duFlash::Destroy()
{
    if (m_flash) {
        IOleObject* object = nullptr;
        if (SUCCEEDED(m_flash->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) && object) {
            // Close must come while m_flash is still held, as it shuts the running control down
            // before the last references are dropped.
            object->Close(OLECLOSE_SAVEIFDIRTY);
            object->Release();
        }
        m_flash->Release();
        m_flash = nullptr;
    }
    if (m_site) {
        m_site->Release();
        m_site = nullptr;
    }
    // The object must come from new, and callers can't use the pointer after this call.
    delete this;
}

void DUAPI duFlash::Resize(const RECT* frame)
{
    duHwndObj::Resize(frame);
    IOleInPlaceObject* inPlace = nullptr;
    if (m_flash &&
        SUCCEEDED(m_flash->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace) {
        // The same rectangle serves as position and as clip, so nothing of the control is cut off.
        // The base call comes first because m_rect is read here.
        inPlace->SetObjectRects(&m_rect, &m_rect);
        inPlace->Release();
    }
}

// One call of the player's dispatch interface by member name, with at most one text.
HRESULT duFlash::CallByName(LPCWSTR member, WORD flags, LPCWSTR text, VARIANT* result)
{
    // Done before any early return, so callers can clear the result whether or not the call
    // succeeded.
    if (result)
        VariantInit(result);
    if (!m_flash)
        return E_POINTER;
    LPOLESTR names[] = {const_cast<LPOLESTR>(member)};
    DISPID id;
    HRESULT hr = m_flash->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    VARIANT arg;
    arg.vt = VT_BSTR;
    // Null text means no argument at all, while an empty string is passed as a real one. Freeing a
    // null BSTR afterwards does nothing.
    arg.bstrVal = text ? SysAllocString(text) : nullptr;
    // IDispatch requires the new value of a property put to be a named argument with this id;
    // method calls and property reads leave it out.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {text ? &arg : nullptr, flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                         text ? 1u : 0u, flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    hr = m_flash->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, nullptr, nullptr);
    SysFreeString(arg.bstrVal);
    return hr;
}

// Null is turned into an empty string because CallByName would otherwise send the put without a
// value.
bool duFlash::PutText(LPCWSTR property, LPCWSTR value)
{
    return SUCCEEDED(CallByName(property, DISPATCH_PROPERTYPUT, value ? value : L"", nullptr));
}

// One CallFunction of the player with an XML request; the answer when it gave one.
bool duFlash::Request(const std::wstring& xml, std::wstring* answer)
{
    VARIANT result;
    HRESULT hr = CallByName(L"CallFunction", DISPATCH_METHOD, xml.c_str(), &result);
    // A call that succeeds without returning a string also counts as unanswered, so false doesn't
    // mean the player ignored the request.
    bool answered = SUCCEEDED(hr) && result.vt == VT_BSTR && result.bstrVal;
    if (answered && answer)
        *answer = result.bstrVal;
    VariantClear(&result);
    return answered;
}

// Before OnCreate the address is just stored, and OnCreate hands it to the control later.
void DUAPI duFlash::SetUrl(LPCWSTR url)
{
    CopyField(m_url, url);
    if (m_flash)
        PutText(L"Movie", m_url);
}

// Does nothing while m_file is empty, so it can be called as soon as the player is ready even if
// no file was chosen.
void duFlash::LoadFile()
{
    if (!m_flash || !m_file[0])
        return;
    Request(L"<invoke name=\"jwLoad\" returntype=\"xml\"><arguments><string>" + XmlEscaped(m_file) +
                L"</string></arguments></invoke>",
            nullptr);
}

// With a file, stores it and loads it now or, if the player isn't ready, when OnFlashEvent sees
// playerReady. With null, resumes playback. The result 1 says that a control exists, not that
// anything started.
int DUAPI duFlash::PlayFile(LPCWSTR file)
{
    if (!m_flash)
        return 0;
    if (file) {
        CopyField(m_file, file);
        if (m_playerReady)
            LoadFile();
    } else if (m_playerReady) {
        std::wstring answer;
        // GetPlayState also gives StateUnknown when there is no answer, which differs from
        // StatePlaying. The first request makes sure the player responds before play is sent.
        if (Request(kStateRequest, &answer) && GetPlayState() != StatePlaying)
            Request(kPlayRequest, nullptr);
    }
    return 1;
}

int DUAPI duFlash::Stop()
{
    if (!m_flash)
        return 0;
    Request(kStopRequest, nullptr);
    return 1;
}

// Asks the player afresh on every call. No control, no answer and an unlisted state all give
// StateUnknown.
int DUAPI duFlash::GetPlayState()
{
    std::wstring answer;
    if (!m_flash || !Request(kStateRequest, &answer))
        return StateUnknown;
    static const struct {
        const wchar_t* text;
        int state;
    } kStates[] = {{L"<string>IDLE</string>", StateIdle},
                   {L"<string>BUFFERING</string>", StateBuffering},
                   {L"<string>PLAYING</string>", StatePlaying},
                   {L"<string>PAUSED</string>", StatePaused}};
    for (const auto& s : kStates)
        if (SameText(answer.c_str(), s.text))
            return s.state;
    return StateUnknown;
}

void DUAPI duFlash::Pause()
{
    // Without a control the state is StateUnknown, so this test also covers a null m_flash.
    if (GetPlayState() == StatePlaying)
        Request(kPauseRequest, nullptr);
}

int DUAPI duFlash::IsFullScreenAllowed()
{
    VARIANT result;
    HRESULT hr = CallByName(L"AllowFullScreen", DISPATCH_PROPERTYGET, nullptr, &result);
    // The property is read as text, and a failed read or another type counts as not allowed.
    int allowed = SUCCEEDED(hr) && result.vt == VT_BSTR && result.bstrVal && SameText(result.bstrVal, L"true");
    VariantClear(&result);
    return allowed;
}

void DUAPI duFlash::AllowFullScreen(int allow) { PutText(L"AllowFullScreen", allow ? L"true" : L"false"); }

// Called by the sinks for each event while this object is alive. The ready signal is looked for in
// the argument text, not in the event name, and a repeated signal sends the current file again.
void duFlash::OnFlashEvent(const std::wstring& name, const std::wstring& arguments)
{
    m_lastEvent = name;
    m_lastArguments = arguments;
    if (arguments.find(L"name=\"playerReady\"") == std::wstring::npos)
        return;
    // Must be set so that later PlayFile calls load at once; LoadFile then sends the file that was
    // waiting.
    m_playerReady = 1;
    LoadFile();
}
