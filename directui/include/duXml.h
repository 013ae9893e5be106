// Thin wide-character layer over TinyXML, which is 8-bit: texts go in as UTF-8 and come back
// as UTF-16. Attribute names are matched without regard to case; element names as asked.
#pragma once
#include <windows.h>
#include <string>
#include <tinyxml.h>

std::string WideToUtf8(const wchar_t* text, int length = -1);
std::wstring Utf8ToWide(const char* text);

class duXmlDocument {
public:
    // Parses UTF-16 text (without its byte-order mark). Answers false when nothing parsed.
    bool ParseWide(const wchar_t* text);
    TiXmlElement* RootElement() { return m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

const TiXmlAttribute* XmlFindAttribute(const TiXmlElement* element, const wchar_t* name);
// True when the attribute exists; its text then goes to *value.
bool XmlGetAttribute(const TiXmlElement* element, const wchar_t* name, std::wstring* value);
std::wstring XmlTag(const TiXmlElement* element);
bool XmlTagIs(const TiXmlElement* element, const wchar_t* name, bool ignoreCase);
// First child element, or the next sibling element, of that exact name (any name for null).
TiXmlElement* XmlFirstChild(const TiXmlElement* element, const wchar_t* name = nullptr);
TiXmlElement* XmlNextSibling(const TiXmlElement* element, const wchar_t* name = nullptr);
