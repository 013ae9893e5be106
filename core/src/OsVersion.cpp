/*
 * Maps the version numbers of Windows to one index and that index to a name and two catalogue
 * numbers. MapOsIndex() works from its arguments alone, and the other functions read the table row
 * at the index. They check the range first, so a bad index gives NULL or -1.
 */
#include "OsVersion.h"
#include "GlobalData.h"

namespace {

struct OsRow {
    const char* name;
    int diskSystemItem;
    int diskSystemItemXXX;
};

// The position of a row is its OS_ index, so rows must stay in the order of those constants; a row
// out of place would give another system's name and numbers.
const OsRow kOsTable[OS_INDEX_COUNT] = {
    {"Windows 3.x", -1, -1},
    {"Windows 95", -1, -1},
    {"Windows 98", -1, -1},
    {"Windows 98SE", -1, -1},
    {"Windows Me", -1, -1},
    {"Windows NT", -1, -1},
    {"Windows 2000", -1, -1},
    {"Windows 2003", -1, -1},
    {"Windows XP", 1, 234},
    {"Windows XP 64-bit", 2, 235},
    {"Windows Vista 32-bit", 4, 236},
    {"Windows Vista 64-bit", 5, 237},
    {"Windows 7 32-bit", 25, 231},
    {"Windows 7 64-bit", 26, 233},
    {"Windows 8 32-bit", 31, 240},
    {"Windows 8 64-bit", 32, 241},
    {"Windows 8.1 32-bit", 33, 242},
    {"Windows 8.1 64-bit", 34, 243},
};

int Pick(BOOL wow64, int native, int underWow64)
{
    return wow64 ? underWow64 : native;
}

}  // namespace

int MapOsIndex(DWORD platformId, DWORD major, DWORD minor, BOOL wow64, BOOL windows81)
{
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (major != 4)
            return OS_WIN95;
        if (minor == 10)
            return OS_WIN98;
        if (minor == 90)
            return OS_WINME;
        return OS_WIN95;
    }
    // From here on only the NT family is left.
    if (platformId != VER_PLATFORM_WIN32_NT)
        return OS_WIN3X;
    // The version numbers of 8.1 read 6.2 for programs without a compatibility manifest.
    if (windows81)
        return Pick(wow64, OS_WIN81_32, OS_WIN81_64);
    // For example, 6.2 with wow64 TRUE gives OS_WIN8_64 and with FALSE OS_WIN8_32. This is reached
    // only once 8.1 is ruled out, since both can read 6.2.
    if (major == 6 && minor == 2)
        return Pick(wow64, OS_WIN8_32, OS_WIN8_64);
    if (major == 6 && minor == 1)
        return Pick(wow64, OS_WIN7_32, OS_WIN7_64);
    if (major == 6 && minor == 0)
        return Pick(wow64, OS_VISTA_32, OS_VISTA_64);
    if (major == 5 && minor == 0)
        return OS_WIN2000;
    if (major == 5 && minor == 1)
        return Pick(wow64, OS_WINXP, OS_WINXP_64);
    if (major == 5 && minor == 2)
        return OS_WIN2003;
    if (major == 4 && minor == 0)
        return OS_WINNT;
    // A version matched by no test above, such as 6.3 with windows81 FALSE, ends here.
    return OS_WIN3X;
}

const char* OsIndexName(int index)
{
    if (index < 0 || index >= OS_INDEX_COUNT)
        return NULL;
    return kOsTable[index].name;
}

int OsDiskSystemItem(int index)
{
    // Systems before XP have no catalogue number, in the table as well as here.
    if (index < OS_WINXP || index >= OS_INDEX_COUNT)
        return -1;
    return kOsTable[index].diskSystemItem;
}

int OsDiskSystemItemXXX(int index)
{
    if (index < OS_WINXP || index >= OS_INDEX_COUNT)
        return -1;
    return kOsTable[index].diskSystemItemXXX;
}
