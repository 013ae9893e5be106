// Reduction of a hardware identifier to the short form the catalogue uses: vendor and
// device numbers (PCI\VEN_8086&DEV_1E3A&... gives 8086_1E3A) or a seven-character ACPI/PNP
// identifier (ACPI\PNP0C0A gives PNP0C0A). Empty when neither can be formed.
#pragma once
#include <afx.h>

CString ReduceHardwareId(const char* hardwareId);
