/*
 * Turns a catalogue entry into a list row that stands on its own and works out the folder its
 * package belongs in. The constructor copies the entry's fields and maps its part text to a
 * category number. PackageFolderOf later joins the row's catalogue number to the download folder,
 * once that number and the file name in the row's URL have passed the plain-name check.
 */
#include "DriverListItem.h"

#include "GlobalData.h"
#include "PlainName.h"
#include "TessaroProcessor.h"

namespace {

// Two spellings of each category, as the catalogues use them; the first table wins.
const char* const kPartNames[2][12] = {
    {"主板及芯片组", "显卡", "声卡", "无线网卡", "摄像头", "蓝牙模块", "键盘", "指纹识别", "鼠标", "补丁", "其它",
     "电源管理"},
    {"主板", "显示卡", "声卡", "无线网卡", "摄像头", "蓝牙", "键盘", "指纹识别", "鼠标", "补丁", "其它", "电源"},
};

const int kOtherCategory = 10;

}  // namespace

DriverListItem::DriverListItem()
    : row(-1), state(ITEM_TO_DOWNLOAD), progress(0), taskId(0), timeout(0), included(1), entryState(0),
      programFlag(0), category(kOtherCategory)
{
}

DriverListItem::DriverListItem(const tagCONFIGITEM& entry) : DriverListItem()
{
    version = entry.Version;
    desc = entry.Desc;
    name = entry.Name;
    url = entry.URL;
    diskNum = entry.DiskNum;
    mainFile = entry.MainFile;
    commandLine = entry.CommandLine;
    timeout = entry.Timeout;
    id = entry.Id;
    size = entry.Size;
    // DeviceInfo holds "device|version": "Touchpad|1.2" gives deviceName "Touchpad" and
    // installedVersion "1.2". Without a bar both stay empty.
    int bar = entry.DeviceInfo.Find('|');
    if (bar >= 0) {
        deviceName = entry.DeviceInfo.Left(bar);
        installedVersion = entry.DeviceInfo.Mid(bar + 1);
    }
    entryState = entry.State;
    programFlag = entry.RestartCount;
    category = CategoryOfPart(entry.Part);
    key = entry.Key;
}

int CategoryOfPart(const CString& part)
{
    for (int table = 0; table < 2; ++table) {
        for (int i = 0; i < 12; ++i) {
            // The index alone is returned, so both spellings share a number: "显示卡" misses the
            // first table and gets 1 from the second, just like "显卡".
            if (part == kPartNames[table][i])
                return i;
        }
    }
    return kOtherCategory;
}

CString DownloadFolder()
{
    // The first look-up returns the folder as stored; from then on the library keeps it with
    // its backslash (and knows a trail byte of a Chinese name from a real one).
    CGlobalData* data = CGlobalData::Instance();
    CString folder = data->GetDownloadPathLocation(1);
    if (folder.Right(1) != "\\")
        folder = data->GetDownloadPathLocation(1);
    return folder;
}

CString PackageNameOfUrl(const CString& url)
{
    // Without a slash ReverseFind gives -1, so Mid(0) returns the whole text.
    return url.Mid(url.ReverseFind('/') + 1);
}

BOOL PackageFolderOf(const DriverListItem& item, CString& folder)
{
    CString disk = item.diskNum;
    // A number such as "12/" would fail the plain-name check, so one closing slash comes off
    // first.
    if (disk.Right(1) == "/")
        disk = disk.Left(disk.GetLength() - 1);
    // An empty catalogue number is accepted and means the download folder itself.
    if ((!disk.IsEmpty() && !IsPlainFileName(disk)) || !IsPlainFileName(PackageNameOfUrl(item.url))) {
        OutputDebugStringA("Tessaro: row refused, its catalogue number or package name is not a plain name: [" +
                           item.diskNum + "] [" + item.url + "]\n");
        return FALSE;
    }
    folder = DownloadFolder();
    // CreateDirectoryA makes one level at a time, so the parent has to come first.
    CreateDirectoryA(folder, NULL);
    folder += disk;
    CreateDirectoryA(folder, NULL);
    if (folder.Right(1) == "\\")
        folder = folder.Left(folder.GetLength() - 1);
    return TRUE;
}
