/*
 * Lists the present devices in two forms: reduced hardware identifiers with driver texts, and
 * devices that report a problem code. ScanDevices walks one flat device list and then adds devices
 * without a setup class that it has not taken yet. ListProblemDevices walks class by class through
 * EnumDeviceClass and EnumClassDevice, then appends the classless devices. Those two keep the last
 * lists they read in members, so that successive indexes see the same list; index 0 reads it
 * afresh. Devices and problem codes come from the replaceable sources, while FindClassDriverInfo
 * reads the registry itself.
 */
#include "DeviceProbe.h"
#include <set>
#include <string>
#include "HardwareId.h"
#include "MachineSourceAccess.h"
#include "RegKey.h"
#include "SetupApiDeviceSource.h"

namespace {

// Stands for provider, version and bus; the problem field is appended after it, which gives the
// same four fields as DriverText.
const char kUnknownDriver[] = "unknown|unknown|unknown|";

// An unreadable status gives an empty field, which keeps it apart from "0", a device without a
// problem.
CString ProblemField(BOOL readable, ULONG problem)
{
    CString field;
    if (readable)
        field.Format("%lu", problem);
    return field;
}

CString DriverText(const CString& provider, const CString& version, const CString& bus,
                   const CString& problem)
{
    return provider + "|" + version + "|" + bus + "|" + problem + "|";
}

// Tries the device's own driver values first, then a search of its class key. If both fail, the
// bus is given as unknown too, for example "unknown|unknown|unknown|28|" for problem 28.
CString FindDriverText(const DEVICEPROPS& device, const CString& reducedId, const CString& problem)
{
    CString bus = HardwareIdBus(device.strHardwareId);
    if (device.bDriverVersion && device.bProviderName)
        return DriverText(device.strProviderName, device.strDriverVersion, bus, problem);
    CString version, provider;
    if (device.bClassGuid &&
        CDeviceProbe::FindClassDriverInfo(device.strClassGuid, reducedId, version, provider))
        return DriverText(provider, version, bus, problem);
    return CString(kUnknownDriver) + problem + "|";
}

// Driver instances sit under a class key in sub-keys named with digits, such as "0000"; this
// filters out the others.
BOOL IsNumberedKey(const CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return FALSE;
    }
    return TRUE;
}

CString DollarAmpersands(CString hardwareId)
{
    hardwareId.Replace("&", "$");
    return hardwareId;
}

}  // namespace

// "pci\VEN_8086" gives "PCI"; an identifier without a backslash is returned whole, in upper case.
CString HardwareIdBus(const CString& hardwareId)
{
    int slash = hardwareId.Find('\\');
    CString bus = slash < 0 ? hardwareId : hardwareId.Left(slash);
    bus.MakeUpper();
    return bus;
}

// The flags decide, not the text, so a friendly name that is present but empty still wins over the
// description. On FALSE, name is left unchanged.
BOOL DeviceDisplayName(const DEVICEPROPS& device, CString& name)
{
    if (device.bFriendlyName) {
        name = device.strFriendlyName;
        return TRUE;
    }
    if (device.bDescription) {
        name = device.strDescription;
        return TRUE;
    }
    return FALSE;
}

CDeviceProbe::CDeviceProbe() : m_nListedResult(-1) {}

