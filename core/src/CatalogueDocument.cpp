/*
 * Turns an XML file into a DOM and translates each load verdict into a Win32 error code with a
 * reason text. The size and depth limits go to LoadXmlFileWithin, and its verdict is looked up in
 * a table of known failures. ElementText then gives readers of the DOM a string that is never
 * null.
 */
#include "CatalogueDocument.h"

namespace {

struct Failure {
    XmlVerdict verdict;
    DWORD error;
    const char* reason;
};

const Failure kFailures[] = {
    {XML_MISSING, ERROR_FILE_NOT_FOUND, "the catalogue cannot be opened"},
    {XML_UNREADABLE, ERROR_READ_FAULT, "the catalogue cannot be read"},
    {XML_TOO_LARGE, ERROR_FILE_TOO_LARGE, "the catalogue is larger than any real one"},
    {XML_TOO_DEEP, ERROR_INVALID_DATA, "the catalogue nests elements deeper than any catalogue does"},
    {XML_NO_MEMORY, ERROR_NOT_ENOUGH_MEMORY, "not enough memory to parse the catalogue"},
};

}  // namespace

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
    const XmlLimits limits = {CATALOGUE_MAX_BYTES, CATALOGUE_MAX_DEPTH};
    XmlVerdict verdict = LoadXmlFileWithin(document, path, limits);
    for (const Failure& f : kFailures) {
        if (f.verdict == verdict) {
            error = f.error;
            reason = f.reason;
            return FALSE;
        }
    }
    // A verdict without a table row lands here, and so does a load that leaves no root element, so
    // TRUE guarantees the caller a non-null RootElement().
    if (verdict != XML_OK || document.RootElement() == NULL) {
        error = ERROR_INVALID_DATA;
        reason.Format("the catalogue is not XML (%s, row %d)", document.ErrorDesc(),
                      document.ErrorRow());
        return FALSE;
    }
    return TRUE;
}
