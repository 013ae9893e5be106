// CGlobalData: the download folder, "Setting.ini" and the program's folders.
#include <stdio.h>
#include "GlobalData.h"
#include "ModulePaths.h"

namespace {

CString SettingsFolder()
{
    return AppDataFolder() + "Tessaro\\";
}

CString SettingsFile()
{
    return SettingsFolder() + "Setting.ini";
}

// Rewrites "Setting.ini" whole; a file that cannot be opened for writing is skipped.
void WriteSettings(const CString& downloadFolder)
{
    // Binary mode keeps the "\r\n" below as written; text mode would turn it into "\r\r\n".
    FILE* file = fopen(SettingsFile(), "wb");
    if (file == NULL)
        return;
    fprintf(file, "[Path]\r\nDriverPath=%s\r\n", (const char*)downloadFolder);
    fclose(file);
}

BOOL SettingsFileExists()
{
    FILE* file = fopen(SettingsFile(), "rb");
    if (file == NULL)
        return FALSE;
    fclose(file);
    return TRUE;
}

}  // namespace

// The first call settles the folder, from "Setting.ini" or the default, and keeps it in
// m_strDownloadPath for later calls. The default is written to the file only when create is not 0
// and the program is not offline.
CString CGlobalData::GetDownloadPathLocation(int create)
{
    // The stored text may lack its final backslash, as SetDownloadPathLocation() keeps the folder
    // as given.
    if (!m_strDownloadPath.IsEmpty()) {
        m_strDownloadPath = WithBackslash(m_strDownloadPath);
        return m_strDownloadPath;
    }
    // fopen() creates no folders, so this one must exist before WriteSettings() runs.
    EnsureFolder(SettingsFolder());
    BOOL haveSettings = SettingsFileExists();
    CString defaultFolder = GetOptimDirectory();
    EnsureFolder(defaultFolder);

    CString folder;
    if (haveSettings) {
        char value[260] = {0};
        // A missing DriverPath gives the default folder; a value longer than 259 characters is cut
        // to fit.
        GetPrivateProfileStringA("Path", "DriverPath", defaultFolder, value, sizeof value,
                                 SettingsFile());
        folder = value;
    } else {
        folder = defaultFolder;
        if (create != 0 && m_nTessaroType != TESSARO_TYPE_OFFLINE)
            WriteSettings(folder);
    }
    m_strDownloadPath = folder;
    return m_strDownloadPath;
}

void CGlobalData::SetDownloadPathLocation(int, const char* folder)
{
    CString text(folder != NULL ? folder : "");
    // Offline the choice lasts for this run only: no folder is created and no file written.
    if (m_nTessaroType != TESSARO_TYPE_OFFLINE) {
        EnsureFolder(SettingsFolder());
        EnsureFolder(WithBackslash(text));
        WriteSettings(text);
    }
    m_strDownloadPath = text;
}

CString CGlobalData::GetOptimDirectory()
{
    return AppDataFolder() + "InstallDriver\\";
}

CString CGlobalData::GetInstallFilePath()
{
    CString folder = GetDownloadPathLocation(1);
    // Drops what follows the last backslash; "D:\A\B\" comes back unchanged.
    int slash = folder.ReverseFind('\\');
    if (slash < 0)
        return folder;
    folder = folder.Left(slash) + "\\";
    EnsureFolder(folder);
    return folder;
}

CString CGlobalData::GetDriverDirectory()
{
    CString folder = WithBackslash(GetDownloadPathLocation(1));
    // Created before the disk folder below it, because EnsureFolder() makes one level at a time.
    EnsureFolder(folder);
    if (m_strDiskFolder.IsEmpty())
        return folder;
    folder += m_strDiskFolder + "\\";
    EnsureFolder(folder);
    return folder;
}

CString CGlobalData::GetCacheFilePath()
{
    CString folder = ProgramFolder() + "cache\\";
    EnsureFolder(folder);
    return folder;
}
