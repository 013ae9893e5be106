#include "CatalogueDocument.h"
#include <stdio.h>
#include <string.h>
#include <new>
#include <vector>

namespace {

// Skips to just past the first occurrence of marker; returns length when it is missing.
size_t SkipPast(const char* text, size_t length, size_t from, const char* marker)
{
    size_t markerLength = strlen(marker);
    for (size_t i = from; i + markerLength <= length; ++i) {
        if (memcmp(text + i, marker, markerLength) == 0)
            return i + markerLength;
    }
    return length;
}

BOOL StartsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    size_t prefixLength = strlen(prefix);
    return at + prefixLength <= length && memcmp(text + at, prefix, prefixLength) == 0;
}

BOOL ReadWholeFile(const char* path, std::vector<char>& bytes, DWORD& error, CString& reason)
{
    FILE* file = path != NULL ? fopen(path, "rb") : NULL;
    if (file == NULL) {
        error = ERROR_FILE_NOT_FOUND;
        reason = "the catalogue cannot be opened";
        return FALSE;
    }
    BOOL ok = FALSE;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        error = ERROR_READ_FAULT;
        reason = "the catalogue cannot be read";
    } else if ((unsigned long)size > CATALOGUE_MAX_BYTES) {
        error = ERROR_FILE_TOO_LARGE;
        reason = "the catalogue is larger than any real one";
    } else {
        bytes.assign((size_t)size + 1, '\0');
        if (size > 0 && fread(&bytes[0], 1, (size_t)size, file) != (size_t)size) {
            error = ERROR_READ_FAULT;
            reason = "the catalogue cannot be read";
        } else {
            ok = TRUE;
        }
    }
    fclose(file);
    return ok;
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
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < length; ++j) {
                char c = text[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            BOOL selfClosing = j < length && j > i + 1 && text[j - 1] == '/';
            if (!selfClosing && ++depth > deepest)
                deepest = depth;
            i = j < length ? j + 1 : length;
        }
    }
    return deepest;
}

const char* ElementText(const TiXmlElement* element)
{
    if (element == NULL)
        return "";
    const char* text = element->GetText();
    return text != NULL ? text : "";
}

BOOL LoadCatalogueDocument(const char* path, TiXmlDocument& document, DWORD& error,
                           CString& reason)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes, error, reason))
        return FALSE;
    size_t length = bytes.size() - 1;
    if (MeasureXmlDepth(&bytes[0], length) > CATALOGUE_MAX_DEPTH) {
        error = ERROR_INVALID_DATA;
        reason = "the catalogue nests elements deeper than any catalogue does";
        return FALSE;
    }
    try {
        document.Parse(&bytes[0], NULL, TIXML_DEFAULT_ENCODING);
    } catch (const std::bad_alloc&) {
        document.Clear();
        error = ERROR_NOT_ENOUGH_MEMORY;
        reason = "not enough memory to parse the catalogue";
        return FALSE;
    }
    if (document.Error() || document.RootElement() == NULL) {
        error = ERROR_INVALID_DATA;
        reason.Format("the catalogue is not XML (%s, row %d)", document.ErrorDesc(),
                      document.ErrorRow());
        return FALSE;
    }
    return TRUE;
}
