// Shows the local time as "HH:MM:SS" drawn from a strip of twelve digit cells.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

class duLEDTimer : public duPlugin {
public:
    duLEDTimer();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duLEDTimer"; }
    void DUAPI OnTimer(int id) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetImageFont() { return m_imageFont; }
    virtual void DUAPI SetImageFont(LPCWSTR v) { CopyName(m_imageFont, v); }

    int GetTimerId() const { return m_timerId; }
    // The cell of the strip that shows a character ("1" to "9", "0", ":", "-"; others cell 0).
    static int CellOf(wchar_t c);

private:
    wchar_t m_imageFont[128];
    int m_timerId;
};

// Seam for tests: where the timer reads the local time.
typedef void(WINAPI* duLocalTimeSource)(SYSTEMTIME* out);
void SetLEDTimerClock(duLocalTimeSource source);
