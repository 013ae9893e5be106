/*
 * Asks SetupAPI, the configuration manager and the class keys of the registry about present
 * devices and setup classes. ListDevices opens a device information list and ReadDevice fills one
 * record for each element, with flags that tell which texts were read, so that one unreadable
 * property does not lose the device. ListClasses walks the registry instead and keeps failures as
 * rows with a negative nResult. The dwDevInst stored by ReadDevice is what GetProblemCode later
 * hands to the configuration manager.
 */
#include "SetupApiDeviceSource.h"
#include <setupapi.h>
#include <cfgmgr32.h>
#include <stdio.h>
#include "RegKey.h"

namespace {

// A device information list that destroys itself.
class CDevInfoList {
public:
    explicit CDevInfoList(HDEVINFO list) : m_hList(list) {}
    ~CDevInfoList()
    {
        if (IsOpen())
            SetupDiDestroyDeviceInfoList(m_hList);
    }
    // SetupAPI reports a failed list as INVALID_HANDLE_VALUE, not NULL, so that value is the
    // closed state here.
    BOOL IsOpen() const { return m_hList != INVALID_HANDLE_VALUE; }
    operator HDEVINFO() const { return m_hList; }

private:
    // Copying is barred: two owners would destroy the same list twice.
    CDevInfoList(const CDevInfoList&);
    CDevInfoList& operator=(const CDevInfoList&);
    HDEVINFO m_hList;
};

BOOL ReadTextProperty(HDEVINFO list, SP_DEVINFO_DATA& data, DWORD property, CString& text)
{
    // The system is told of 1024 bytes only, so the last byte stays zero and ends the text. A
    // longer property makes the call fail and counts as missing.
    char buffer[1024 + 1] = {0};
    if (!SetupDiGetDeviceRegistryPropertyA(list, &data, property, NULL, (BYTE*)buffer, 1024, NULL))
        return FALSE;
    text = buffer;
    return TRUE;
}

// The first text of the hardware identifier list, growing the buffer as the system asks.
int ReadHardwareId(HDEVINFO list, SP_DEVINFO_DATA& data, CString& hardwareId)
{
    std::vector<BYTE> buffer(1024);
    // The property can change between two calls, so the buffer may have to grow more than once;
    // the limit keeps the loop from running on for ever.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD needed = 0;
        // Two bytes are withheld from the system for the zeros written below, which end a list
        // that was stored without its own terminators.
        if (SetupDiGetDeviceRegistryPropertyA(list, &data, SPDRP_HARDWAREID, NULL, &buffer[0],
                                              (DWORD)buffer.size() - 2, &needed)) {
            buffer[buffer.size() - 2] = 0;
            buffer[buffer.size() - 1] = 0;
            // The property is a run of zero-ended strings, so reading it as one string yields the
            // first identifier.
            hardwareId = (const char*)&buffer[0];
            return hardwareId.IsEmpty() ? HWID_NONE : HWID_READ;
        }
        DWORD error = GetLastError();
        if (error == ERROR_INVALID_DATA || error == ERROR_NOT_FOUND)
            return HWID_NONE;
        // Growing helps only when the reported size exceeds what was offered. With the first
        // 1024-byte buffer, needed must be at least 1023; a smaller figure would repeat the same
        // call and is an error.
        if (error != ERROR_INSUFFICIENT_BUFFER || needed + 2 <= buffer.size())
            return HWID_ERROR;
        buffer.assign(needed + 2, 0);
    }
    return HWID_ERROR;
}

