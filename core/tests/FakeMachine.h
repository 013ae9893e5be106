// A machine for tests: devices, their status and installed programs chosen by the test,
// installed through the library's seams for the life of the object.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "MachineSource.h"

// Answers the library's machine queries from public vectors and a map that a test fills in
// directly. Device and class listings copy those records out, the status lookup goes by the
// hardware identifier of the record it is handed, and the uninstall listing picks one of two
// vectors by registry view. The sources are not linked to one another, so a problem code takes
// effect only when its key equals the strHardwareId of a device being asked about. FakeMachine
// holds one of each and registers their addresses, so fields changed after its construction show
// in the next query.
class FakeDeviceSource : public IDeviceSource {
public:
    std::vector<DEVICEPROPS> devices;
    std::vector<DEVICECLASS> classes;
    BOOL listOpens = TRUE;

    BOOL ListDevices(const char* classGuid, std::vector<DEVICEPROPS>& out) override
    {
        // Emptied before the open check, so a listing that fails leaves no records of an earlier
        // call behind.
        out.clear();
        if (!listOpens)
            return FALSE;
        for (const DEVICEPROPS& device : devices) {
            // A NULL class lists all devices. With a class given, a device whose bClassGuid is not
            // set is left out, and the comparison is exact, so a GUID in other letter case does
            // not match.
            if (classGuid == NULL || (device.bClassGuid && device.strClassGuid == classGuid))
                out.push_back(device);
        }
        return TRUE;
    }
    void ListClasses(std::vector<DEVICECLASS>& out) override { out = classes; }
    BOOL ClassGuidFromName(const char* name, CString& guid) override
    {
        for (const DEVICECLASS& c : classes) {
            // A class with a non-zero nResult is passed over as if its name could not be read.
            // Without a match, guid keeps what the caller had in it.
            if (c.nResult == 0 && c.strName == name) {
                guid = c.strGuid;
                return TRUE;
            }
        }
        return FALSE;
    }
};

// Problem codes by hardware identifier; devices not named read 0, or fail to read when
// listed in unreadable.
class FakeDeviceStatus : public IDeviceStatus {
public:
    std::map<std::string, ULONG> problems;
    std::vector<std::string> unreadable;

    BOOL GetProblemCode(const DEVICEPROPS& device, ULONG& problem) override
    {
        // The unreadable list is searched before the problem codes, so an identifier present in
        // both fails to read and leaves problem untouched.
        std::string id(device.strHardwareId);
        for (const std::string& u : unreadable) {
            if (u == id)
                return FALSE;
        }
        std::map<std::string, ULONG>::const_iterator it = problems.find(id);
        problem = it != problems.end() ? it->second : 0;
        return TRUE;
    }
};

class FakeSoftwareSource : public ISoftwareSource {
public:
    std::vector<UNINSTALLENTRY> view64;
    std::vector<UNINSTALLENTRY> view32;
    BOOL opens64 = TRUE;
    BOOL opens32 = TRUE;

    BOOL ListUninstallEntries(BOOL is64, std::vector<UNINSTALLENTRY>& out) override
    {
        // The records are handed over even when the view is set not to open, so a test can combine
        // entries with a failed result.
        out = is64 ? view64 : view32;
        return is64 ? opens64 : opens32;
    }
};

// The one identifier serves as both instance and hardware identifier. A NULL provider, version or
// class leaves that field and its flag as a new DEVICEPROPS has them.
inline DEVICEPROPS FakeDevice(const char* hardwareId, const char* name, const char* provider,
                              const char* version, const char* classGuid = "{11111111-2222-3333-4444-555555555555}")
{
    DEVICEPROPS device;
    device.strInstanceId = hardwareId;
    device.nHardwareId = HWID_READ;
    device.strHardwareId = hardwareId;
    device.bDescription = TRUE;
    device.strDescription = name;
    if (provider != NULL) {
        device.bProviderName = TRUE;
        device.strProviderName = provider;
    }
    if (version != NULL) {
        device.bDriverVersion = TRUE;
        device.strDriverVersion = version;
    }
    if (classGuid != NULL) {
        device.bClassGuid = TRUE;
        device.strClassGuid = classGuid;
    }
    return device;
}

// A NULL name or version clears its flag and leaves the text empty: FakeProgram("NoVersion", NULL)
// has a name but no version. Programs share the key name "k" unless the test gives another.
inline UNINSTALLENTRY FakeProgram(const char* name, const char* version, const char* key = "k")
{
    UNINSTALLENTRY entry;
    entry.strKeyName = key;
    entry.bOpened = TRUE;
    entry.bDisplayName = name != NULL;
    entry.strDisplayName = name != NULL ? name : "";
    entry.bDisplayVersion = version != NULL;
    entry.strDisplayVersion = version != NULL ? version : "";
    return entry;
}

// Installs the three fakes; the destructor puts the machine's own sources back.
class FakeMachine {
public:
    FakeDeviceSource devices;
    FakeDeviceStatus status;
    FakeSoftwareSource software;

    FakeMachine()
    {
        SetDeviceSource(&devices);
        SetDeviceStatus(&status);
        SetSoftwareSource(&software);
    }
    // The body runs before the members are destroyed, so the library lets go of the three
    // addresses while the fakes still exist.
    ~FakeMachine()
    {
        SetDeviceSource(NULL);
        SetDeviceStatus(NULL);
        SetSoftwareSource(NULL);
    }
    // A copy's destructor would reset the sources while the first object was still meant to be in
    // place.
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;
};
