// Reads the package's catalogue and keeps the entries that belong on this computer.
#pragma once
#include <afx.h>
#include <set>
#include <string>
#include <vector>
#include "DeviceSource.h"
#include "OfflineTypes.h"

class TiXmlElement;

class CDiskConfigReader {
public:
    typedef std::vector<CString> TextList;

    // devices and osName are for tests; by default SetupAPI and GetOSName() answer.
    explicit CDiskConfigReader(IDeviceSource* devices = NULL, const char* osName = NULL);
    ~CDiskConfigReader();

    // TRUE when the catalogue was read through to the end of its Software container.
    BOOL Load(LPCTSTR catalogPath, LPCTSTR readerText);

    const CString& GetDiskNum() const { return m_strDiskNum; }
    const std::vector<tagDISKITEM*>& GetFirstList() const { return m_firstList; }   // RestartCount 1
    const std::vector<tagDISKITEM*>& GetSecondList() const { return m_secondList; } // RestartCount 0

    // "PCI\VEN_8086&DEV_1E3A&..." -> "8086_1E3A"; "" when no vendor part is found.
    static CString ReduceHardwareId(const CString& hardwareId);

    // The three checks; an absent list (NULL) passes.
    static BOOL PrefixListMatches(const TextList* list, const char* text);
    static BOOL HardidListMatches(const TextList* list, const std::set<std::string>& deviceIds);

    void ScanDevices();

private:
    BOOL ReadContainer(TiXmlElement* root, const char* name);
    BOOL EntryApplies(TiXmlElement* entry) const;

    std::vector<tagDISKITEM*> m_firstList;
    std::vector<tagDISKITEM*> m_secondList;
    std::set<std::string> m_deviceIds;
    CString m_strDiskNum;
    CString m_strReader;

    IDeviceSource* m_devices;
    CSetupApiDeviceSource m_setupApi;
    CString m_strOSName;
};
