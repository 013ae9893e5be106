// CTessaroProcessor: reading the catalogue and filing its entries.
#include "TessaroProcessor.h"
#include <stdio.h>
#include <memory>
#include "CatalogueDocument.h"
#include "CatalogueEntry.h"
#include "DeviceProbe.h"
#include "EntryMatcher.h"
#include "GlobalData.h"
#include "ModulePaths.h"
#include "PlainName.h"
#include "TextCodec.h"

// The lists drivers, programs and failed only borrow their entries; owned alone decides their
// lifetime. A reload clears the borrowed lists but not owned, so memory grows with each successful
// load until the processor is destroyed.
struct TessaroProcessorData {
    std::vector<tagCONFIGITEM*> drivers;
    std::vector<tagCONFIGITEM*> programs;
    std::vector<tagCONFIGITEM*> failed;
    std::vector<tagCONFIGITEM*> owned;  // every entry made; list rows of earlier loads point here
    DEVICELIST devices;
    CString strDiskNum;  // of the catalogue being read
};

namespace {

// The result of reading one catalogue, kept apart until the whole file has proved sound.
struct CATALOGUEREAD {
    CString strDiskNum;
    CString strDiskName;
    std::vector<tagCONFIGITEM*> drivers;
    std::vector<tagCONFIGITEM*> programs;
    std::vector<tagCONFIGITEM*> failed;
    // Holds each entry of this read, whichever list it was filed in. What is still here at the end
    // is deleted, so whoever takes the entries over must empty this vector.
    std::vector<tagCONFIGITEM*> made;

