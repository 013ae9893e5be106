// The machine sources in effect, for the library's own code.
#pragma once
#include "MachineSource.h"

IDeviceSource& CurrentDeviceSource();
IDeviceStatus& CurrentDeviceStatus();
ISoftwareSource& CurrentSoftwareSource();
