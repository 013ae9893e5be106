// The checks every reader of outside XML makes before TinyXML sees the text. TinyXML recurses
// once per element level while it parses and again while it frees the document, so a file of
// nothing but start tags exhausts the stack; and a file far larger than any real one exhausts
// memory. Both are caught here, cheaply, without parsing.
#pragma once
#include <stddef.h>
#include <tinyxml.h>

struct XmlLimits {
    size_t maxBytes;
    int maxDepth;
};

enum XmlVerdict {
    XML_OK = 0,
    XML_MISSING,     // the file cannot be opened
    XML_UNREADABLE,  // the file cannot be read
    XML_TOO_LARGE,
    XML_TOO_DEEP,
    XML_NO_MEMORY,   // memory ran out while parsing
    XML_NOT_XML,     // the parser reports an error; the document says which
};

// The element nesting depth of an XML text, counted without parsing it: start tags that are
// not self-closing open a level, end tags close one. Comments, CDATA sections, processing
// instructions and declarations are skipped, never further than the parser skips them, so the
// count is never below the depth the parser would recurse to.
int MeasureXmlDepth(const char* text, size_t length);

// Size first, then depth: XML_OK, XML_TOO_LARGE or XML_TOO_DEEP.
XmlVerdict CheckXmlText(const char* text, size_t length, const XmlLimits& limits);

// What TiXmlDocument::LoadFile does (the same newline handling and encodings), after the
// checks above; a file larger than the limit is refused before it is read.
XmlVerdict LoadXmlFileWithin(TiXmlDocument& document, const char* path, const XmlLimits& limits,
                             TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// Parses text already in memory after the checks.
XmlVerdict ParseXmlWithin(TiXmlDocument& document, const char* text, size_t length,
                          const XmlLimits& limits, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
