/*
 * Bridges the UTF-16 strings of the skin code and the UTF-8 text held by TinyXML. Names are
 * converted to UTF-8 once per call and compared in that form, while values are converted back on
 * the way out. The search functions accept a null element and return null, false or an empty
 * string, so lookups can be chained without a test at each step. Returned elements and attributes
 * remain owned by their document.
 */
#include "duXml.h"
#include <xml/XmlLimits.h>

std::string WideToUtf8(const wchar_t* text, int length)
{
    if (!text)
        return std::string();
    // A negative length means the text is null-terminated and gets measured. An explicit length
    // leaves the terminator out of the byte count: two ASCII letters and one Chinese character
    // give 1 + 1 + 3 = 5 bytes.
    if (length < 0)
        length = lstrlenW(text);
    if (length == 0)
        return std::string();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::wstring Utf8ToWide(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    int chars = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(chars, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], chars);
    // Passing -1 makes the count include the terminator, so it is trimmed here: "ab" reports 3 and
    // ends as 2 characters.
    out.resize(chars - 1);
    return out;
}

bool duXmlDocument::ParseWide(const wchar_t* text)
{
    // A skin nests a few dozen levels at most; the controls are made by recursion too.
    static const XmlLimits kSkinLimits = {8 * 1024 * 1024, 128};
    // A text over the limits leaves the document empty; a damaged one keeps what parsed, as
    // the parser leaves it.
    std::string utf8 = WideToUtf8(text);
    // The size passed includes the terminator, so "<a/>" counts as 5.
    ParseXmlWithin(m_document, utf8.c_str(), utf8.size() + 1, kSkinLimits, TIXML_ENCODING_UTF8);
    return m_document.RootElement() != nullptr;
}

namespace {

// Attribute names and keywords of the skin are ASCII, so folding a to z is enough and stays
// independent of the user's locale.
bool EqualsAsciiNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        // Testing for a difference before the end stops at the shorter string's terminator, so
        // "name" and "names" differ at the fifth character and neither is read past its end.
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

bool NameMatches(const TiXmlElement* element, const std::string& name, bool any)
{
    // With any set, the name is ignored; callers set it when they were given a null name.
    return any || element->ValueStr() == name;
}

}  // namespace

const TiXmlAttribute* XmlFindAttribute(const TiXmlElement* element, const wchar_t* name)
{
    if (!element || !name)
        return nullptr;
    std::string key = WideToUtf8(name);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (EqualsAsciiNoCase(a->Name(), key.c_str()))
            return a;
    return nullptr;
}

// Leaves value untouched when the attribute is absent, so a caller can preset a default. A null
// value just tests for presence.
bool XmlGetAttribute(const TiXmlElement* element, const wchar_t* name, std::wstring* value)
{
    const TiXmlAttribute* a = XmlFindAttribute(element, name);
    if (!a)
        return false;
    if (value)
        *value = Utf8ToWide(a->Value());
    return true;
}

std::wstring XmlTag(const TiXmlElement* element)
{
    return element ? Utf8ToWide(element->Value()) : std::wstring();
}

bool XmlTagIs(const TiXmlElement* element, const wchar_t* name, bool ignoreCase)
{
    if (!element || !name)
        return false;
    std::string key = WideToUtf8(name);
    return ignoreCase ? EqualsAsciiNoCase(element->Value(), key.c_str())
                      : element->ValueStr() == key;
}

// Looks at direct children only and compares tags with case, unlike attribute names. A null name
// accepts the first child element.
TiXmlElement* XmlFirstChild(const TiXmlElement* element, const wchar_t* name)
{
    if (!element)
        return nullptr;
    std::string key = name ? WideToUtf8(name) : std::string();
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        if (NameMatches(c, key, !name))
            return const_cast<TiXmlElement*>(c);
    return nullptr;
}

// Starts after the given element, so passing each result back in walks the remaining matches in
// document order.
TiXmlElement* XmlNextSibling(const TiXmlElement* element, const wchar_t* name)
{
    if (!element)
        return nullptr;
    std::string key = name ? WideToUtf8(name) : std::string();
    for (const TiXmlElement* c = element->NextSiblingElement(); c; c = c->NextSiblingElement())
        if (NameMatches(c, key, !name))
            return const_cast<TiXmlElement*>(c);
    return nullptr;
}