// ids and drivers grow together, so the same index in both describes one device. The result is 0
// even when the device list cannot be opened; the lists are then empty.
int CDeviceProbe::ScanDevices(CString* report, DEVICELIST& list)
{
    list.ids.clear();
    list.drivers.clear();
    std::vector<DEVICEPROPS> devices;
    if (!CurrentDeviceSource().ListDevices(NULL, devices))
        return 0;
    std::set<std::string> seen;
    IDeviceStatus& status = CurrentDeviceStatus();
    for (size_t i = 0; i < devices.size(); ++i) {
        const DEVICEPROPS& device = devices[i];
        // A device whose identifier cannot be read is passed over like one without any; the
        // devices after it are still scanned.
        if (device.nHardwareId != HWID_READ)
            continue;
        CString name;
        // Devices skipped here have not entered seen, so the classless pass below can still add
        // them.
        if (!DeviceDisplayName(device, name) || name.CompareNoCase("USB Composite Device") == 0)
            continue;
        ULONG problem = 0;
        BOOL readable = status.GetProblemCode(device, problem);
        CString reduced = ReduceHardwareId(device.strHardwareId);
        // Several devices can reduce to the same identifier; the first one in the system's order
        // is kept. The set also serves the classless pass, which keeps it from listing a device
        // twice.
        if (reduced.IsEmpty() || !seen.insert((const char*)reduced).second)
            continue;
        CString driver = FindDriverText(device, reduced, ProblemField(readable, problem));
        list.ids.push_back(reduced);
        list.drivers.push_back(driver);
        if (report != NULL) {
            CString line;
            // An unreadable status is printed as 0 in this column, while the problem field inside
            // the driver text stays empty.
            line.Format("%s|%s|%d|", (const char*)reduced, (const char*)name,
                        readable ? (int)problem : 0);
            *report += line + driver + "<br>";
        }
    }

    std::vector<CLASSLESSDEVICE> classless;
    // Works on the list already read, so both passes see the same devices.
    CollectClassless(devices, classless);
    for (size_t i = 0; i < classless.size(); ++i) {
        if (classless[i].nProblemCode == 0 || list.ids.empty())
            continue;
        CString reduced = ReduceHardwareId(classless[i].strHardwareId);
        if (reduced.IsEmpty() || !seen.insert((const char*)reduced).second)
            continue;
        // Without a class there is no driver to look for: report it as not installed.
        list.ids.push_back(reduced);
        list.drivers.push_back(CString(kUnknownDriver) + "28|");
        if (report != NULL)
            *report += reduced + kUnknownDriver + "<br>";
    }
    return 0;
}

BOOL CDeviceProbe::FindClassDriverInfo(const char* classGuid, const char* reducedId,
                                       CString& version, CString& provider)
{
    CString path;
    path.Format("%s\\%s", DEVICE_CLASS_ROOT, classGuid != NULL ? classGuid : "");
    CRegKeyHandle classKey;
    if (classKey.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS)
        return FALSE;

    CString lower(reducedId != NULL ? reducedId : "");
    lower.MakeLower();
    // Splits at the first underscore: "8086_1C3A" becomes "8086" and "1c3a", and both must occur
    // in MatchingDeviceId, as they do in "pci\ven_8086&dev_1c3a". Without an underscore only the
    // first part is tested. Both sides are lower-cased because Find is case-sensitive.
    int split = lower.Find('_');
    CString vendorPart = split < 0 ? lower : lower.Left(split);
    CString devicePart = split < 0 ? CString() : lower.Mid(split + 1);

    for (DWORD i = 0;; ++i) {
        CString subName;
        LONG result = classKey.EnumSubKey(i, 256, subName);
        // A name too long for the buffer costs only that sub-key; other errors, including the end
        // of the enumeration, finish the search without a match.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return FALSE;
        if (!IsNumberedKey(subName))
            continue;
        CRegKeyHandle sub;
        if (sub.Open(classKey, subName, KEY_READ) != ERROR_SUCCESS)
            continue;
        CString matching;
        if (!sub.QueryString("MatchingDeviceId", 1024, matching))
            continue;
        matching.MakeLower();
        if (matching.Find(vendorPart) < 0)
            continue;
        if (!devicePart.IsEmpty() && matching.Find(devicePart) < 0)
            continue;
        // The first matching sub-key decides the result. If ProviderName is missing, version may
        // already be filled, so the outputs count only on TRUE.
        return sub.QueryString("DriverVersion", 260, version) &&
               sub.QueryString("ProviderName", 260, provider);
    }
}

UINT CDeviceProbe::ListClasslessDevices(std::vector<CLASSLESSDEVICE>& out)
{
    out.clear();
    std::vector<DEVICEPROPS> devices;
    if (!CurrentDeviceSource().ListDevices(NULL, devices))
        return 0;
    CollectClassless(devices, out);
    return (UINT)out.size();
}

void CDeviceProbe::CollectClassless(const std::vector<DEVICEPROPS>& devices,
                                    std::vector<CLASSLESSDEVICE>& out)
{
    IDeviceStatus& status = CurrentDeviceStatus();
    for (size_t i = 0; i < devices.size(); ++i) {
        const DEVICEPROPS& device = devices[i];
        if (device.nHardwareId != HWID_READ || device.bClassGuid)
            continue;
        CLASSLESSDEVICE entry;
        // A device whose status cannot be read is left out, so each nProblemCode in the list was
        // really read.
        if (!status.GetProblemCode(device, entry.nProblemCode))
            continue;
        entry.strHardwareId = device.strHardwareId;
        out.push_back(entry);
    }
}

