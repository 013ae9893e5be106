/*
 * Refuses XML that is too large or too deeply nested and hands the rest to TinyXML. Both entry
 * points clear the document, check the text, then meet in ParseChecked, which needs a
 * zero-terminated text and turns the parser's outcome into a verdict. The depth check is one
 * forward scan with a counter and no stack, so its memory use does not grow with nesting.
 */
#include "xml/XmlLimits.h"

#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

namespace {

// Skips to just past the first occurrence of marker; returns length when it is missing.
size_t SkipPast(const char* text, size_t length, size_t from, const char* marker)
{
    size_t markerLength = strlen(marker);
    // The bound keeps memcmp inside the text, which need not end in a zero. Returning length for a
    // missing marker ends the caller's scan.
    for (size_t i = from; i + markerLength <= length; ++i) {
        if (memcmp(text + i, marker, markerLength) == 0)
            return i + markerLength;
    }
    return length;
}

bool StartsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    size_t prefixLength = strlen(prefix);
    return at + prefixLength <= length && memcmp(text + at, prefix, prefixLength) == 0;
}

// Finds the ">" that ends a start tag, outside quoted attribute values.
size_t StartTagEnd(const char* text, size_t length, size_t from)
{
    char quote = 0;
    for (size_t j = from; j < length; ++j) {
        char c = text[j];
        if (quote != 0) {
            // Only the quote that opened the value closes it: in y="it's>" the apostrophe is plain
            // text and the ">" does not end the tag.
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j;
        }
    }
    return length;
}

// TinyXML's file loading turns CR LF and lone CR into LF before it parses; so does ours.
void NormaliseNewlines(std::vector<char>& text)
{
    // Needs a zero-terminated text. Working in place is possible because q never passes p: each
    // step writes one character and reads one or two. "a\r\nb\rc" shrinks from 6 characters to 5;
    // the vector keeps its size.
    const char* p = &text[0];
    char* q = &text[0];
    while (*p) {
        if (*p == '\r') {
            *q++ = '\n';
            if (*++p == '\n')
                ++p;
        } else {
            *q++ = *p++;
        }
    }
    *q = 0;
}

XmlVerdict ParseChecked(TiXmlDocument& document, const char* text, TiXmlEncoding encoding)
{
    try {
        document.Parse(text, NULL, encoding);
    } catch (const std::bad_alloc&) {
        document.Clear();
        return XML_NO_MEMORY;
    }
    return document.Error() ? XML_NOT_XML : XML_OK;
}

}  // namespace

int MeasureXmlDepth(const char* text, size_t length)
{
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The order of these tests matters: comments and CDATA sections also begin with "<!", and
        // in that branch a ">" inside them would end the skip early and the rest would be counted
        // as tags.
        if (StartsWith(text, length, i, "<!--")) {
            i = SkipPast(text, length, i + 4, "-->");
        } else if (StartsWith(text, length, i, "<![CDATA[")) {
            i = SkipPast(text, length, i + 9, "]]>");
        } else if (StartsWith(text, length, i, "<!") || StartsWith(text, length, i, "<?")) {
            // The parser ends these at the first ">": skipping further could hide start tags.
            i = SkipPast(text, length, i + 2, ">");
        } else if (StartsWith(text, length, i, "</")) {
            if (depth > 0)
                --depth;
            i = SkipPast(text, length, i + 2, ">");
        } else {
            size_t j = StartTagEnd(text, length, i + 1);
            // For "<a/>" at i = 0, j is 3 and text[2] is the slash, so no level opens. A start tag
            // cut off by the end of the text has j == length and counts as a level.
            bool selfClosing = j < length && j > i + 1 && text[j - 1] == '/';
            if (!selfClosing && ++depth > deepest)
                deepest = depth;
            i = j < length ? j + 1 : length;
        }
    }
    return deepest;
}

XmlVerdict CheckXmlText(const char* text, size_t length, const XmlLimits& limits)
{
    // A text of exactly maxBytes passes. An oversized one is spared the full scan below.
    if (length > limits.maxBytes)
        return XML_TOO_LARGE;
    if (MeasureXmlDepth(text, length) > limits.maxDepth)
        return XML_TOO_DEEP;
    return XML_OK;
}

XmlVerdict ParseXmlWithin(TiXmlDocument& document, const char* text, size_t length,
                          const XmlLimits& limits, TiXmlEncoding encoding)
{
    // Clearing comes before the first return, so a refused text leaves none of the document's
    // earlier content behind.
    document.Clear();
    if (!text)
        return XML_MISSING;
    XmlVerdict verdict = CheckXmlText(text, length, limits);
    if (verdict != XML_OK)
        return verdict;
    // The parser reads up to the first zero; a text that has none is copied to give it one.
    if (memchr(text, 0, length) != NULL)
        return ParseChecked(document, text, encoding);
    try {
        std::vector<char> copy(text, text + length);
        copy.push_back(0);
        return ParseChecked(document, &copy[0], encoding);
    } catch (const std::bad_alloc&) {
        return XML_NO_MEMORY;
    }
}

XmlVerdict LoadXmlFileWithin(TiXmlDocument& document, const char* path, const XmlLimits& limits,
                             TiXmlEncoding encoding)
{
    document.Clear();
    FILE* file = path ? fopen(path, "rb") : NULL;
    if (!file)
        return XML_MISSING;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    XmlVerdict verdict = XML_OK;
    std::vector<char> bytes;
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        verdict = XML_UNREADABLE;
    } else if ((unsigned long)size > limits.maxBytes) {
        verdict = XML_TOO_LARGE;
    } else {
        try {
            // The extra zero byte terminates the text for the parser, and gives even an empty file
            // a first element to point at.
            bytes.assign((size_t)size + 1, 0);
        } catch (const std::bad_alloc&) {
            verdict = XML_NO_MEMORY;
        }
        if (verdict == XML_OK && size > 0 && fread(&bytes[0], 1, (size_t)size, file) != (size_t)size)
            verdict = XML_UNREADABLE;
    }
    fclose(file);
    if (verdict == XML_OK)
        verdict = CheckXmlText(&bytes[0], bytes.size() - 1, limits);
    if (verdict != XML_OK)
        return verdict;
    // TinyXML's LoadFile also keeps the file name as the document's value.
    document.SetValue(path);
    NormaliseNewlines(bytes);
    return ParseChecked(document, &bytes[0], encoding);
}
