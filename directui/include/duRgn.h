// Window region resource: rounded rectangles or the shape of a style group's picture.
#pragma once
#include "duResBase.h"

class duRgn : public duResBase {
public:
    duRgn();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duRgn"; }
    int DUAPI GetResType() override { return DU_RES_RGN; }
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual LPCWSTR DUAPI GetType() { return m_type; }
    virtual void DUAPI SetType(LPCWSTR type);
    virtual int DUAPI GetRoundX() { return m_roundX; }
    virtual void DUAPI SetRoundX(int x) { m_roundX = x; }
    virtual int DUAPI GetRoundY() { return m_roundY; }
    virtual void DUAPI SetRoundY(int y) { m_roundY = y; }
    virtual LPCWSTR DUAPI GetStyle() { return m_style; }
    virtual void DUAPI SetStyle(LPCWSTR style);
    virtual HRGN DUAPI CreateRegion(int width, int height);

private:
    HRGN CreateRoundRegion(int width, int height, bool squareBottom);
    HRGN CreateStyleRegion(int width, int height);

    wchar_t m_type[128];
    int m_roundX;
    int m_roundY;
    wchar_t m_style[128];
    HRGN m_pictureRegion;
    int m_pictureWidth;
    int m_pictureHeight;
};

// Moves region edges as a banded stretch does: an edge inside the middle band scales, an edge
// in the far band keeps its distance from the far side. Exposed for tests.
int StretchRegionEdge(int edge, int nearBand, int farBand, int pictureSize, int targetSize);
