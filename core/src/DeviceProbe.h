// The device probe: present devices reduced to short identifiers with their installed driver
// (provider, version, bus, problem code), and the devices that report a problem.
#pragma once
#include <afx.h>
#include <vector>
#include "GlobalData.h"
#include "MachineSource.h"

// Reduced identifiers and driver texts of the present devices; position i of both lists
// describes one device. A driver text is four fields each followed by "|": provider,
// version, bus and problem code ("unknown|unknown|unknown|28|" when no driver was found).
struct DEVICELIST {
    std::vector<CString> ids;
    std::vector<CString> drivers;
};

// A present device without a setup class.
struct CLASSLESSDEVICE {
    CString strHardwareId;
    ULONG nProblemCode;
};

#define DEVICE_PROBLEM_NOT_INSTALLED 28  // the device's drivers are not installed

class CDeviceProbe {
public:
    CDeviceProbe();

    // Fills the list (emptied first). With a report, one line per device is added to it.
    int ScanDevices(CString* report, DEVICELIST& devices);

    // Version and provider of a device in the class keys of classGuid, found by the
    // "MatchingDeviceId" of the first numbered sub-key that names the device.
    static BOOL FindClassDriverInfo(const char* classGuid, const char* reducedId, CString& version,
                                    CString& provider);

    UINT ListProblemDevices(std::vector<_HARDWAREINFO>& devices);
    UINT ListClasslessDevices(std::vector<CLASSLESSDEVICE>& devices);

    // 0 with the class; -1 past the last class, -2 an invalid class entry, -3 another error.
    int EnumDeviceClass(int index, CString& name, CString& description, BOOL& deviceListOpens,
                        BOOL& classKeyOpens);
    // 0 with the device; -1 past the last device, -2 no class of that name, -3 its device list
    // does not open, -4 the device has neither a friendly name nor a description.
    int EnumClassDevice(const char* className, int index, CString& problemCode,
                        CString& hardwareId, CString& name);

private:
    void CollectClassless(const std::vector<DEVICEPROPS>& devices, std::vector<CLASSLESSDEVICE>& out);

    std::vector<DEVICECLASS> m_classes;
    CString m_strListedClass;
    int m_nListedResult;
    std::vector<DEVICEPROPS> m_classDevices;
};

// The bus of a hardware identifier: its enumerator before the first backslash, upper case.
CString HardwareIdBus(const CString& hardwareId);

// The name a device shows: friendly name, else description; FALSE when it has neither.
BOOL DeviceDisplayName(const DEVICEPROPS& device, CString& name);
