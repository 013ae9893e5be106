/*
 * Keeps one font description, read from XML, together with the GDI font built from it. LoadFromXml
 * fills the fields and ends in MakeFont, which deletes the owned handle before creating the next,
 * so an HFONT handed out earlier is dead after a rebuild or after Destroy.
 */
#include "duFont.h"
#include "duAttributes.h"

duFont::duFont()
    : m_height(12), m_weight(400), m_italic(0), m_underline(0), m_strikeOut(0), m_font(nullptr)
{
    m_face[0] = 0;
}

void DUAPI duFont::Destroy()
{
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    delete this;
}

void DUAPI duFont::SetFontFace(LPCWSTR face) { CopyName(m_face, face); }

int DUAPI duFont::LoadFromXml(TiXmlElement* element)
{
    if (!element)
        return 0;
    m_height = ReadIntAttribute(element, L"height");
    m_weight = ReadIntAttribute(element, L"weight");
    ReadBoolAttribute(element, L"italic", &m_italic);
    ReadBoolAttribute(element, L"underline", &m_underline);
    ReadBoolAttribute(element, L"strikeout", &m_strikeOut);
    ReadStringAttribute(element, L"fontface", m_face, 128);
    MakeFont();
    return 1;
}

HFONT DUAPI duFont::MakeFont()
{
    if (m_font)
        DeleteObject(m_font);
    // A negative height makes GDI match the character height instead of the cell height, so 12
    // asks for a 12-unit em without internal leading.
    m_font = CreateFontW(-m_height, 0, 0, 0, m_weight, m_italic, m_underline, m_strikeOut,
                         GB2312_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                         DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, m_face);
    return m_font;
}
