// Decides, for each catalogue entry, whether it applies to this computer and in which state:
// operating system, machine identification, present devices and their drivers, installed
// programs. The device and program lists are indexed once per catalogue load, so testing an
// entry costs look-ups, not walks of the lists.
#pragma once
#include <afx.h>
#include <string>
#include <unordered_map>
#include <vector>
#include "CatalogueEntry.h"
#include "DeviceProbe.h"
#include "GlobalData.h"

struct MATCHCONTEXT {
    CString strSystem;       // operating-system name the System items are prefixes of
    CString strReader;       // machine identification the KelvothNo items are prefixes of
    CString strDownloadUrl;  // base address of the packages
    CString strDiskNum;      // the catalogue number
    CString strPackageFolder;  // where the packages of this catalogue go, with a backslash
};

class CEntryMatcher {
public:
    CEntryMatcher(const MATCHCONTEXT& context, const DEVICELIST& devices,
                  const std::vector<tagINSTALLEDSOFTWARE>& programs);

    // TRUE when the entry applies (its State, Trace, URL and Key are set); FALSE when it does
    // not, with the reason in Trace. container is "Driver" or "Software".
    BOOL Test(CATALOGUEENTRY& entry, const char* container) const;

    // Whether one Hardid item fits a present device; device is its position, -1 for an empty
    // item, which fits without a device.
    BOOL FitHardwareItem(const CString& item, int& device) const;

private:
    BOOL FitsPrefixList(const std::vector<CString>& items, const std::string& foldedTarget) const;
    BOOL HasSafeFileNames(tagCONFIGITEM& item) const;
    void TestDevice(CATALOGUEENTRY& entry, int device) const;
    void TestProgram(CATALOGUEENTRY& entry) const;

    MATCHCONTEXT m_context;
    std::string m_foldedSystem;
    std::string m_foldedReader;
    const DEVICELIST& m_devices;
    const std::vector<tagINSTALLEDSOFTWARE>& m_programs;
    std::unordered_map<std::string, int> m_byFoldedId;      // identifier, any case: first device
    std::unordered_map<std::string, int> m_byQuad;          // four characters inside an identifier
    std::unordered_map<std::string, std::vector<int> > m_programsByName;
};

// ASCII letters in upper case; double-byte characters of the ANSI code page are kept whole.
std::string FoldCase(const char* text);

// Splits a driver text "provider|version|bus|problem|" into its fields: the provider is the
// first field, the problem code the last and the bus the one before it.
void SplitDriverText(const CString& driver, CString& provider, CString& version, CString& bus,
                     CString& problem);

// A driver of the system's own maker (its provider names "microsoft", in any case): a generic
// driver, not the one the catalogue offers.
BOOL IsSystemMakersProvider(const CString& provider);

// The file name of a package archive: the part of the Id after its last "/", and ".bin".
CString ArchiveNameOf(const CString& id);
