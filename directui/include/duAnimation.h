// Plays a strip of equal frames held side by side in one picture, timed by a worker thread
// that only posts WM_DUANIMATE to the window; the window thread draws.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

#define WM_DUANIMATE 0x589

class duAnimation : public duPlugin {
public:
    duAnimation();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duAnimation"; }
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI Start();
    virtual void DUAPI Stop();
    virtual LPCWSTR DUAPI GetAnimation() { return m_animation; }
    virtual void DUAPI SetAnimation(LPCWSTR v) { CopyName(m_animation, v); }
    virtual int DUAPI GetSpare() { return m_spare; }
    virtual void DUAPI SetSpare(int v) { m_spare = v; }
    virtual int DUAPI GetFrame() { return m_frame; }
    virtual void DUAPI SetFrame(int v) { m_frame = v; }
    virtual int DUAPI GetTime() { return m_time; }
    virtual void DUAPI SetTime(int v) { m_time = v; }
    virtual int DUAPI GetStopFrame() { return m_stopFrame; }
    virtual void DUAPI SetStopFrame(int v) { m_stopFrame = v; }

    int GetCurrentFrame() const { return m_current; }
    bool IsPlaying() const { return m_thread != nullptr; }
    // The step interval: time / frame, never below the floor, so the worker always pauses.
    int StepInterval() const;
    static constexpr int kMinStepMs = 15;

private:
    struct Worker;
    static DWORD WINAPI Run(void* worker);
    void EndWorker();

    int m_frame;
    wchar_t m_animation[128];
    int m_time;
    int m_spare;
    HANDLE m_thread;
    HANDLE m_stopEvent;
    volatile LONG m_current;  // written by the worker only while it runs
    int m_stopFrame;
};
