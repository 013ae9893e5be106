// Root control of every window template: size and place, borders, caption drag, limits,
// region or per-pixel alpha, and the window background.
#pragma once
#include "duPlugin.h"

class duWindow : public duPlugin {
public:
    duWindow();
    // The object frees itself, so it must come from new and nothing may use the pointer
    // afterwards.
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duWindow"; }
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI GetCaptionHeight() { return m_captionHeight; }
    // Like the other inline setters below, this only stores the number. A window already on screen
    // keeps its size and place until something acts on the new value.
    virtual void DUAPI SetCaptionHeight(int v) { m_captionHeight = v; }
    virtual int DUAPI GetMinWidth() { return m_minWidth; }
    virtual void DUAPI SetMinWidth(int v) { m_minWidth = v; }
    virtual int DUAPI GetMinHeight() { return m_minHeight; }
    virtual void DUAPI SetMinHeight(int v) { m_minHeight = v; }
    virtual int DUAPI GetMaxWidth() { return m_maxWidth; }
    virtual void DUAPI SetMaxWidth(int v) { m_maxWidth = v; }
    virtual int DUAPI GetMaxHeight() { return m_maxHeight; }
    virtual void DUAPI SetMaxHeight(int v) { m_maxHeight = v; }
    virtual int DUAPI GetPosX() { return m_x; }
    virtual void DUAPI SetPosX(int v) { m_x = v; }
    virtual int DUAPI GetPosY() { return m_y; }
    virtual void DUAPI SetPosY(int v) { m_y = v; }
    virtual int DUAPI GetBorderSize() { return m_borderSize; }
    virtual void DUAPI SetBorderSize(int v) { m_borderSize = v; }
    // The pointer leads into the object's own buffer, so copy the text if it must outlive the
    // window or a change of name.
    virtual LPCWSTR DUAPI GetRgnName() { return m_rgnName; }
    virtual void DUAPI SetRgnName(LPCWSTR name);
    virtual void DUAPI SetCaptionLeft(int v) { m_captionLeft = v; }
    virtual void DUAPI SetCaptionRight(int v) { m_captionRight = v; }
    virtual void DUAPI SetCaptionTop(int v) { m_captionTop = v; }

    void PlaceWindow();
    // Takes screen coordinates, the form in which WM_NCHITTEST delivers the point; client
    // coordinates have to be converted first.
    int HitTest(int screenX, int screenY);
    // The system fills the structure with its defaults before it sends WM_GETMINMAXINFO, so a
    // field left untouched keeps the default limit.
    void GetMinMaxInfo(MINMAXINFO* info);
    void ApplyRegion();
    int IsLayeredWindow() const { return m_layered; }

    // Seam: the work area that placing and limits use.
    typedef void (*WorkAreaProvider)(RECT* area);
    // The provider is a plain function pointer and is set without a window object, so a lambda
    // with captures does not fit.
    static void SetWorkAreaProvider(WorkAreaProvider provider);
    // Where the window would go for a size on a work area; -1 centres on that axis.
    static POINT ComputePlacement(int x, int y, int width, int height, const RECT& workArea);

private:
    int m_captionHeight, m_captionLeft, m_captionRight, m_captionTop;
    int m_minWidth, m_minHeight, m_maxWidth, m_maxHeight;
    int m_x, m_y;
    int m_borderSize;
    wchar_t m_rgnName[128];
    int m_layered;
    int m_lastHit;
};
