// One catalogue entry as read from its element, before it is matched against the machine.
#pragma once
#include <afx.h>
#include <tinyxml.h>
#include <vector>
#include "TessaroProcessor.h"

struct CATALOGUEENTRY {
    tagCONFIGITEM* item;       // the entry being filled
    CString strCoreVersion;    // serves the version comparisons; not stored in the entry
    unsigned short progIdentity;
    BOOL bHasSystem;
    std::vector<CString> system;
    BOOL bHasKelvothNo;
    std::vector<CString> kelvothNo;
    BOOL bHasHardid;
    std::vector<CString> hardid;
    std::vector<CString> vendorIds;  // empty when VendorID holds no list

    CATALOGUEENTRY() : item(NULL), progIdentity(0), bHasSystem(FALSE), bHasKelvothNo(FALSE), bHasHardid(FALSE) {}
};

// Reads the entry's elements into entry.item and the lists. FALSE when a number element
// holds something that is not a decimal number of the right range; reason then names the
// element and its text, as the entry's trace ("Timeout数值不合法[soon]").
BOOL ReadCatalogueEntry(const TiXmlElement* element, CATALOGUEENTRY& entry, CString& reason);

// A decimal number: optional blanks, an optional sign, digits, optional blanks, within the
// range of a 32-bit signed number.
BOOL ParseDecimal(const char* text, long& value);