    ~CATALOGUEREAD()
    {
        for (size_t i = 0; i < made.size(); ++i)
            delete made[i];
    }
};

void Fail(DWORD error, const CString& reason)
{
    OutputDebugStringA("TessaroEntry: catalogue not loaded: " + reason + "\n");
    // The error is set last, because the debug output before it could change the value that the
    // caller reads with GetLastError.
    SetLastError(error);
}

// The catalogue folder that a catalogue number names: the number without its closing "/".
CString DiskFolderOf(const CString& diskNum)
{
    // Only one slash is cut: "D12/" gives "D12", but "D12//" gives "D12/", which the plain-name
    // check in ReadCatalogue then refuses.
    return diskNum.Right(1) == "/" ? diskNum.Left(diskNum.GetLength() - 1) : diskNum;
}

// The folder the packages of this catalogue will be stored in. The download folder is read
// as it stands: asking for it here must not choose or store one.
CString PackageFolderOf(CGlobalData* global, const CString& diskNum)
{
    // A download path "D:\Down" and the number "D12/" give "D:\Down\D12\". The default directory
    // is joined without WithBackslash, so it has to end in a backslash itself.
    CString downloads = global->m_strDownloadPath.IsEmpty() ? global->GetOptimDirectory()
                                                             : WithBackslash(global->m_strDownloadPath);
    return downloads + DiskFolderOf(diskNum) + "\\";
}

void ReadContainer(const TiXmlElement* container, const char* name, const CEntryMatcher& matcher,
                   CATALOGUEREAD& read)
{
    for (const TiXmlElement* element = container->FirstChildElement(); element != NULL;
         element = element->NextSiblingElement()) {
        CATALOGUEENTRY entry;
        entry.item = new tagCONFIGITEM;
        // Recorded before anything can go wrong with the entry, so that it is freed even if the
        // catalogue is given up.
        read.made.push_back(entry.item);
        CString fault;
        if (!ReadCatalogueEntry(element, entry, fault)) {
            // One damaged entry is that entry's fault, not the catalogue's: the others load.
            entry.item->Trace = fault;
            OutputDebugStringA("TessaroEntry: catalogue entry not read: " + fault + "\n");
            read.failed.push_back(entry.item);
        } else if (!matcher.Test(entry, name)) {
            // This entry was read well but the matcher refused it. It joins the damaged ones in
            // the failed list, in the install state and without a fault text from here.
            entry.item->State = CONFIGITEM_STATE_INSTALL;
            read.failed.push_back(entry.item);
        } else if (entry.item->RestartCount != 0) {
            read.programs.push_back(entry.item);
        } else {
            read.drivers.push_back(entry.item);
        }
    }
}

// Checks the document, its three sections and the disk number before the slower listing of
// programs and devices. On failure the last error is set and the half-filled read is left for its
// destructor; only the device list goes straight into data.
BOOL ReadCatalogue(const char* path, TessaroProcessorData& data, CATALOGUEREAD& read)
{
    DWORD error = ERROR_INVALID_DATA;
    CString reason;
    TiXmlDocument document;
    if (!LoadCatalogueDocument(path, document, error, reason)) {
        Fail(error, reason);
        return FALSE;
    }
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* diskInfo = root->FirstChildElement("DiskInfo");
    const TiXmlElement* drivers = root->FirstChildElement("Driver");
    const TiXmlElement* programs = root->FirstChildElement("Software");
    if (diskInfo == NULL || drivers == NULL || programs == NULL) {
        Fail(ERROR_INVALID_DATA, "DiskInfo, Driver or Software is missing");
        return FALSE;
    }
    read.strDiskNum = Utf8ToAnsi(ElementText(diskInfo->FirstChildElement("DiskNum")));
    if (read.strDiskNum.IsEmpty()) {
        Fail(ERROR_INVALID_DATA, "DiskNum is missing or empty");
        return FALSE;
    }
    // The number becomes a folder of the download folder.
    if (!IsPlainFileName(DiskFolderOf(read.strDiskNum))) {
        Fail(ERROR_INVALID_DATA, "DiskNum is not a plain folder name");
        return FALSE;
    }
    // Unlike the number, the name may be empty; it is not used to build a path here.
    read.strDiskName = Utf8ToAnsi(ElementText(diskInfo->FirstChildElement("DiskName")));

    CGlobalData* global = CGlobalData::Instance();
    CString listing;
    // Has to precede the matcher, which is built from m_vecSoftwares; the text returned in listing
    // is not needed. The device scan must likewise be done by then.
    global->LoadSoftwares(listing);
    CDeviceProbe probe;
    probe.ScanDevices(NULL, data.devices);

    MATCHCONTEXT context;
    context.strSystem = global->m_strSystem;
    context.strReader = global->m_strReader;
    context.strDownloadUrl = global->m_strDownloadUrl;
    context.strDiskNum = read.strDiskNum;
    context.strPackageFolder = PackageFolderOf(global, read.strDiskNum);
    CEntryMatcher matcher(context, data.devices, global->m_vecSoftwares);
    ReadContainer(drivers, "Driver", matcher, read);
    ReadContainer(programs, "Software", matcher, read);
    return TRUE;
}

void Append(std::vector<tagCONFIGITEM*>& to, const std::vector<tagCONFIGITEM*>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

CTessaroProcessor::CTessaroProcessor() : m_pData(new TessaroProcessorData) {}

CTessaroProcessor::~CTessaroProcessor()
{
    // The lists in CGlobalData may still point to these entries, so they must not be read after
    // the processor is gone, until another load has cleared them.
    for (size_t i = 0; i < m_pData->owned.size(); ++i)
        delete m_pData->owned[i];
    delete m_pData;
}

BOOL CTessaroProcessor::LoadFromXML(const char* path)
{
    CGlobalData* global = CGlobalData::Instance();
    CString file = path != NULL ? CString(path) : global->GetCacheFilePath() + "DriverDiskConfig.xml";

    // Cleared before reading, so a failed load leaves the lists empty instead of showing the
    // previous catalogue. The disk name and number are set only on success and keep their earlier
    // values otherwise.
    global->m_vecDriverItems.clear();
    global->m_vecSoftwareItems.clear();
    global->m_vecFailedItems.clear();
    m_pData->drivers.clear();
    m_pData->programs.clear();
    m_pData->failed.clear();
    m_pData->devices.ids.clear();
    m_pData->devices.drivers.clear();

    CATALOGUEREAD read;
    if (!ReadCatalogue(file, *m_pData, read))
        return FALSE;

    // Only a sound catalogue reaches the lists; its entries then belong to the processor.
    m_pData->strDiskNum = read.strDiskNum;
    m_pData->drivers.swap(read.drivers);
    m_pData->programs.swap(read.programs);
    m_pData->failed.swap(read.failed);
    // Ownership moves in two steps: owned takes the pointers, then made is emptied. Without the
    // second step the destructor of read would delete entries that the lists still show.
    Append(m_pData->owned, read.made);
    read.made.clear();

    Append(global->m_vecSoftwareItems, m_pData->programs);
    Append(global->m_vecDriverItems, m_pData->drivers);
    Append(global->m_vecFailedItems, m_pData->failed);
    global->m_strDiskName = read.strDiskName;
    m_strDiskNum = read.strDiskNum;
    return TRUE;
}

void CTessaroProcessor::AppendDriverInstalled(std::vector<CString>&)
{
    CString path = CGlobalData::Instance()->GetCacheFilePath() + "AppendInstall.xml";
    TiXmlDocument existing;
    const XmlLimits limits = {CATALOGUE_MAX_BYTES, CATALOGUE_MAX_DEPTH};
    // A file that loads within the limits is left alone. One that is missing, damaged, too large
    // or too deep is replaced by an empty root element.
    if (LoadXmlFileWithin(existing, path, limits) == XML_OK)
        return;
    FILE* file = fopen(path, "wb");
    if (file == NULL)
        return;
    fputs("<AppendInstall>\r\n</AppendInstall>", file);
    fclose(file);
}
