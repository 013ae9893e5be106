// CGlobalData: installed programs, the install check and the device listings.
#include "GlobalData.h"
#include "DeviceProbe.h"
#include "EntryMatcher.h"
#include "MachineSourceAccess.h"
#include "TessaroProcessor.h"
#include "VersionNumber.h"

// Refills m_vecSoftwares and builds a matching HTML listing, 64-bit view first. When a view cannot
// be listed the result is 0, but programs and text gathered before it remain.
UINT CGlobalData::LoadSoftwares(CString& text)
{
    m_vecSoftwares.clear();
    text = "当前操作系统:" + GetSystem() + "<br>";
    static const BOOL kViews[] = {TRUE, FALSE};
    for (int pass = 0; pass < 2; ++pass) {
        text += kViews[pass] ? "[64位]<BR>" : "[32位]<BR>";
        std::vector<UNINSTALLENTRY> entries;
        if (!CurrentSoftwareSource().ListUninstallEntries(kViews[pass], entries))
            return 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const UNINSTALLENTRY& entry = entries[i];
            // A key that could not be opened appears in the listing as failed, but never enters
            // m_vecSoftwares.
            if (!entry.bOpened) {
                text += entry.strKeyName + "失败<BR>";
                continue;
            }
            // Both values are needed, because IsDriverFinished() finds a program by name and then
            // compares its version.
            if (!entry.bDisplayName || !entry.bDisplayVersion)
                continue;
            tagINSTALLEDSOFTWARE program;
            program.strDisplayName = entry.strDisplayName;
            program.strDisplayVersion = entry.strDisplayVersion;
            m_vecSoftwares.push_back(program);
            text += "[" + entry.strDisplayName + "|" + entry.strDisplayVersion + "]<BR>";
        }
    }
    return (UINT)m_vecSoftwares.size();
}

BOOL CGlobalData::IsDriverFinished(BOOL isDriver, const char* key)
{
    CString text(key != NULL ? key : "");
    int at = text.Find('@');
    if (at < 0)
        return FALSE;
    CString before = text.Left(at);
    CString after = text.Mid(at + 1);

    if (isDriver) {
        CDeviceProbe probe;
        DEVICELIST devices;
        // Scanned anew on each call, so a driver installed a moment ago is seen.
        probe.ScanDevices(NULL, devices);
        for (size_t i = 0; i < devices.ids.size(); ++i) {
            // ids and drivers run in parallel, so position i serves both. The first device with
            // exactly this identifier decides.
            if (devices.ids[i] != after)
                continue;
            // A generic driver of the system's maker, or none at all, is not the one we
            // installed. The fields are compared, not the text: a version may begin with 28.
            CString provider, version, bus, problem;
            SplitDriverText(devices.drivers[i], provider, version, bus, problem);
            return !IsSystemMakersProvider(provider) && atoi(problem) != DEVICE_PROBLEM_NOT_INSTALLED;
        }
        return FALSE;
    }

    CString listing;
    // Called for the fresh m_vecSoftwares; the listing text is dropped.
    LoadSoftwares(listing);
    for (size_t i = 0; i < m_vecSoftwares.size(); ++i) {
        if (m_vecSoftwares[i].strDisplayName == before)
            return CompareVersion(m_vecSoftwares[i].strDisplayVersion, after) == 0;
    }
    return FALSE;
}

UINT CGlobalData::GetHardwareInfo(std::vector<_HARDWAREINFO>& devices)
{
    // Offline nothing is probed, and the caller's vector is left as it was.
    if (m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return 0;
    CDeviceProbe probe;
    probe.ListProblemDevices(devices);
    return (UINT)devices.size();
}

CString CGlobalData::GetCurrentDriverFlags()
{
    CString report;
    CDeviceProbe probe;
    DEVICELIST devices;
    // Only the report text is wanted here; the device list is a by-product.
    probe.ScanDevices(&report, devices);
    return report;
}

void CGlobalData::OnInstallAppend(std::vector<CString>& ids)
{
    CTessaroProcessor processor;
    processor.AppendDriverInstalled(ids);
}
