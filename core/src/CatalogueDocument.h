// Loading "DriverDiskConfig.xml" into a DOM, refusing files that would exhaust memory or the
// parser's stack before the parser sees them.
#pragma once
#include <afx.h>
#include <tinyxml.h>
#include <xml/XmlLimits.h>

#define CATALOGUE_MAX_BYTES (32u * 1024u * 1024u)  // a catalogue of 5,000 entries is about 4 MB
#define CATALOGUE_MAX_DEPTH 64                    // a catalogue needs five levels

// Loads and parses the file. FALSE with a Win32 error code (ERROR_FILE_NOT_FOUND,
// ERROR_FILE_TOO_LARGE, ERROR_INVALID_DATA, ERROR_NOT_ENOUGH_MEMORY) and a reason text.
BOOL LoadCatalogueDocument(const char* path, TiXmlDocument& document, DWORD& error,
                           CString& reason);

// An element's text: the value of its first child node when that node is text, else empty.
const char* ElementText(const TiXmlElement* element);
