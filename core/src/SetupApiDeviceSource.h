// The machine's own answers: present devices and classes from SetupAPI and the device-class
// registry, device status from the configuration manager.
#pragma once
#include "MachineSource.h"

class CSetupApiDeviceSource : public IDeviceSource {
public:
    BOOL ListDevices(const char* classGuid, std::vector<DEVICEPROPS>& devices);
    void ListClasses(std::vector<DEVICECLASS>& classes);
    BOOL ClassGuidFromName(const char* name, CString& guid);
};

class CConfigManagerDeviceStatus : public IDeviceStatus {
public:
    BOOL GetProblemCode(const DEVICEPROPS& device, ULONG& problem);
};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" to a GUID and back.
BOOL GuidFromText(const char* text, GUID& guid);
CString GuidToText(const GUID& guid);

// The device-class keys of the control set the system booted with.
#define DEVICE_CLASS_ROOT "SYSTEM\\CurrentControlSet\\Control\\Class"
