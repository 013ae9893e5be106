// The present devices as the catalogue's Hardid checks see them. Tests give their own list.
#pragma once
#include <afx.h>
#include <vector>

class IDeviceSource {
public:
    virtual ~IDeviceSource() {}
    // Appends the first hardware identifier of each present device, in enumeration order.
    // Devices without the property are left out; a read that fails otherwise ends the list
    // (what was found so far stays).
    virtual void EnumFirstHardwareIds(std::vector<CString>& ids) = 0;
};

// SetupAPI over all device classes.
class CSetupApiDeviceSource : public IDeviceSource {
public:
    void EnumFirstHardwareIds(std::vector<CString>& ids) override;
};
