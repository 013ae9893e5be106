/*
 * Loads a catalogue and sorts its entries into two lists of items to install on this machine. Load
 * first collects the reduced hardware identifiers, then parses the XML, checks the catalogue
 * number and reads the Driver and Software containers in that order. An entry is kept when its
 * system, reader and hardware conditions all hold, and its RestartCount picks the list.
 */
#include "DiskConfigReader.h"
#include <tinyxml.h>
#include <xml/XmlLimits.h>
#include <stdlib.h>
#include <memory>
#include "OSName.h"
#include "OfflineText.h"
#include "PlainName.h"

namespace {

// The driver manager's bounds for the same catalogue: a real one is a few megabytes, five
// levels deep.
const XmlLimits kCatalogueLimits = {32u * 1024u * 1024u, 64};

// Gives the text converted from UTF-8, or an empty string when the element is absent or its first
// child is not text.
CString TextOf(const TiXmlElement* element)
{
    if (!element)
        return CString();
    const TiXmlNode* first = element->FirstChild();
    if (!first || !first->ToText())
        return CString();
    return Utf8ToAnsi(first->Value());
}

CString ChildText(const TiXmlElement* entry, const char* name)
{
    return TextOf(entry->FirstChildElement(name));
}

// An absent or empty element leaves the value as the caller set it; text that is not a number
// becomes 0 through atoi.
void ReadNumber(const TiXmlElement* entry, const char* name, int* value)
{
    CString text = ChildText(entry, name);
    if (!text.IsEmpty())
        *value = atoi(text);
}

// Returns FALSE when the list is absent (no element, or an element without child elements).
BOOL ReadList(const TiXmlElement* entry, const char* name, CDiskConfigReader::TextList* list)
{
    const TiXmlElement* element = entry->FirstChildElement(name);
    if (!element || !element->FirstChildElement())
        return FALSE;
    // Child names are not looked at, and an empty child stays in the list as an empty string,
    // which matters for Hardid.
    for (const TiXmlElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement())
        list->push_back(TextOf(item));
    return TRUE;
}

// The catalogue number names the package folder beside the program: it must be one plain folder
// name. A closing "/", as the download address writes it, is not part of the name.
BOOL IsPlainDiskNum(const CString& diskNum)
{
    // One slash is cut from a local copy: "12/" is checked as "12", while the stored number keeps
    // its slash.
    CString folder = diskNum.Right(1) == "/" ? diskNum.Left(diskNum.GetLength() - 1) : diskNum;
    return IsPlainFileName(folder);
}

}  // namespace

// A device source passed in must stay valid during Load, which queries it; null selects the
// built-in SetupAPI source.
CDiskConfigReader::CDiskConfigReader(IDeviceSource* devices, const char* osName)
    : m_devices(devices ? devices : &m_setupApi), m_strOSName(osName ? osName : GetOSName())
{
}

CDiskConfigReader::~CDiskConfigReader()
{
    // The entries outlive the reader: the dialog's rows are made from them.
}

BOOL CDiskConfigReader::Load(LPCTSTR catalogPath, LPCTSTR readerText)
{
    m_strReader = readerText ? readerText : "";
    // Must come before the containers are read, because EntryApplies compares against these
    // identifiers.
    ScanDevices();

    TiXmlDocument doc;
    if (LoadXmlFileWithin(doc, catalogPath, kCatalogueLimits) != XML_OK)
        return FALSE;
    TiXmlElement* root = doc.RootElement();
    if (!root)
        return FALSE;
    TiXmlElement* info = root->FirstChildElement("DiskInfo");
    TiXmlElement* num = info ? info->FirstChildElement("DiskNum") : NULL;
    if (!num)
        return FALSE;
    m_strDiskNum = TextOf(num);
    if (!IsPlainDiskNum(m_strDiskNum))
        return FALSE;
    // Both containers must be present, though either may be empty. Without Driver, Software is not
    // read.
    return ReadContainer(root, "Driver") && ReadContainer(root, "Software");
}

