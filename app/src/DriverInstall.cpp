#include "DriverInstall.h"

#include <algorithm>
#include <set>

#include "DriverListCtrl.h"
#include "FolderTree.h"
#include "GlobalData.h"
#include "PlainName.h"
#include "SetupRunner.h"
#include "SharedHelpers.h"

namespace {

// The items that running installer workers still have to install, across all workers: the
// automatic install of a row must not install it a second time beside the batch.
CCriticalSection g_csHeld;
std::multiset<const DriverListItem*> g_heldItems;

void Hold(const DriverListItem* item)
{
    CSingleLock lock(&g_csHeld, TRUE);
    g_heldItems.insert(item);
}

void Release(const DriverListItem* item)
{
    CSingleLock lock(&g_csHeld, TRUE);
    std::multiset<const DriverListItem*>::iterator it = g_heldItems.find(item);
    if (it != g_heldItems.end())
        g_heldItems.erase(it);
}

BOOL FileExists(const CString& path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The item's own unpack folder: the first part of its setup path, when that is a plain
// folder name; empty when the setup lies in the package folder itself. Catalogue texts decide
// what is removed here, so nothing but a plain name inside the package folder qualifies.
CString UnpackFolderOf(const CString& packageFolder, const CString& mainFile)
{
    int slash = mainFile.Find('\\');
    if (slash <= 0)
        return CString();
    CString first = mainFile.Left(slash);
    return IsPlainFileName(first) ? packageFolder + first + "\\" : CString();
}

}  // namespace

CDriverInstall::CDriverInstall(CWnd* owner, UINT message, CDriverInstallParameter* parameter)
    : INotifyWapper(owner, message), m_pInstallParameter(parameter)
{
    m_pParameter = parameter;
}

CDriverInstall::~CDriverInstall() {}

BOOL CDriverInstall::IsItemHeld(const DriverListItem* item)
{
    CSingleLock lock(&g_csHeld, TRUE);
    return g_heldItems.count(item) != 0;
}

HANDLE CDriverInstall::Start()
{
    {
        CSingleLock lock(&m_csQueue, TRUE);
        for (size_t i = 0; i < m_pInstallParameter->items.size(); ++i)
            Hold(m_pInstallParameter->items[i]);
    }
    return INotifyWapper::Start();
}

void CDriverInstall::Stop()
{
    CSingleLock lock(&m_csQueue, TRUE);
    for (size_t i = 0; i < m_pInstallParameter->items.size(); ++i)
        Release(m_pInstallParameter->items[i]);
    m_pInstallParameter->items.clear();
}

DriverListItem* CDriverInstall::TakeNextItem()
{
    CSingleLock lock(&m_csQueue, TRUE);
    std::vector<DriverListItem*>& items = m_pInstallParameter->items;
    if (items.empty())
        return NULL;
    DriverListItem* item = items.front();
    items.erase(items.begin());
    return item;
}

int CDriverInstall::Run()
{
    size_t count;
    {
        CSingleLock lock(&m_csQueue, TRUE);
        count = m_pInstallParameter->items.size();
    }
    size_t index = 0;
    for (DriverListItem* item = TakeNextItem(); item != NULL; item = TakeNextItem(), ++index) {
        if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
            ::SendMessage(m_pOwner->GetSafeHwnd(), m_nMessage, m_pInstallParameter->code + 10,
                          MAKELPARAM((WORD)index, (WORD)count));
        // Released only after its code is handled, so that the row is never seen downloaded
        // and free in between.
        SendToList(InstallItem(item, count), item->row);
        Release(item);
    }
    return index == count ? 1 : 0;
}

void CDriverInstall::SendToList(UINT code, int row)
{
    CDriverListCtrl* list = m_pInstallParameter->pListCtrl;
    if (list != NULL && list->GetSafeHwnd() != NULL)
        ::SendMessage(list->GetSafeHwnd(), WM_WORKER_NOTIFY, code, row);
}

void CDriverInstall::UnpackArchive(const CString& archive, const CString& packageFolder, const CString& mainFile)
{
    CString unpackFolder = UnpackFolderOf(packageFolder, mainFile);
    if (!unpackFolder.IsEmpty() && GetFileAttributesA(unpackFolder) != INVALID_FILE_ATTRIBUTES)
        RemoveFolderTree(unpackFolder);
    CString target = unpackFolder.IsEmpty() ? packageFolder : unpackFolder;
    target = target.Left(target.GetLength() - 1);  // a "\" before the closing quote would escape it
    CString command;
    command.Format("\"%s7za.exe\" x \"%s\" -o\"%s\" -y", (const char*)GetModuleDirectory(), (const char*)archive,
                   (const char*)target);
    RunProcessAndWait(command);
}

int CDriverInstall::InstallItem(DriverListItem* item, size_t count)
{
    // Each path below comes from catalogue texts: an item whose texts would lead outside its
    // package folder is not installed.
    CString packageFolder;
    if (!PackageFolderOf(*item, packageFolder) || !IsPlainRelativePath(item->mainFile)) {
        OutputDebugStringA("Tessaro: not installed, its setup path leaves the package folder: [" + item->mainFile +
                           "]\n");
        return NOTIFY_ITEM_FAILED;
    }
    packageFolder += "\\";
    CString archive = packageFolder + PackageNameOfUrl(item->url);
    if (!FileExists(archive))
        return NOTIFY_ITEM_FAILED;
    UnpackArchive(archive, packageFolder, item->mainFile);

    SendToList(NOTIFY_ITEM_INSTALLING, item->row);
    SetupResult result = RunItemSetup(packageFolder + item->mainFile, item->commandLine, item->timeout);
    if (!IsSetupSuccess(result))
        return NOTIFY_ITEM_FAILED;
    if (count >= 2 || item->key.IsEmpty())
        return NOTIFY_ITEM_INSTALLED;
    return CGlobalData::Instance()->IsDriverFinished(item->programFlag == 0, item->key) ? NOTIFY_ITEM_VERIFIED
                                                                                     : NOTIFY_ITEM_FAILED;
}
