/*
 * Turns skin attribute text into typed values. The Read functions look an attribute up on an
 * element, while ConvertPropertyValue takes text already in hand and stores it in a field
 * according to a type code. Both routes share the parsers for whole numbers and colours, and
 * malformed text gives a fallback or a partial result instead of an error. Coordinates are also
 * clamped to DU_MAX_COORD on either side of zero.
 */
#include "duAttributes.h"
#include <stdio.h>
#include <stdlib.h>

namespace {

struct StateName {
    const wchar_t* name;
    int bits;
};

const StateName kStateNames[] = {
    {L"normal", DU_STATE_NORMAL},
    {L"over", DU_STATE_OVER},
    {L"press", DU_STATE_PRESS},
    {L"disable", DU_STATE_DISABLE},
    {L"focus", DU_STATE_FOCUS},
    {L"normalall", DU_STATE_NORMALALL},
    {L"checked", DU_STATE_CHECKED},
    {L"checkedover", DU_STATE_CHECKEDOVER},
    {L"checkedpress", DU_STATE_CHECKEDPRESS},
    {L"checkeddisable", DU_STATE_CHECKEDDISABLE},
    {L"checkedfocus", DU_STATE_CHECKEDFOCUS},
    {L"checkedall", DU_STATE_CHECKEDALL},
    {L"all", DU_STATE_ALL},
};

void ParseColorParts(const wchar_t* text, int* r, int* g, int* b)
{
    // Scanning stops at the first mismatch and leaves the remaining parts as they were, so callers
    // must set defaults first: "RGB(10,20" changes only r and g.
    swscanf(text, L"RGB(%d,%d,%d)", r, g, b);
}

// Keeps the low byte of each part, so 256 becomes 0 and -1 becomes 255. Red goes in the lowest
// byte, as COLORREF requires.
COLORREF MakeColor(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

}  // namespace

bool SameText(const wchar_t* a, const wchar_t* b)
{
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

// The field must have room for DU_NAME_CHARS + 1 characters, and text must not be the field
// itself, which is emptied before the copy.
void CopyName(wchar_t* field, const wchar_t* text)
{
    if (!field)
        return;
    field[0] = 0;
    if (text)
        lstrcpynW(field, text, DU_NAME_CHARS + 1);
}

int ParseIntText(const wchar_t* text)
{
    if (!text)
        return 0;
    // Reads as far as the digits go: "12px" gives 12 and "abc" gives 0.
    return static_cast<int>(wcstol(text, nullptr, 10));
}

int ParseStateName(const wchar_t* text)
{
    if (text)
        for (const StateName& s : kStateNames)
            if (SameText(text, s.name))
                return s.bits;
    return DU_STATE_NORMAL;
}

std::wstring GetAttributeText(const TiXmlElement* element, const wchar_t* name)
{
    std::wstring value;
    XmlGetAttribute(element, name, &value);
    return value;
}

int ReadStringAttribute(const TiXmlElement* element, const wchar_t* name, wchar_t* buffer,
                        int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = 0;
    std::wstring value;
    if (!element || !name || !XmlGetAttribute(element, name, &value))
        return 0;
    lstrcpynW(buffer, value.c_str(), capacity);
    // This is the full length even when the copy was cut: 20 characters with a capacity of 8 store
    // 7 and return 20.
    return static_cast<int>(value.size());
}

int ReadIntAttribute(const TiXmlElement* element, const wchar_t* name)
{
    std::wstring value;
    return XmlGetAttribute(element, name, &value) ? ParseIntText(value.c_str()) : 0;
}

int ClampCoord(int value)
{
    return value < -DU_MAX_COORD ? -DU_MAX_COORD : (value > DU_MAX_COORD ? DU_MAX_COORD : value);
}

int ReadCoordAttribute(const TiXmlElement* element, const wchar_t* name)
{
    return ClampCoord(ReadIntAttribute(element, name));
}

COLORREF ReadColorAttribute(const TiXmlElement* element, const wchar_t* name)
{
    int r = 255, g = 255, b = 255;
    std::wstring value;
    if (XmlGetAttribute(element, name, &value))
        ParseColorParts(value.c_str(), &r, &g, &b);
    return MakeColor(r, g, b);
}

// Leaves the flag alone when the attribute is absent or says anything else, so the caller's
// default survives.
void ReadBoolAttribute(const TiXmlElement* element, const wchar_t* name, int* flag)
{
    std::wstring value;
    if (!flag || !XmlGetAttribute(element, name, &value))
        return;
    if (SameText(value.c_str(), L"true"))
        *flag = 1;
    else if (SameText(value.c_str(), L"false"))
        *flag = 0;
}

int ReadStateAttribute(const TiXmlElement* element, const wchar_t* name)
{
    std::wstring value;
    if (!XmlGetAttribute(element, name, &value))
        return DU_STATE_NORMAL;
    return ParseStateName(value.c_str());
}

// Fills both coordinates but returns only x: "(10,20)" returns 10. A part that cannot be read
// stays 0.
int ReadPointAttribute(const TiXmlElement* element, const wchar_t* name, int out[2])
{
    if (!out)
        return 0;
    out[0] = out[1] = 0;
    std::wstring value;
    if (XmlGetAttribute(element, name, &value))
        swscanf(value.c_str(), L"(%d,%d)", &out[0], &out[1]);
    out[0] = ClampCoord(out[0]);
    out[1] = ClampCoord(out[1]);
    return out[0];
}

bool IsDeclarableProperty(int type)
{
    return (type >= 1 && type <= 6) || type == 8 || type == 9 || (type >= 16 && type <= 21);
}

// The field must really have the type that the code names, since it is written through a cast.
// Empty text is refused and leaves the field as it was. Unlike in ReadBoolAttribute, "true" and
// "false" must match in case.
bool ConvertPropertyValue(int type, const wchar_t* text, void* field, int capacity)
{
    if (!text || !*text || !field || !IsDeclarableProperty(type))
        return false;
    switch (type) {
    case DU_PROPERTY_LONG:
        *static_cast<int*>(field) = ParseIntText(text);
        return true;
    case DU_PROPERTY_FLOAT:
        *static_cast<float*>(field) = static_cast<float>(wcstod(text, nullptr));
        return true;
    case DU_PROPERTY_DOUBLE:
        *static_cast<double*>(field) = wcstod(text, nullptr);
        return true;
    case DU_PROPERTY_COLOR: {
        int r = 0, g = 0, b = 0;
        ParseColorParts(text, &r, &g, &b);
        *static_cast<COLORREF*>(field) = MakeColor(r, g, b);
        return true;
    }
    case DU_PROPERTY_BOOL:
        if (!wcscmp(text, L"true"))
            *static_cast<int*>(field) = 1;
        else if (!wcscmp(text, L"false"))
            *static_cast<int*>(field) = 0;
        else
            return false;
        return true;
    default:  // every text-like code
        if (capacity <= 0)
            return false;
        lstrcpynW(static_cast<wchar_t*>(field), text, capacity);
        return true;
    }
}