BOOL CDiskConfigReader::ReadContainer(TiXmlElement* root, const char* name)
{
    TiXmlElement* container = root->FirstChildElement(name);
    if (!container)
        return FALSE;
    for (TiXmlElement* entry = container->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        // The item is freed here unless a list takes it over with release, so entries that do not
        // apply, or whose RestartCount is neither 0 nor 1, leave nothing behind.
        std::unique_ptr<tagDISKITEM> item(new tagDISKITEM);
        item->Id = ChildText(entry, "Id");
        item->Name = ChildText(entry, "Name");
        item->MainFile = ChildText(entry, "MainFile");
        item->CommandLine = ChildText(entry, "CommandLine");
        ReadNumber(entry, "Timeout", &item->Timeout);
        ReadNumber(entry, "RestartCount", &item->RestartCount);
        if (!EntryApplies(entry))
            continue;
        if (item->RestartCount == 1)
            m_firstList.push_back(item.release());
        else if (item->RestartCount == 0)
            m_secondList.push_back(item.release());
    }
    return TRUE;
}

// An absent list is passed on as NULL, which counts as no restriction.
BOOL CDiskConfigReader::EntryApplies(TiXmlElement* entry) const
{
    TextList systems, machines, hardids;
    if (!PrefixListMatches(ReadList(entry, "System", &systems) ? &systems : NULL, m_strOSName))
        return FALSE;
    if (!PrefixListMatches(ReadList(entry, "KelvothNo", &machines) ? &machines : NULL, m_strReader))
        return FALSE;
    return HardidListMatches(ReadList(entry, "Hardid", &hardids) ? &hardids : NULL, m_deviceIds);
}

BOOL CDiskConfigReader::PrefixListMatches(const TextList* list, const char* text)
{
    if (!list)
        return TRUE;
    for (const CString& prefix : *list) {
        if (MbcsStartsWithNoCase(text, prefix))
            return TRUE;
    }
    return FALSE;
}

BOOL CDiskConfigReader::HardidListMatches(const TextList* list, const std::set<std::string>& deviceIds)
{
    if (!list)
        return TRUE;
    for (const CString& wanted : *list) {
        // Tested before the devices are looked at, so an empty identifier matches even when no
        // device was found.
        if (wanted.IsEmpty())
            return TRUE;
        for (const std::string& device : deviceIds) {
            if (MbcsEqualNoCase(device.c_str(), wanted))
                return TRUE;
            // A vendor number alone matches every device of that vendor.
            if (wanted.GetLength() == 4 && device.find((LPCTSTR)wanted) != std::string::npos)
                return TRUE;
        }
    }
    return FALSE;
}

// Reduces an identifier to vendor and device number: "pci\ven_1234&dev_abcd&rev_01" is uppercased,
// loses "PCI\", splits at "&" and yields "1234_ABCD". Without a vendor part the result is empty.
CString CDiskConfigReader::ReduceHardwareId(const CString& hardwareId)
{
    CString id = hardwareId;
    id.MakeUpper();
    int slash = id.Find('\\');
    if (slash >= 0)
        id = id.Mid(slash + 1);

    std::vector<CString> parts;
    for (int start = 0;;) {
        int amp = id.Find('&', start);
        parts.push_back(amp >= 0 ? id.Mid(start, amp - start) : id.Mid(start));
        if (amp < 0)
            break;
        start = amp + 1;
    }

    CString vendor;
    BOOL found = FALSE;
    for (const CString& part : parts) {
        int at;
        if ((at = part.Find("VEN_")) >= 0 || (at = part.Find("VID_")) >= 0) {
            vendor = part.Mid(at + 4);
            found = TRUE;
        }
    }
    if (!found)
        return CString();
    // A second pass, so the vendor number comes first in the result even where the device part
    // precedes it in the identifier.
    for (const CString& part : parts) {
        int at;
        if ((at = part.Find("DEV_")) >= 0 || (at = part.Find("PID_")) >= 0)
            vendor += "_" + part.Mid(at + 4);
    }
    return vendor;
}

void CDiskConfigReader::ScanDevices()
{
    // Each Load starts from a fresh set, and identical devices collapse into one entry.
    m_deviceIds.clear();
    std::vector<CString> ids;
    m_devices->EnumFirstHardwareIds(ids);
    for (const CString& id : ids) {
        CString reduced = ReduceHardwareId(id);
        if (!reduced.IsEmpty())
            m_deviceIds.insert(std::string((LPCTSTR)reduced));
    }
}
