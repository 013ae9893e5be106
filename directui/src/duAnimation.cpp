/*
 * Plays an image strip by counting frames on a worker thread and painting on the window thread.
 * Start launches Run, which advances m_current at each step and posts WM_DUANIMATE; OnHookMessage
 * turns that post into a redraw, and DrawObject cuts the current cell out of the strip. The worker
 * holds a raw pointer to m_current, so EndWorker has to finish before the control is freed.
 */
#include "duAnimation.h"
#include "duBlit.h"
#include "duImage.h"
#include "duLiveSet.h"

// What the worker reads, copied when it starts: setters on the window thread never race it.
struct duAnimation::Worker {
    HWND hwnd;
    duAnimation* control;  // only posted back, never called
    int frames;
    int interval;
    HANDLE stop;
    volatile LONG* current;
};

duAnimation::duAnimation()
    : m_frame(0), m_time(1000), m_spare(0), m_thread(nullptr), m_stopEvent(nullptr), m_current(0),
      m_stopFrame(-1)
{
    m_animation[0] = 0;
}

void DUAPI duAnimation::RegisterControlProperty()
{
    DeclareProperty(this, L"frame", DU_PROPERTY_LONG, &m_frame, 0);
    DeclareProperty(this, L"animation", DU_PROPERTY_STRING, m_animation, 128);
    DeclareProperty(this, L"time", DU_PROPERTY_LONG, &m_time, 0);
}

void DUAPI duAnimation::OnCreate() { AddMessageHook(this); }

// Splits the whole run evenly: 1000 ms over 8 frames gives 125 ms a step, with kMinStepMs as the
// shortest step.
int duAnimation::StepInterval() const
{
    int step = m_frame > 0 ? m_time / m_frame : 0;
    return step < kMinStepMs ? kMinStepMs : step;
}

DWORD WINAPI duAnimation::Run(void* argument)
{
    Worker* w = static_cast<Worker*>(argument);
    // The timeout is the clock: a wait that runs out is one frame, and the stop event ends the
    // loop even in the middle of a step.
    while (WaitForSingleObject(w->stop, w->interval) == WAIT_TIMEOUT) {
        InterlockedExchange(w->current, (*w->current + 1) % w->frames);
        PostMessageW(w->hwnd, WM_DUANIMATE, reinterpret_cast<WPARAM>(w->control), 0);
    }
    delete w;
    return 0;
}

int DUAPI duAnimation::Start()
{
    if (!GetPluginResource(this, m_animation, DU_RES_IMAGE) || m_frame <= 0)
        return 0;
    Stop();
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent)
        return 0;
    Worker* w = new Worker{m_hwnd, this, m_frame, StepInterval(), m_stopEvent, &m_current};
    // Done before the thread exists, so the worker starts in range: frame 7 left over from a
    // longer strip becomes 3 of 4.
    m_current = m_current % m_frame;
    m_thread = CreateThread(nullptr, 0, Run, w, 0, nullptr);
    if (!m_thread) {
        delete w;
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
        return 0;
    }
    return static_cast<int>(reinterpret_cast<INT_PTR>(m_thread));
}

// The worker waits on the stop event only, so it ends at once; it never waits for this
// thread, so waiting for it here cannot deadlock.
void duAnimation::EndWorker()
{
    if (m_thread) {
        SetEvent(m_stopEvent);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_stopEvent) {
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
    }
}

void DUAPI duAnimation::Stop()
{
    EndWorker();
    if (m_hwnd && IsWindow(m_hwnd))
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void DUAPI duAnimation::Destroy()
{
    EndWorker();
    RemoveMessageHook(this);
    delete this;
}

int DUAPI duAnimation::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_DUANIMATE || wParam != reinterpret_cast<WPARAM>(this) || !IsPluginShown(this))
        return 0;
    // The counter starts at 0, so the initial m_stopFrame of -1 matches no frame and the strip
    // repeats until Stop.
    if (m_current == m_stopFrame)
        Stop();
    RedrawPlugin(this, 1);
    return 0;
}

void DUAPI duAnimation::DrawObject(HDC dc)
{
    duImage* image = static_cast<duImage*>(GetPluginResource(this, m_animation, DU_RES_IMAGE));
    if (!image || m_frame <= 0)
        return;
    // A 400 pixel strip of 8 frames has 50 pixel cells, and frame 3 starts at 150. The remainder
    // is taken again because m_frame may have shrunk since the worker copied it.
    int cell = image->GetWidth() / m_frame;
    int frame = m_current % m_frame;
    AlphaBlit(dc, 0, 0, cell, image->GetHeight(), image, cell * frame, 0, m_alpha);
}
