// Resource ids of the service-suite installer.
#pragma once

#define IDR_MAINFRAME 128   // accelerators of both frames
#define IDR_SKIN 202        // the skin archive, resource type "SKIN"
#define IDD_MESSAGEBOX 203  // the confirmation dialog under the skin window "Cancel_SetUp"
