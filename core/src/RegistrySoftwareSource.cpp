/*
 * Walks the uninstall key of one registry view, 64-bit or 32-bit, and makes an entry of each
 * sub-key, with flags that tell which values could be read.
 */
#include "RegistrySoftwareSource.h"
#include "RegKey.h"

BOOL CRegistrySoftwareSource::ListUninstallEntries(BOOL view64, std::vector<UNINSTALLENTRY>& entries)
{
    entries.clear();
    REGSAM view = view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    CRegKeyHandle root;
    if (root.Open(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, KEY_READ | view) != ERROR_SUCCESS)
        return FALSE;
    for (DWORD i = 0;; ++i) {
        UNINSTALLENTRY entry;
        LONG result = root.EnumSubKey(i, 256, entry.strKeyName);
        if (result == ERROR_MORE_DATA)
            continue;  // a name longer than the buffer: not one of ours to read
        if (result != ERROR_SUCCESS)
            break;
        CRegKeyHandle sub;
        // A sub-key that cannot be opened is still listed, with bOpened false. The view flag is
        // given again so that the sub-key is opened in the same view as its parent.
        entry.bOpened = sub.Open(root, entry.strKeyName, KEY_READ | view) == ERROR_SUCCESS;
        if (entry.bOpened) {
            entry.bDisplayName = sub.QueryString("DisplayName", 256, entry.strDisplayName);
            entry.bDisplayVersion = sub.QueryString("DisplayVersion", 256, entry.strDisplayVersion);
        }
        entries.push_back(entry);
    }
    return TRUE;
}