void ReadDriverKey(HDEVINFO list, SP_DEVINFO_DATA& data, DEVICEPROPS& device)
{
    HKEY key = SetupDiOpenDevRegKey(list, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    // The failure value is INVALID_HANDLE_VALUE. The version and provider fields then keep their
    // initial state, and the device is still reported.
    if (key == (HKEY)INVALID_HANDLE_VALUE)
        return;
    CRegKeyHandle driverKey(key);
    device.bDriverVersion = driverKey.QueryString("DriverVersion", 260, device.strDriverVersion);
    device.bProviderName = driverKey.QueryString("ProviderName", 260, device.strProviderName);
}

BOOL HasSetupClass(const CString& classGuid)
{
    GUID guid;
    // The null GUID is well-formed text but names no class, so it counts as no class at all.
    return GuidFromText(classGuid, guid) && !IsEqualGUID(guid, GUID_NULL);
}

DEVICEPROPS ReadDevice(HDEVINFO list, SP_DEVINFO_DATA& data)
{
    DEVICEPROPS device;
    device.dwDevInst = data.DevInst;
    char instanceId[MAX_DEVICE_ID_LEN + 1] = {0};
    if (SetupDiGetDeviceInstanceIdA(list, &data, instanceId, MAX_DEVICE_ID_LEN, NULL))
        device.strInstanceId = instanceId;
    device.nHardwareId = ReadHardwareId(list, data, device.strHardwareId);
    device.bFriendlyName = ReadTextProperty(list, data, SPDRP_FRIENDLYNAME, device.strFriendlyName);
    device.bDescription = ReadTextProperty(list, data, SPDRP_DEVICEDESC, device.strDescription);
    ReadDriverKey(list, data, device);
    CString classGuid;
    if (ReadTextProperty(list, data, SPDRP_CLASSGUID, classGuid) && HasSetupClass(classGuid)) {
        device.bClassGuid = TRUE;
        device.strClassGuid = classGuid;
    }
    return device;
}

// The class name is required: a key name that is no GUID, or a GUID without a class name, gives
// -2. The description, the device list and the class key are extras whose failure leaves nResult
// alone.
DEVICECLASS ReadClass(const CString& keyName)
{
    DEVICECLASS entry;
    entry.strGuid = keyName;
    GUID guid;
    if (!GuidFromText(keyName, guid)) {
        entry.nResult = -2;
        return entry;
    }
    char text[256 + 1] = {0};
    if (!SetupDiClassNameFromGuidA(&guid, text, 256, NULL)) {
        entry.nResult = -2;
        return entry;
    }
    entry.strName = text;
    text[0] = '\0';
    if (SetupDiGetClassDescriptionA(&guid, text, 256, NULL))
        entry.strDescription = text;
    // The device list and the class key are opened only to learn whether they open; their wrappers
    // close them on return, and both wrappers accept the failure value.
    CDevInfoList devices(SetupDiGetClassDevsA(&guid, NULL, NULL, DIGCF_PRESENT));
    entry.bDeviceListOpens = devices.IsOpen();
    HKEY key = SetupDiOpenClassRegKey(&guid, KEY_READ);
    entry.bClassKeyOpens = key != (HKEY)INVALID_HANDLE_VALUE;
    CRegKeyHandle classKey(key);
    return entry;
}

}  // namespace

// Checks length, braces, dashes and characters around sscanf, which alone is too lenient. The
// caller's guid is written only when the whole text has passed.
BOOL GuidFromText(const char* text, GUID& guid)
{
    if (text == NULL || strlen(text) != 38 || text[0] != '{' || text[37] != '}')
        return FALSE;
    unsigned long data1 = 0;
    unsigned int data2 = 0, data3 = 0, b[8] = {0};
    char tail = 0;
    int read = sscanf(text, "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &data1, &data2, &data3,
                      &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &tail);
    // Eleven hexadecimal fields and the character after them make 12 conversions, so a group that
    // ends early is noticed here.
    if (read != 12 || tail != '}')
        return FALSE;
    // With "{" at 0 and eight digits at 1 to 8, the first dash stands at 9; groups of four digits
    // put the others at 14, 19 and 24.
    static const int kDash[] = {9, 14, 19, 24};
    for (int i = 0; i < 4; ++i) {
        if (text[kDash[i]] != '-')
            return FALSE;
    }
    // Rejects blanks, plus signs and the "x" of a "0x" prefix, which sscanf would accept inside a
    // field.
    for (int i = 1; i < 37; ++i) {
        char c = text[i];
        BOOL hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '-')
            return FALSE;
    }
    guid.Data1 = data1;
    guid.Data2 = (unsigned short)data2;
    guid.Data3 = (unsigned short)data3;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = (unsigned char)b[i];
    return TRUE;
}

