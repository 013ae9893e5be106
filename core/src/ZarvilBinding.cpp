#include "ZarvilBinding.h"
#include <string>

namespace {

std::string& LibraryName()
{
    static std::string name = "Zarvil.dll";
    return name;
}

ZarvilEntryPoints Load()
{
    ZarvilEntryPoints entry = {NULL, NULL, NULL, NULL};
    // Kept loaded for the life of the process: its threads call back into this library.
    HMODULE library = LoadLibraryA(LibraryName().c_str());
    if (library == NULL)
        return entry;
    entry.pfnSimpleDownloadUrlFile =
        (PFN_SimpleDownloadUrlFile)GetProcAddress(library, "SimpleDownloadUrlFile");
    entry.pfnDownloadToFile = (PFN_DownloadToFile)GetProcAddress(library, "DownloadToFile");
    entry.pfnGetDownloadFileSize =
        (PFN_GetDownloadFileSize)GetProcAddress(library, "GetDownloadFileSize");
    entry.pfnStopDownloadFile = (PFN_StopDownloadFile)GetProcAddress(library, "StopDownloadFile");
    return entry;
}

}  // namespace

const ZarvilEntryPoints& BindZarvil()
{
    // First called on the UI thread before any download thread exists.
    static const ZarvilEntryPoints entry = Load();
    return entry;
}

void SetZarvilLibraryName(const char* fileName)
{
    LibraryName() = fileName;
}
