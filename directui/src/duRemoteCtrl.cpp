/*
 * Keeps the scroll bars named in its properties in step with content whose size is set through
 * SetContentSize. The window attached to the named hosted object supplies the page size, and both
 * it and the bars are looked up by name on each call. Scroll events and size changes both end in
 * one notification that carries the two positions.
 */
#include "duRemoteCtrl.h"
#include "duHwndObj.h"
#include "duNotify.h"

duRemoteCtrl::duRemoteCtrl() : m_horzPos(0), m_vertPos(0), m_contentWidth(0), m_contentHeight(0)
{
    m_vertBar[0] = m_horzBar[0] = m_hwndObj[0] = 0;
}

void DUAPI duRemoteCtrl::Destroy() { delete this; }

void DUAPI duRemoteCtrl::RegisterControlProperty()
{
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertBar, 128);
    DeclareProperty(this, L"horzscrollbar", DU_PROPERTY_STRING, m_horzBar, 128);
    DeclareProperty(this, L"hwndobj", DU_PROPERTY_STRING, m_hwndObj, 128);
}

void DUAPI duRemoteCtrl::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    // The page size may have changed with the frame, so the bars are refitted from the stored
    // content size.
    SetContentSize(m_contentWidth, m_contentHeight);
}

void duRemoteCtrl::Scrolled(int code, int pos, int* stored)
{
    if (TakeScrollPos(code, pos, stored, false))
        NotifyUser(this, DUM_REMOTECTRLSCROLL, m_horzPos, m_vertPos);
}

void DUAPI duRemoteCtrl::OnVScroll(int code, int pos) { Scrolled(code, pos, &m_vertPos); }
void DUAPI duRemoteCtrl::OnHScroll(int code, int pos) { Scrolled(code, pos, &m_horzPos); }

namespace {

// Range and page of one bar; the bar's position is what the application then shows.
int FitBar(duScroll* bar, int content, int page)
{
    bar->SetMaxPos(content);
    bar->SetPage(page);
    // With content 500 and page 200 the last position is 300, so a bar at 400 moves back to 300.
    if (bar->GetPos() > content - page)
        bar->SetPos(content - page);  // a negative value is ignored: the bar keeps its place
    bar->Resize(nullptr);
    RedrawPlugin(bar, 0);
    return bar->GetPos();
}

}  // namespace

void DUAPI duRemoteCtrl::SetContentSize(int width, int height)
{
    m_contentWidth = width < 0 ? 0 : width;
    m_contentHeight = height < 0 ? 0 : height;
    // Without a live hosted window the page stays 0, and the bars then cover the full content
    // size.
    SIZE page = {0, 0};
    duHwndObj* host = AsHwndObj(m_hwndObj[0] ? FindPlugin(m_hwndObj) : nullptr);
    HWND hosted = host ? host->GetAttachedHwnd() : nullptr;
    RECT r;
    if (hosted && IsWindow(hosted) && GetWindowRect(hosted, &r)) {
        page.cx = RectWidth(r);
        page.cy = RectHeight(r);
    }
    if (duScroll* horz = FindScrollBar(this, m_horzBar))
        m_horzPos = FitBar(horz, m_contentWidth, page.cx);
    if (duScroll* vert = FindScrollBar(this, m_vertBar))
        m_vertPos = FitBar(vert, m_contentHeight, page.cy);
    NotifyUser(this, DUM_REMOTECTRLSCROLL, m_horzPos, m_vertPos);
}

void DUAPI duRemoteCtrl::DrawObject(HDC dc) { DrawOwnStyle(this, dc); }
