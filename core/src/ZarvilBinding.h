// The four entry points of Zarvil.dll that the download manager uses, bound by name once per
// process. Each is null when the library or the function is missing.
#pragma once
#include <windows.h>
#include "Zarvil.h"

struct ZarvilEntryPoints {
    PFN_SimpleDownloadUrlFile pfnSimpleDownloadUrlFile;
    PFN_DownloadToFile pfnDownloadToFile;
    PFN_GetDownloadFileSize pfnGetDownloadFileSize;
    PFN_StopDownloadFile pfnStopDownloadFile;
};

// Loads the library (first call only) through the system's normal library search.
const ZarvilEntryPoints& BindZarvil();

// Test seam: the file name loaded instead of "Zarvil.dll"; only before the first BindZarvil.
void SetZarvilLibraryName(const char* fileName);
