/*
 * Walks the device-information set of the present devices and appends one identifier string per
 * device to the caller's list. The set is held by a small owner object, so every return path frees
 * it.
 */
#include "DeviceSource.h"
#include <windows.h>
#include <setupapi.h>

namespace {

// Owns a device-information set.
class DevInfoList {
public:
    explicit DevInfoList(HDEVINFO set) : set_(set) {}
    ~DevInfoList()
    {
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }
    HDEVINFO get() const { return set_; }
    DevInfoList(const DevInfoList&) = delete;
    DevInfoList& operator=(const DevInfoList&) = delete;

private:
    HDEVINFO set_;
};

}  // namespace

void CSetupApiDeviceSource::EnumFirstHardwareIds(std::vector<CString>& ids)
{
    DevInfoList devices(SetupDiGetClassDevsA(NULL, NULL, NULL, DIGCF_ALLCLASSES | DIGCF_PRESENT));
    if (devices.get() == INVALID_HANDLE_VALUE)
        return;
    std::vector<BYTE> buffer(512);
    SP_DEVINFO_DATA device = {};
    // SetupAPI refuses the structure unless its size is filled in before the first call.
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices.get(), i, &device); ++i) {
        DWORD type = 0, needed = 0;
        BOOL ok;
        // The size passed is two bytes short of the buffer, which reserves room for the terminator
        // set below.
        while (!(ok = SetupDiGetDeviceRegistryPropertyA(devices.get(), &device, SPDRP_HARDWAREID, &type,
                                                        buffer.data(), (DWORD)buffer.size() - 2, &needed)) &&
               GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(needed + 2);
        }
        if (!ok) {
            if (GetLastError() == ERROR_INVALID_DATA)
                continue;  // the device has no hardware identifier
            return;
        }
        buffer[buffer.size() - 2] = 0;  // a multi-string the device wrote without terminator
        // The property is a multi-string; the conversion stops at the first zero, so just the
        // first identifier is taken.
        ids.push_back(CString((const char*)buffer.data()));
    }
}
