// Readers of attribute values in the skin description's syntaxes.
#pragma once
#include "duXml.h"

// Control and style state bits.
enum {
    DU_STATE_NORMAL = 0x1,
    DU_STATE_OVER = 0x2,
    DU_STATE_PRESS = 0x4,
    DU_STATE_FOCUS = 0x8,
    DU_STATE_DISABLE = 0x10,
    DU_STATE_NORMALALL = 0x1F,
    DU_STATE_CHECKED = 0x100,
    DU_STATE_CHECKEDOVER = 0x400,
    DU_STATE_CHECKEDPRESS = 0x800,
    DU_STATE_CHECKEDFOCUS = 0x1000,
    DU_STATE_CHECKEDDISABLE = 0x2000,
    DU_STATE_CHECKEDALL = 0x3D00,
    DU_STATE_ALL = 0x3D1F,
};

// Type codes of declared control attributes.
enum {
    DU_PROPERTY_LONG = 1,
    DU_PROPERTY_FLOAT = 2,
    DU_PROPERTY_DOUBLE = 3,
    DU_PROPERTY_COLOR = 4,
    DU_PROPERTY_STRING = 5,
    DU_PROPERTY_BOOL = 6,
    DU_PROPERTY_STYLEGROUP = 16,
    DU_PROPERTY_IMAGE = 18,
    DU_PROPERTY_FONT = 19,
    DU_PROPERTY_RGN = 20,
};

// Names of DirectUI objects hold at most this many characters.
const int DU_NAME_CHARS = 127;

// Names, tags and keywords of a skin compare without regard to case.
bool SameText(const wchar_t* a, const wchar_t* b);

// Copies at most DU_NAME_CHARS characters into a 128-character field; null empties it.
void CopyName(wchar_t* field, const wchar_t* text);

int ReadStringAttribute(const TiXmlElement* element, const wchar_t* name, wchar_t* buffer,
                        int capacity);
int ReadIntAttribute(const TiXmlElement* element, const wchar_t* name);
// Positions and sizes read from a skin are held to what a screen can show, so that layout and
// drawing arithmetic stays far from overflow and a hostile size cannot make painting endless.
const int DU_MAX_COORD = 32767;
int ClampCoord(int value);
int ReadCoordAttribute(const TiXmlElement* element, const wchar_t* name);
COLORREF ReadColorAttribute(const TiXmlElement* element, const wchar_t* name);
void ReadBoolAttribute(const TiXmlElement* element, const wchar_t* name, int* flag);
int ReadStateAttribute(const TiXmlElement* element, const wchar_t* name);
int ReadPointAttribute(const TiXmlElement* element, const wchar_t* name, int out[2]);  // held as above
std::wstring GetAttributeText(const TiXmlElement* element, const wchar_t* name);

// Value conversions shared by the readers above.
int ParseIntText(const wchar_t* text);
int ParseStateName(const wchar_t* text);

// Converts a declared attribute's text by its type code into the field. Answers false for a
// code that cannot be declared or a text that leaves the field untouched.
bool ConvertPropertyValue(int type, const wchar_t* text, void* field, int capacity);
bool IsDeclarableProperty(int type);
