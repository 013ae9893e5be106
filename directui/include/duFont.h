/*
 * Holds the description of a font (height, weight, style flags and face) next to a GDI font
 * handle. The setters for height, weight and the style flags only store their value, so a handle
 * already in m_font does not follow them. Complete the description first, from XML or through the
 * setters, and then call MakeFont.
 */
#pragma once
#include "duResBase.h"

class duFont : public duResBase {
public:
    duFont();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duFont"; }
    int DUAPI GetResType() override { return DU_RES_FONT; }
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual int DUAPI GetHeight() { return m_height; }
    virtual void DUAPI SetHeight(int height) { m_height = height; }
    virtual int DUAPI GetWeight() { return m_weight; }
    virtual void DUAPI SetWeight(int weight) { m_weight = weight; }
    virtual int DUAPI GetItalic() { return m_italic; }
    virtual void DUAPI SetItalic(int on) { m_italic = on; }
    virtual int DUAPI GetUnderline() { return m_underline; }
    virtual void DUAPI SetUnderline(int on) { m_underline = on; }
    virtual int DUAPI GetStrikeOut() { return m_strikeOut; }
    virtual void DUAPI SetStrikeOut(int on) { m_strikeOut = on; }
    virtual LPCWSTR DUAPI GetFontFace() { return m_face; }
    virtual void DUAPI SetFontFace(LPCWSTR face);
    virtual HFONT DUAPI GetHFont() { return m_font; }
    virtual void DUAPI SetHFont(HFONT font) { m_font = font; }
    virtual HFONT DUAPI MakeFont();

private:
    int m_height;
    int m_weight;
    int m_italic;
    int m_underline;
    int m_strikeOut;
    /* Wider than GDI needs: a LOGFONT face name holds at most 31 characters. */
    wchar_t m_face[128];
    HFONT m_font;
};
