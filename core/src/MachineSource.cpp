/*
 * Holds the device, status and software sources in effect, each starting at a built-in default. A
 * setter installs another source and returns the previous one, so it can be put back later, and
 * NULL restores the default. The pointers own nothing: a replacement must outlive its use.
 */
#include "MachineSource.h"
#include "MachineSourceAccess.h"
#include "RegistrySoftwareSource.h"
#include "SetupApiDeviceSource.h"

namespace {

CSetupApiDeviceSource g_defaultDevices;
CConfigManagerDeviceStatus g_defaultStatus;
CRegistrySoftwareSource g_defaultSoftware;

IDeviceSource* g_devices = &g_defaultDevices;
IDeviceStatus* g_status = &g_defaultStatus;
ISoftwareSource* g_software = &g_defaultSoftware;

template <class T>
T* Swap(T*& current, T* replacement, T* fallback)
{
    T* previous = current;
    current = replacement != NULL ? replacement : fallback;
    return previous;
}

}  // namespace

IDeviceSource* SetDeviceSource(IDeviceSource* source)
{
    return Swap<IDeviceSource>(g_devices, source, &g_defaultDevices);
}

IDeviceStatus* SetDeviceStatus(IDeviceStatus* status)
{
    return Swap<IDeviceStatus>(g_status, status, &g_defaultStatus);
}

ISoftwareSource* SetSoftwareSource(ISoftwareSource* source)
{
    return Swap<ISoftwareSource>(g_software, source, &g_defaultSoftware);
}

IDeviceSource& CurrentDeviceSource()
{
    return *g_devices;
}

IDeviceStatus& CurrentDeviceStatus()
{
    return *g_status;
}

ISoftwareSource& CurrentSoftwareSource()
{
    return *g_software;
}
