/*
 * Fills one CATALOGUEENTRY from the child elements of a catalogue element. Each child name is
 * mapped to a Field index, which selects how its content is stored: as converted text, as a
 * checked number or as a list of items. A bad number does not stop the reading: the remaining
 * fields are still filled, while the first fault stays in reason and makes the result FALSE. The
 * caller must point entry.item at an item beforehand.
 */
#include "CatalogueEntry.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "CatalogueDocument.h"
#include "TextCodec.h"

namespace {

enum Field {
    F_ID, F_NAME, F_MAINFILE, F_DESC, F_COMMANDLINE, F_VERSION, F_SIZE, F_PART, F_GUID,
    F_LEADFILE, F_VENDORID, F_PACKAGESIZE, F_DEVICEBUS, F_COREVERSION, F_TIMEOUT,
    F_CHANGEFOLDER, F_RESTARTCOUNT, F_ISNORMAL, F_PROGIDENTITY, F_SYSTEM, F_KELVOTHNO, F_HARDID,
    F_COUNT
};

// Same order as Field, because FieldOf returns the array index as the Field value; a name inserted
// in only one of the two would send later elements to the wrong member. The comparison is
// case-sensitive.
const char* const kFieldNames[F_COUNT] = {
    "Id", "Name", "MainFile", "Desc", "CommandLine", "Version", "Size", "Part", "GUID",
    "LeadFile", "VendorID", "PackageSize", "DeviceBus", "CoreVersion", "Timeout",
    "ChangeFolder", "RestartCount", "IsNormal", "ProgIdentity", "System", "KelvothNo", "Hardid",
};

int FieldOf(const char* name)
{
    for (int i = 0; i < F_COUNT; ++i) {
        if (strcmp(name, kFieldNames[i]) == 0)
            return i;
    }
    return -1;
}

CString TextOf(const TiXmlElement* element)
{
    return Utf8ToAnsi(ElementText(element));
}

// The items of a list element; FALSE (absent) when it has no child elements.
BOOL ReadList(const TiXmlElement* element, std::vector<CString>& items)
{
    items.clear();
    for (const TiXmlElement* child = element->FirstChildElement(); child != NULL;
         child = child->NextSiblingElement())
        items.push_back(TextOf(child));
    return !items.empty();
}

// The trace of an entry whose number element cannot be read: the first such element.
void NumberFault(const TiXmlElement* element, CString& reason)
{
    // Later faults are dropped, so if Timeout and then RestartCount are both bad, the trace names
    // Timeout.
    if (reason.IsEmpty())
        reason.Format("%s数值不合法[%s]", element->Value(), (const char*)TextOf(element));
}

// Writes value only after a successful parse; on empty or bad text it keeps what it held before.
BOOL ReadNumber(const TiXmlElement* element, int& value, CString& reason)
{
    const char* text = ElementText(element);
    if (*text == '\0')
        return TRUE;  // an empty number element leaves the field 0
    long number = 0;
    if (!ParseDecimal(text, number)) {
        NumberFault(element, reason);
        return FALSE;
    }
    value = (int)number;
    return TRUE;
}

}  // namespace

BOOL ParseDecimal(const char* text, long& value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    // At least one digit must follow the optional sign, so "-" and "+-5" are refused here; strtol
    // alone would return 0 for them.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (*digits < '0' || *digits > '9')
        return FALSE;
    char* end = NULL;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. With the 32-bit long of Windows, "2147483648" is refused.
    errno = 0;
    long number = strtol(p, &end, 10);
    if (errno == ERANGE)
        return FALSE;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // Only blanks may follow the digits: "30 " gives 30, while "30s" and "3 0" are refused.
    if (*end != '\0')
        return FALSE;
    value = number;
    return TRUE;
}

BOOL ReadCatalogueEntry(const TiXmlElement* element, CATALOGUEENTRY& entry, CString& reason)
{
    reason.Empty();
    tagCONFIGITEM& item = *entry.item;
    bool seen[F_COUNT] = {false};
    for (const TiXmlElement* child = element->FirstChildElement(); child != NULL;
         child = child->NextSiblingElement()) {
        int field = FieldOf(child->Value());
        if (field < 0 || seen[field])
            continue;  // unknown elements, and repeats of a known one, are ignored
        seen[field] = true;
        int number = 0;
        switch (field) {
        case F_ID: item.Id = TextOf(child); break;
        case F_NAME: item.Name = TextOf(child); break;
        case F_MAINFILE: item.MainFile = TextOf(child); break;
        case F_DESC: item.Desc = TextOf(child); break;
        case F_COMMANDLINE: item.CommandLine = TextOf(child); break;
        case F_VERSION: item.Version = TextOf(child); break;
        case F_SIZE: item.Size = TextOf(child); break;
        case F_PART: item.Part = TextOf(child); break;
        case F_GUID: item.GUID = TextOf(child); break;
        case F_LEADFILE: item.LeadFile = TextOf(child); break;
        case F_PACKAGESIZE: item.PackageSize = TextOf(child); break;
        case F_DEVICEBUS: item.DeviceBus = TextOf(child); break;
        case F_COREVERSION: entry.strCoreVersion = TextOf(child); break;
        // VendorID can be plain text or a list. When its first child is an element, the text comes
        // out empty and vendorIds carries the values. The result of ReadList is not needed, as an
        // empty vector already says that there is no list.
        case F_VENDORID:
            item.VendorID = TextOf(child);
            ReadList(child, entry.vendorIds);
            break;
        case F_SYSTEM: entry.bHasSystem = ReadList(child, entry.system); break;
        case F_KELVOTHNO: entry.bHasKelvothNo = ReadList(child, entry.kelvothNo); break;
        case F_HARDID: entry.bHasHardid = ReadList(child, entry.hardid); break;
        case F_TIMEOUT:
            // "-5" parses as a number but is no valid timeout, so it gets the same trace as
            // unreadable text.
            if (ReadNumber(child, item.Timeout, reason) && item.Timeout < 0)
                NumberFault(child, reason);
            break;
        case F_CHANGEFOLDER: ReadNumber(child, item.ChangeFolder, reason); break;
        case F_RESTARTCOUNT: ReadNumber(child, item.RestartCount, reason); break;
        case F_ISNORMAL: ReadNumber(child, item.IsNormal, reason); break;
        case F_PROGIDENTITY:
            if (ReadNumber(child, number, reason))
                entry.progIdentity = (unsigned short)number;
            break;
        }
    }
    // The list shows the Part text in place of the description.
    item.Desc = item.Part;
    item.State = CONFIGITEM_STATE_INSTALL;
    return reason.IsEmpty();
}
