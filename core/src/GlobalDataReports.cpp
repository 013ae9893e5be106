// CGlobalData: the usage reports, filled with the machine identity held here and handed to
// the logging client of Corvane.dll. Their answers are not used.
#include "GlobalData.h"

namespace {

// Turns NULL into an empty string, so callers of the reports may leave out any value.
const char* Text(const char* value)
{
    return value != NULL ? value : "";
}

}  // namespace

// Unlike the other reports, this one is also sent offline. The machine identification comes from
// SetReader(), which has to run first or the field goes out empty.
void CGlobalData::Log_Startup(UINT count)
{
    if (m_pSoapObject == NULL)
        return;
    // Without a disk folder the main catalogue's file name stands in, so the field is never empty.
    CString catalogue = m_strDiskFolder.IsEmpty() ? CString("DriverDiskConfig.xml") : m_strDiskFolder;
    CString runCount;
    runCount.Format("%lu", (unsigned long)count);
    CString answer;
    // Any type but TESSARO_TYPE_CONFIRMED is reported as "Other", the offline type included.
    m_pSoapObject->CDRunLogNewV2(m_strReader, m_strSystem, "1", catalogue, m_strIP, m_strClientVersion,
                                 runCount, m_nTessaroType == TESSARO_TYPE_CONFIRMED ? "Local" : "Other",
                                 &answer);
}

void CGlobalData::Log_Download(const char* name, const char* id, const char* buttonType)
{
    // Offline, or without the client from Corvane.dll, the report is silently dropped; the caller
    // is not told. The install, hardware, software and plug-in reports keep the same rule.
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // The service takes the client version in its operating-system field.
    m_pSoapObject->CDDownLoadLogNew(m_strReader, m_strClientVersion, m_strDiskFolder, Text(name), Text(id),
                                    m_strIP, Text(buttonType), &answer);
}

void CGlobalData::Log_Install(const char* name, const char* id)
{
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // Here the operating-system name does go into the second field, where Log_Download() puts the
    // client version.
    m_pSoapObject->CDInstallLog(m_strReader, m_strSystem, m_strDiskFolder, Text(name), Text(id), m_strIP,
                                &answer);
}

void CGlobalData::Log_Hardware(const char* hardwareId, const char* deviceName, const char* problemCode)
{
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // The service takes the device name before the hardware identifier, the reverse of this
    // method's parameters. Both are plain strings, so the compiler would not notice a swap.
    m_pSoapObject->LogHardware(m_strReader, m_strHostName, "", Text(deviceName), Text(hardwareId),
                               Text(problemCode), m_strMac, m_strIP, m_strSystem, &answer);
}

void CGlobalData::Log_Software(const char* name, const char* version)
{
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // Name and version come before the addresses here, and the system name closes the list, as in
    // Log_Hardware().
    m_pSoapObject->LogSoftware(m_strReader, m_strHostName, "", Text(name), Text(version), m_strMac, m_strIP,
                               m_strSystem, &answer);
}

// All twenty values are plain strings passed on by position, so a new or moved one must change in
// the declaration, here and in the client call alike; a mix-up still compiles.
void CGlobalData::Log_HDConfig(const char* cpu, const char* mem, const char* video, const char* disk,
                               const char* sound, const char* network, const char* bluetooth,
                               const char* camera, const char* fingerprint, const char* display,
                               const char* battery, const char* cdrom, const char* bios, const char* usb,
                               const char* port, const char* mic, const char* os, const char* bootTime,
                               const char* model, const char* ie)
{
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // The three fields after the machine identification are sent empty. The operating system is
    // the caller's os text, not m_strSystem as in the other reports.
    m_pSoapObject->LogHDConfig(m_strReader, "", "", "", Text(cpu), Text(mem), Text(video), Text(disk),
                               Text(sound), Text(network), Text(bluetooth), Text(camera), Text(fingerprint),
                               Text(display), Text(battery), Text(cdrom), Text(bios), Text(usb), Text(port),
                               Text(mic), Text(os), Text(bootTime), Text(model), Text(ie), &answer);
}

void CGlobalData::Log_PluginsInstall(const char* installFlag, const char* version)
{
    if (m_pSoapObject == NULL || m_nTessaroType == TESSARO_TYPE_OFFLINE)
        return;
    CString answer;
    // Carries no address or system name: the machine is known by its identification alone.
    m_pSoapObject->QuilloLog(m_strReader, Text(installFlag), Text(version), &answer);
}
