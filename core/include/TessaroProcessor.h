// CTessaroProcessor: reads the driver catalogue "DriverDiskConfig.xml", checks every entry
// against this computer and files it into the entry lists of CGlobalData.
#pragma once

#include <windows.h>
#include <afx.h>
#include <vector>
#include "TessaroEntryApi.h"

// Entry states.
#define CONFIGITEM_STATE_INSTALL 0  // to install
#define CONFIGITEM_STATE_CURRENT 1  // installed and current
#define CONFIGITEM_STATE_UPGRADE 2  // upgrade available

// One catalogue entry, as the main program copies it into its list rows.
struct tagCONFIGITEM {
    CString Id;
    CString Name;
    CString Desc;
    CString MainFile;
    CString CommandLine;
    CString Version;
    CString Size;
    CString Part;
    CString GUID;
    CString LeadFile;
    CString URL;
    int Timeout;
    int ChangeFolder;
    int RestartCount;
    CString VendorID;
    CString DiskNum;
    CString PackageSize;
    CString DeviceInfo;
    CString DeviceBus;
    unsigned short ProgIdentity;
    int IsNormal;
    int State;
    int ProblemCode;
    CString Key;
    CString Trace;

    tagCONFIGITEM()
        : Timeout(0), ChangeFolder(0), RestartCount(0), ProgIdentity(0), IsNormal(0), State(0),
          ProblemCode(0) {}
};

struct TessaroProcessorData;

class TESSAROENTRY_API CTessaroProcessor {
public:
    CTessaroProcessor();
    ~CTessaroProcessor();

    // Reads the catalogue (path, or "DriverDiskConfig.xml" in the cache folder when null) and
    // fills the entry lists of CGlobalData. FALSE, with the lists empty, when the file cannot
    // be read or is not a complete catalogue; GetLastError then says why.
    BOOL LoadFromXML(const char* path);

    // Makes sure "AppendInstall.xml" exists in the cache folder.
    void AppendDriverInstalled(std::vector<CString>& ids);

    CString m_strDiskNum;  // catalogue number of the last successful load

private:
    CTessaroProcessor(const CTessaroProcessor&);
    CTessaroProcessor& operator=(const CTessaroProcessor&);

    TessaroProcessorData* m_pData;
};