int CDeviceProbe::EnumDeviceClass(int index, CString& name, CString& description,
                                  BOOL& deviceListOpens, BOOL& classKeyOpens)
{
    if (index == 0 || m_classes.empty())
        CurrentDeviceSource().ListClasses(m_classes);
    // -1 means past the end. The entry's own -2 or -3 below concerns one class only, so a caller
    // can go on with the next index. The outputs are written only when the result is 0.
    if (index < 0 || (size_t)index >= m_classes.size())
        return -1;
    const DEVICECLASS& entry = m_classes[index];
    if (entry.nResult != 0)
        return entry.nResult;
    name = entry.strName;
    description = entry.strDescription;
    deviceListOpens = entry.bDeviceListOpens;
    classKeyOpens = entry.bClassKeyOpens;
    return 0;
}

int CDeviceProbe::EnumClassDevice(const char* className, int index, CString& problemCode,
                                  CString& hardwareId, CString& name)
{
    // The class's device list is read once per class, not once per device.
    if (index == 0 || m_strListedClass != className) {
        m_strListedClass = className;
        m_classDevices.clear();
        CString guid;
        if (!CurrentDeviceSource().ClassGuidFromName(className, guid))
            m_nListedResult = -2;
        else if (!CurrentDeviceSource().ListDevices(guid, m_classDevices))
            m_nListedResult = -3;
        else
            m_nListedResult = 0;
    }
    // A failed listing is remembered as well: later indexes of the same class return the same -2
    // or -3 without asking the source again.
    if (m_nListedResult != 0)
        return m_nListedResult;
    if (index < 0 || (size_t)index >= m_classDevices.size())
        return -1;
    const DEVICEPROPS& device = m_classDevices[index];
    // -4 concerns this device alone; the next index may still succeed.
    if (!DeviceDisplayName(device, name))
        return -4;
    ULONG problem = 0;
    BOOL readable = CurrentDeviceStatus().GetProblemCode(device, problem);
    problemCode = ProblemField(readable, problem);
    hardwareId = device.nHardwareId == HWID_READ ? device.strHardwareId : CString();
    return 0;
}

// Appends to out without clearing it, so the result counts entries that were there before the
// call.
UINT CDeviceProbe::ListProblemDevices(std::vector<_HARDWAREINFO>& out)
{
    // Dropping both caches keeps an earlier enumeration on this object from supplying outdated
    // lists.
    m_classes.clear();
    m_strListedClass.Empty();
    for (int i = 0;; ++i) {
        CString className, description;
        BOOL listOpens = FALSE, keyOpens = FALSE;
        int result = EnumDeviceClass(i, className, description, listOpens, keyOpens);
        if (result == -1)
            break;
        if (result != 0 || !listOpens || !keyOpens)
            continue;
        for (int j = 0;; ++j) {
            CString problem, hardwareId, name;
            int device = EnumClassDevice(className, j, problem, hardwareId, name);
            // These results concern the whole class. -2 and -3 repeat for each index, so going on
            // instead of leaving the loop would never end.
            if (device == -1 || device == -2 || device == -3)
                break;
            if (device != 0)
                continue;
            problem.Trim();
            // Skips devices without a problem ("0") and those whose status could not be read
            // (empty).
            if (problem.IsEmpty() || atoi(problem) == 0)
                continue;
            _HARDWAREINFO info;
            info.strName = name;
            info.strProblemCode = problem;
            info.strHardwareId = DollarAmpersands(hardwareId);
            out.push_back(info);
        }
    }

    std::vector<CLASSLESSDEVICE> classless;
    // The walk above goes by class and cannot reach devices without one, so they are fetched
    // separately.
    ListClasslessDevices(classless);
    for (size_t i = 0; i < classless.size(); ++i) {
        if (classless[i].nProblemCode == 0)
            continue;
        _HARDWAREINFO info;
        info.strName = "Other device";
        info.strProblemCode.Format("%lu", classless[i].nProblemCode);
        CString hardwareId = classless[i].strHardwareId;
        hardwareId.Trim();
        info.strHardwareId = DollarAmpersands(hardwareId);
        out.push_back(info);
    }
    return (UINT)out.size();
}