CString GuidToText(const GUID& guid)
{
    CString text;
    // Zero padding keeps every group at full width, so the result has the 38 characters that
    // GuidFromText demands.
    text.Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned long)guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

BOOL CSetupApiDeviceSource::ListDevices(const char* classGuid, std::vector<DEVICEPROPS>& devices)
{
    devices.clear();
    HDEVINFO handle = INVALID_HANDLE_VALUE;
    if (classGuid == NULL) {
        // Without a class GUID the system wants DIGCF_ALLCLASSES. A class text that is not a GUID
        // fails below instead of falling back to all classes.
        handle = SetupDiGetClassDevsA(NULL, NULL, NULL, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    } else {
        GUID guid;
        if (!GuidFromText(classGuid, guid))
            return FALSE;
        handle = SetupDiGetClassDevsA(&guid, NULL, NULL, DIGCF_PRESENT);
    }
    CDevInfoList list(handle);
    if (!list.IsOpen())
        return FALSE;
    SP_DEVINFO_DATA data;
    // SetupAPI refuses the structure unless its size is filled in before the first call.
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &data); ++i)
        devices.push_back(ReadDevice(list, data));
    return TRUE;
}

void CSetupApiDeviceSource::ListClasses(std::vector<DEVICECLASS>& classes)
{
    // The class keys rather than CM_Enumerate_Classes, which not every system implements.
    classes.clear();
    CRegKeyHandle root;
    if (root.Open(HKEY_LOCAL_MACHINE, DEVICE_CLASS_ROOT, KEY_READ) != ERROR_SUCCESS) {
        DEVICECLASS failed;
        failed.nResult = -3;
        classes.push_back(failed);
        return;
    }
    for (DWORD i = 0;; ++i) {
        CString keyName;
        LONG result = root.EnumSubKey(i, 256, keyName);
        if (result == ERROR_NO_MORE_ITEMS)
            return;
        if (result != ERROR_SUCCESS) {
            DEVICECLASS failed;
            // An overlong name spoils one class only: it leaves a row with -2 and the walk goes
            // on. Another error would recur at each index, so it leaves -3 as the last row and
            // ends the walk.
            failed.nResult = result == ERROR_MORE_DATA ? -2 : -3;
            classes.push_back(failed);
            if (result != ERROR_MORE_DATA)
                return;
            continue;
        }
        classes.push_back(ReadClass(keyName));
    }
}

BOOL CSetupApiDeviceSource::ClassGuidFromName(const char* name, CString& guid)
{
    // One class name can belong to several GUIDs. Four slots are tried first and the list grows to
    // the reported number if needed, though only the first GUID is returned.
    std::vector<GUID> found(4);
    DWORD required = 0;
    if (!SetupDiClassGuidsFromNameA(name, &found[0], (DWORD)found.size(), &required)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || required == 0)
            return FALSE;
        found.resize(required);
        if (!SetupDiClassGuidsFromNameA(name, &found[0], (DWORD)found.size(), &required))
            return FALSE;
    }
    // The call can succeed with no match; found[0] would then be an unfilled slot.
    if (required == 0)
        return FALSE;
    guid = GuidToText(found[0]);
    return TRUE;
}

BOOL CConfigManagerDeviceStatus::GetProblemCode(const DEVICEPROPS& device, ULONG& problem)
{
    ULONG status = 0;
    problem = 0;
    // The configuration manager insists on a place for the status flags, which are not passed on.
    // The problem code means something only when TRUE is returned; 0 then stands for no problem.
    return CM_Get_DevNode_Status(&status, &problem, device.dwDevInst, 0) == CR_SUCCESS;
}
