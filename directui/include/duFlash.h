// A hosted-window control that creates the Flash player ActiveX control, loads the movie of
// its "url" attribute and drives a video-player movie with the movie's XML requests.
#pragma once
#include "duHwndObj.h"
#include <ocidl.h>
#include <string>

// {D27CDB6C-AE6D-11CF-96B8-444553540000}
extern "C" const IID IID_IShockwaveFlash;

class duFlash : public duHwndObj {
public:
    enum { StateUnknown = 1, StateIdle = 2, StateBuffering = 3, StatePlaying = 4, StatePaused = 5 };

    duFlash();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duFlash"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;

    virtual LPCWSTR DUAPI GetUrl() { return m_url; }
    virtual void DUAPI SetUrl(LPCWSTR url);
    virtual IDispatch* DUAPI GetFlashObject() { return m_flash; }
    virtual IUnknown* DUAPI GetControlSite() { return m_site; }
    virtual int DUAPI PlayFile(LPCWSTR file);
    virtual int DUAPI Stop();
    virtual int DUAPI GetPlayState();
    virtual void DUAPI Pause();
    virtual LPCWSTR DUAPI GetFile() { return m_file; }
    virtual int DUAPI IsFullScreenAllowed();
    virtual void DUAPI AllowFullScreen(int allow);

    // From the event sinks: an event's name and the text of its arguments.
    void OnFlashEvent(const std::wstring& name, const std::wstring& arguments);
    int IsPlayerReady() const { return m_playerReady; }
    const std::wstring& GetLastEventName() const { return m_lastEvent; }
    const std::wstring& GetLastEventArguments() const { return m_lastArguments; }

private:
    HRESULT CallByName(LPCWSTR member, WORD flags, LPCWSTR text, VARIANT* result);
    bool Request(const std::wstring& xml, std::wstring* answer);
    void LoadFile();
    bool PutText(LPCWSTR property, LPCWSTR value);

    wchar_t m_url[1024];
    wchar_t m_file[1024];
    IDispatch* m_flash;  // the control's IShockwaveFlash, used through its dispatch part
    IUnknown* m_site;
    int m_playerReady;
    std::wstring m_lastEvent, m_lastArguments;
};

// Creates an ActiveX control by program identifier as a child of the host window, under a
// minimal client and in-place site.
HRESULT CreateControl(HWND host, LPCWSTR progId, IUnknown** control, IUnknown** site);
// Advises an event sink on every connection point of the control.
HRESULT ConnectEvents(duFlash* owner, IUnknown* control);
// The text a sink makes of an event's arguments (last argument first, as they arrive).
std::wstring EventArgumentText(const DISPPARAMS* params);
