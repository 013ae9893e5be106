// What the machine says about its devices and installed programs, behind small interfaces
// so that tests can choose the answers. The defaults ask SetupAPI, the configuration manager
// and the registry; Set* replaces one (null restores the default) and returns the previous
// one. The caller keeps ownership and must restore the default before freeing its own.
#pragma once

#include <windows.h>
#include <afx.h>
#include <vector>
#include "TessaroEntryApi.h"

// How reading a device's hardware identifier went.
enum {
    HWID_READ = 0,   // strHardwareId holds the first identifier of the list
    HWID_NONE = 1,   // the device has no hardware identifier
    HWID_ERROR = 2   // the property could not be read for another reason
};

// One present device, as the setup API reports it.
struct DEVICEPROPS {
    CString strInstanceId;
    DWORD dwDevInst;
    int nHardwareId;  // HWID_*
    CString strHardwareId;
    BOOL bFriendlyName;
    CString strFriendlyName;
    BOOL bDescription;
    CString strDescription;
    BOOL bDriverVersion;  // "DriverVersion" of the device's driver key
    CString strDriverVersion;
    BOOL bProviderName;   // "ProviderName" of the device's driver key
    CString strProviderName;
    BOOL bClassGuid;      // the device has a setup class
    CString strClassGuid;

    DEVICEPROPS()
        : dwDevInst(0), nHardwareId(HWID_NONE), bFriendlyName(FALSE), bDescription(FALSE),
          bDriverVersion(FALSE), bProviderName(FALSE), bClassGuid(FALSE) {}
};

// One device setup class.
struct DEVICECLASS {
    int nResult;  // 0 read; -2 not a valid class entry; -3 another error
    CString strGuid;
    CString strName;
    CString strDescription;
    BOOL bDeviceListOpens;
    BOOL bClassKeyOpens;

    DEVICECLASS() : nResult(0), bDeviceListOpens(FALSE), bClassKeyOpens(FALSE) {}
};

class IDeviceSource {
public:
    virtual ~IDeviceSource() {}
    // Present devices of one class (its GUID text) or of all classes (null), in the system's
    // order. FALSE when the device list cannot be opened.
    virtual BOOL ListDevices(const char* classGuid, std::vector<DEVICEPROPS>& devices) = 0;
    // The device setup classes, in order.
    virtual void ListClasses(std::vector<DEVICECLASS>& classes) = 0;
    // The GUID text of a class name; FALSE when the name has none.
    virtual BOOL ClassGuidFromName(const char* name, CString& guid) = 0;
};

class IDeviceStatus {
public:
    virtual ~IDeviceStatus() {}
    // The device's problem code; FALSE when its status cannot be read.
    virtual BOOL GetProblemCode(const DEVICEPROPS& device, ULONG& problem) = 0;
};

// One sub-key of the uninstall key.
struct UNINSTALLENTRY {
    CString strKeyName;
    BOOL bOpened;
    BOOL bDisplayName;
    CString strDisplayName;
    BOOL bDisplayVersion;
    CString strDisplayVersion;

    UNINSTALLENTRY() : bOpened(FALSE), bDisplayName(FALSE), bDisplayVersion(FALSE) {}
};

class ISoftwareSource {
public:
    virtual ~ISoftwareSource() {}
    // The sub-keys of "Software\Microsoft\Windows\CurrentVersion\Uninstall" in one registry
    // view (64-bit or 32-bit), in order. FALSE when the key cannot be opened.
    virtual BOOL ListUninstallEntries(BOOL view64, std::vector<UNINSTALLENTRY>& entries) = 0;
};

TESSAROENTRY_API IDeviceSource* SetDeviceSource(IDeviceSource* source);
TESSAROENTRY_API IDeviceStatus* SetDeviceStatus(IDeviceStatus* status);
TESSAROENTRY_API ISoftwareSource* SetSoftwareSource(ISoftwareSource* source);
