/*
 * Shows packages as an owner-drawn list box and carries each row through download and install. A
 * row owns a heap DriverListItem, kept as its item data, whose state decides the button's look and
 * what a click does. A click starts a download task, whose status calls find the row through the
 * task identifier; a download started by the button is then installed, after a timer delay, by a
 * CDriverInstall worker that reports to OnItemNotify. Tasks hold row numbers and workers hold
 * record pointers, so rows must not be cleared while either is still in use.
 */
#include "DriverListCtrl.h"

#include <shlobj.h>

#include <algorithm>

#include <OwnerDrawStatic.h>

#include "DownloadUtility.h"
#include "DriverInstall.h"
#include "GlobalData.h"
#include "NotifyWapper.h"
#include "TessaroProcessor.h"
#include "SharedHelpers.h"
#include "XWScrollBar.h"
#include "resource.h"

#ifndef WM_CAPTION_COMMAND
#define WM_CAPTION_COMMAND 0x04D1
#endif

namespace {

// Posted to the list itself: ask the network question once the sent status message is over.
const UINT WM_LIST_ASK_NETWORK = WM_APP + 0x21;
const WPARAM CAPTION_SETTINGS_CENTRE = 113;

const char kNoNetworkQuestion[] = "你当前未连接网络，请连接网络后重试，是否配置网络？";

// Button texts by state; run mode 1 (offline) first. Entries 8 to 11 are empty.
const char* const kButtonTexts[2][12] = {
    {"联网下载", "准备下载", "停止下载", "正在停止", "安  装", "正在安装", "安装完成", "已安装", "", "", "", ""},
    {"下  载", "准备下载", "停止下载", "正在停止", "安  装", "正在安装", "安装完成", "已安装", "", "", "", ""},
};

// Hit geometry of a row, from its right edge (the drawing uses the same rectangles).
CRect LinkRect(const CRect& row)
{
    // In a row 48 high with its top at 0 and its right edge at 600, the link starts at y (48 - 20)
    // / 2 = 14 and covers x 420 to 480.
    int top = row.top + (row.Height() - 20) / 2;
    return CRect(row.right - 180, top, row.right - 120, top + 20);
}

// For the same row, 48 high and 600 wide, the button covers x 490 to 570 and y 9 to 39, which
// leaves 10 pixels between link and button.
CRect ButtonRect(const CRect& row)
{
    int top = row.top + (row.Height() - 30) / 2;
    return CRect(row.right - 110, top, row.right - 30, top + 30);
}

// The download folder counts as chosen once "Setting.ini" exists under the user's
// application-data folder.
BOOL IsDownloadFolderChosen()
{
    char appData[MAX_PATH + 1] = {0};
    SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, appData);
    CString folder(appData);
    folder += "\\Tessaro\\";
    // This simply fails when the folder is already there, so the result is not needed; the test is
    // whether the file below opens, and its contents are not read.
    CreateDirectoryA(folder, NULL);
    HANDLE file = CreateFileA(folder + "Setting.ini", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(file);
    return TRUE;
}

}  // namespace

// WM_WORKER_NOTIFY brings the installer's reports about rows of this list, whether the list or
// another window owns the worker.
BEGIN_MESSAGE_MAP(CDriverListCtrl, CListBox)
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_MOUSEWHEEL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_MESSAGE(WM_WORKER_NOTIFY, &CDriverListCtrl::OnItemNotify)
ON_MESSAGE(WM_LIST_ASK_NETWORK, &CDriverListCtrl::OnAskNetwork)
END_MESSAGE_MAP()

CDriverListCtrl::CDriverListCtrl(int kind)
    : m_nKind(kind), m_pHost(NULL), m_nHoverRow(-1), m_nItemHeight(48), m_bButtonsEnabled(TRUE), m_nUpgrade(0),
      m_nToInstall(0), m_nInstalled(0), m_nHeaderUpgrade(0), m_nHeaderToInstall(0), m_nHeaderInstalled(0),
      m_nEntries(0), m_bEmptyNote(FALSE), m_nAutoInstallDelay(1000), m_bAskPending(FALSE), m_bAsking(FALSE),
      m_pScrollBar(NULL), m_bResourcesLoaded(FALSE), m_bHoverTracking(FALSE), m_nProgressX(260)
{
}

CDriverListCtrl::~CDriverListCtrl()
{
    // ClearItems reaches the records through the list-box rows, so it needs the window to exist.
    if (GetSafeHwnd())
        ClearItems();
}

// The host may be null; each use of m_pHost tests for it. LBS_SORT is left out on purpose of
// order: AddString then appends, and the rows of a group stay under their header. There is no
// WS_VSCROLL either, as scrolling is shown by the separate CXWScrollBar.
BOOL CDriverListCtrl::CreateList(const RECT& rect, CWnd* parent, UINT id, IDriverListHost* host)
{
    m_pHost = host;
    return Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                  rect, parent, id);
}

// With LBS_OWNERDRAWFIXED one height serves all rows. The scroll arithmetic uses the same
// m_nItemHeight, so the two have to agree.
void CDriverListCtrl::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    measure->itemHeight = m_nItemHeight;
}

// The record stays owned by the list. NULL comes back without a window, for a row out of range,
// and for a row that AddItem has added but not yet given its record, so callers test the result.
DriverListItem* CDriverListCtrl::GetItem(int row) const
{
    if (GetSafeHwnd() == NULL || row < 0 || row >= GetCount())
        return NULL;
    DWORD_PTR data = GetItemData(row);
    return data == (DWORD_PTR)LB_ERR ? NULL : (DriverListItem*)data;
}

// ---- filling -------------------------------------------------------------------------------

int CDriverListCtrl::FillDriverList(const std::vector<tagCONFIGITEM*>& entries)
{
    // Rows are appended to what the list already holds, so a refill needs ClearItems first.
    if (entries.empty()) {
        ShowEmptyNote(TRUE);
        Invalidate();
        return 0;
    }
    ShowEmptyNote(FALSE);
    std::vector<DriverListItem> groups[3];  // to install, upgrade, installed
    for (size_t i = 0; i < entries.size(); ++i) {
        // The row works on its own copy of the entry, so later changes of state do not reach the
        // catalogue entry.
        DriverListItem item(*entries[i]);
        if (item.entryState == CONFIGITEM_STATE_CURRENT) {
            item.state = ITEM_INSTALLED;
            groups[2].push_back(item);
        } else if (item.entryState == CONFIGITEM_STATE_UPGRADE) {
            groups[1].push_back(item);
        } else {
            groups[0].push_back(item);
        }
    }
    // The order here must match the group numbers above. Two upgrades and one installed entry give
    // an upgrade header with two rows, then an installed header with one row, and a return value
    // of 2; the empty first group gets no header.
    static const int kHeaders[3] = {HEADER_TO_INSTALL, HEADER_UPGRADE, HEADER_INSTALLED};
    for (int g = 0; g < 3; ++g) {
        if (groups[g].empty())
            continue;
        DriverListItem header;
        header.entryState = kHeaders[g];
        // ITEM_INSTALLED has no action in OnItemButton, so a header cannot start a download or an
        // install.
        header.state = ITEM_INSTALLED;
        header.included = 0;
        AddItem(header);
        for (size_t i = 0; i < groups[g].size(); ++i)
            AddItem(groups[g][i]);
    }
    // RecountStates changes only the first counter of each line. The m_nHeader values keep the
    // numbers of the fill, which the headers show, because a row stays under its header even after
    // it is installed.
    m_nToInstall = m_nHeaderToInstall = (int)groups[0].size();
    m_nUpgrade = m_nHeaderUpgrade = (int)groups[1].size();
    m_nInstalled = m_nHeaderInstalled = (int)groups[2].size();
    m_nEntries = (int)entries.size();
    return m_nUpgrade;
}

// The list keeps a copy, which ClearItems deletes; if the list box refuses the row, the copy is
// deleted at once.
void CDriverListCtrl::AddItem(const DriverListItem& item)
{
    DriverListItem* record = new DriverListItem(item);
    int row = AddString(record->name);
    if (row < 0) {
        delete record;
        return;
    }
    SetItemDataPtr(row, record);
    if (record->IsHeader())
        return;
    CString folder;
    if (!PackageFolderOf(*record, folder)) {
        record->included = 0;  // a row that cannot be stored here is never downloaded
        return;
    }
    // A package left from an earlier run starts as downloaded, so its button offers the install.
    // An entry that is already current stays installed even if its package is on the disk.
    if (CDownloadUtility::Instance()->IsDownloadExsit(record->url, folder))
        record->state = record->entryState == CONFIGITEM_STATE_CURRENT ? ITEM_INSTALLED : ITEM_DOWNLOADED;
}

void CDriverListCtrl::ClearItems()
{
    {
        // The queued rows are numbers of the rows that go now.
        CSingleLock lock(&m_csAutoInstall, TRUE);
        m_vecAutoInstall.clear();
    }
    // The row it was set for is about to go; a tick after a refill would otherwise work on new
    // rows.
    KillTimer(TIMER_AUTO_INSTALL);
    // The records have to be deleted before ResetContent, which drops the only pointers the list
    // has to them. CDriverInstall keeps raw pointers to the same records, so no worker may still
    // have one of these items in hand or queued.
    for (int row = GetCount() - 1; row >= 0; --row)
        delete GetItem(row);
    ResetContent();
    m_nHoverRow = -1;
}

int CDriverListCtrl::IsItemIncluded(int row)
{
    DriverListItem* item = GetItem(row);
    return item ? item->included : 0;
}

// While disabled, OnLButtonUp ignores link and button alike, and DrawNormalRow writes text in
// place of the button picture. That is why the whole list is repainted, before this returns, when
// the value changes.
void CDriverListCtrl::SetButtonsEnabled(BOOL enabled)
{
    if (enabled == m_bButtonsEnabled)
        return;
    m_bButtonsEnabled = enabled;
    RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The row's state goes before its catalogue entry: an upgrade that has been installed counts as
// installed, not as an upgrade. Headers are left out, and m_nEntries is not touched.
void CDriverListCtrl::RecountStates()
{
    m_nUpgrade = m_nToInstall = m_nInstalled = 0;
    for (int row = 0; row < GetCount(); ++row) {
        DriverListItem* item = GetItem(row);
        if (item == NULL || item->IsHeader())
            continue;
        if (item->state == ITEM_INSTALL_COMPLETE || item->state == ITEM_INSTALLED)
            ++m_nInstalled;
        else if (item->entryState == CONFIGITEM_STATE_UPGRADE)
            ++m_nUpgrade;
        else
            ++m_nToInstall;
    }
}

// Each pointer may be null. The numbers are those of the last fill or RecountStates, so call
// RecountStates first if rows have changed state since.
void CDriverListCtrl::GetStateCounts(int* entries, int* upgrades, int* toInstall)
{
    if (entries)
        *entries = m_nEntries;
    if (upgrades)
        *upgrades = m_nUpgrade;
    if (toInstall)
        *toInstall = m_nToInstall;
}

// The state is the column of kButtonTexts. State 0, for example, reads "联网下载" in offline mode and
// "下  载" otherwise; a value outside 0 to 11 gives an empty text.
CString CDriverListCtrl::GetStateButtonText(int state)
{
    if (state < 0 || state >= 12)
        return CString();
    BOOL offline = CGlobalData::Instance()->GetTessaroType() == TESSARO_TYPE_OFFLINE;
    return kButtonTexts[offline ? 0 : 1][state];
}

WORD CDriverListCtrl::GetItemProgress(int row)
{
    DriverListItem* item = GetItem(row);
    return item ? item->progress : 0;
}

CString CDriverListCtrl::GetItemStatusText(int row)
{
    DriverListItem* item = GetItem(row);
    return item ? item->statusText : CString();
}

// ---- downloads -----------------------------------------------------------------------------

BOOL CDriverListCtrl::GetItemFolder(int row, CString& folder)
{
    DriverListItem* item = GetItem(row);
    return item != NULL && PackageFolderOf(*item, folder);
}

BOOL CDriverListCtrl::IsItemFileReady(int row)
{
    CString folder;
    if (!GetItemFolder(row, folder))
        return FALSE;
    // GetItem cannot be NULL here, because GetItemFolder has just succeeded for the same row.
    return CDownloadUtility::Instance()->IsDownloadExsit(GetItem(row)->url, folder);
}

// Returns 1 only when a task was really started; a package that is already complete gives 0, like
// a failure. taskType 0 comes from the row's button and leads to an install once the download is
// complete, while CDownloadEveryDriver passes 1, which does not.
int CDriverListCtrl::StartItemDownload(int row, UINT taskType)
{
    DriverListItem* item = GetItem(row);
    CString folder;
    if (item == NULL || !GetItemFolder(row, folder))
        return 0;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    if (downloads->IsDownloadExsit(item->url, folder)) {
        item->state = ITEM_DOWNLOADED;
        item->taskId = 0;
        RedrawRow(row);
        return 0;
    }
    DWORD id = downloads->DownloadFileX(item->url, folder, NULL);
    if (id == 0 || id == DOWNLOAD_ID_IN_CACHE) {
        // Nothing was started (no download library, or the package is already complete): no
        // status will ever come for such an id, so it is never a task of the row.
        item->state = id == 0 ? ITEM_TO_DOWNLOAD : ITEM_DOWNLOADED;
        item->taskId = 0;
        RedrawRow(row);
        return 0;
    }
    // The row is queued before its task record exists, so that no status of the task can be
    // handled before.
    item->state = ITEM_QUEUED;
    item->taskId = id;
    item->statusText.Empty();
    // The fields are filled before AddDriverTask, since from then on a status call can find the
    // record and its row.
    tagTASKDRIVERINFO* task = new tagTASKDRIVERINFO;
    task->dwTaskId = id;
    task->nRow = TaskRowOf(row);
    task->strUrl = item->url;
    task->strLocalPath = folder;
    task->nStarted = 1;
    task->wReserved = 0;
    task->nTaskType = taskType;
    CGlobalData::Instance()->AddDriverTask(task);
    RedrawRow(row);
    return 1;
}

// The row stays in ITEM_STOPPING until OnDownloadStopped or a final status code moves it on.
// Without a task there is nothing to stop and the state is left alone.
void CDriverListCtrl::StopItemDownload(int row)
{
    DriverListItem* item = GetItem(row);
    if (item == NULL || item->taskId == 0)
        return;
    // Set before the calls below: if the stop is reported during them, this must not overwrite the
    // state that the report has set.
    item->state = ITEM_STOPPING;
    RedrawRow(row);
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    downloads->AddCancelDownloadArray(TaskRowOf(row));
    downloads->StopDownloadTaskWidthBlock(item->taskId);
}

// Both lists share one task map, and program rows are stored with kProgramRowOffset added. Offset
// + 3 is row 3 for the program list and -1 for the driver list. -1 also means an unknown task or a
// row that no longer exists.
int CDriverListCtrl::RowOfTask(DWORD taskId)
{
    int row = CGlobalData::Instance()->GetDriverTaskIndex(taskId);
    if (row < 0)
        return -1;
    BOOL programRow = row >= kProgramRowOffset;
    if (programRow != (m_nKind == LIST_KIND_PROGRAMS))
        return -1;
    if (programRow)
        row -= kProgramRowOffset;
    return GetItem(row) ? row : -1;
}

// A status is one digit, a "|" and the rest. "0|535" gives code 535 and no text, "1|abc" gives
// code 0 with text "abc", and "7|abc" gives code 7 with that text. Another shape returns FALSE
// with the text emptied and code unchanged.
BOOL CDriverListCtrl::DecodeDownloadStatus(const char* status, WORD& code, CString& text)
{
    text.Empty();
    if (status == NULL || status[0] == '\0' || status[1] != '|')
        return FALSE;
    switch (status[0]) {
    case '0':
        code = (WORD)strtoul(status + 2, NULL, 10);
        return TRUE;
    case '1':
        code = 0;
        text = status + 2;
        return TRUE;
    case '7':
        code = 7;
        text = status + 2;
        return TRUE;
    }
    return FALSE;
}

void CDriverListCtrl::OnDownloadStatus(DWORD taskId, WORD code, const char* text)
{
    int row = RowOfTask(taskId);
    if (row < 0)
        return;
    DriverListItem* item = GetItem(row);
    // A non-null text marks a message and a null one a number, so the same code can mean different
    // things: 7 with a text is a failed attempt, 7 without one is handled as a number below.
    if (text != NULL) {
        if (code == 7) {  // one failed attempt: shown, never kept
            RedrawRow(row);
            return;
        }
        // Only a queued row is moved on. A row in ITEM_STOPPING that still gets a late message
        // keeps its state.
        if (item->state == ITEM_QUEUED)
            item->state = ITEM_DOWNLOADING;
        item->statusText = text;
        RedrawRow(row);
        return;
    }
    if (code == DOWNLOAD_CODE_COMPLETE) {
        CGlobalData* data = CGlobalData::Instance();
        data->Log_Download(item->name, item->id, "1");
        item->state = ITEM_DOWNLOADED;
        item->taskId = 0;
        RedrawRow(row);
        // Type 0 is a download started from the row's button, which goes on to its install by
        // itself. The lookup uses the parameter, since item->taskId has just been cleared.
        if (data->GetDriverTaskType(taskId) == 0) {
            CSingleLock lock(&m_csAutoInstall, TRUE);
            if (m_vecAutoInstall.empty()) {
                m_vecAutoInstall.push_back(row);
                SetTimer(TIMER_AUTO_INSTALL, m_nAutoInstallDelay, NULL);
            }
        }
        return;
    }
    if (code == DOWNLOAD_CODE_NOT_STARTED || code == DOWNLOAD_CODE_FAILED) {
        // The state has to be looked at before it is overwritten below. A row still queued had not
        // received anything, which in offline mode leads to the network question; a download that
        // breaks off later just goes back to its first state.
        if (item->state == ITEM_QUEUED && CGlobalData::Instance()->GetTessaroType() == TESSARO_TYPE_OFFLINE)
            AskNetworkLater();
        item->state = ITEM_TO_DOWNLOAD;
        item->taskId = 0;
        RedrawRow(row);
        return;
    }
    if (item->state == ITEM_QUEUED) {
        item->state = ITEM_DOWNLOADING;
        RedrawRow(row);
    }
    // The remaining codes are progress in tenths of a percent, so 535 stands for 53.5%. An
    // unchanged value causes no repaint.
    if (code != item->progress) {
        item->progress = code;
        RedrawRow(row);
    }
}

// Needs the task's record to be still in the map, because RowOfTask reads the row from it.
// Clearing taskId makes a further StopItemDownload do nothing.
void CDriverListCtrl::OnDownloadStopped(DWORD taskId)
{
    int row = RowOfTask(taskId);
    if (row < 0)
        return;
    DriverListItem* item = GetItem(row);
    item->state = ITEM_TO_DOWNLOAD;
    item->taskId = 0;
    RedrawRow(row);
}

void CDriverListCtrl::AskNetworkLater()
{
    // The status message was sent by a download thread, which waits until it returns: a
    // modal question inside it would hold that thread, and each failing row would stack one.
    if (m_bAskPending || m_bAsking)
        return;
    m_bAskPending = TRUE;
    PostMessage(WM_LIST_ASK_NETWORK);
}

LRESULT CDriverListCtrl::OnAskNetwork(WPARAM, LPARAM)
{
    if (!m_bAskPending)
        return 0;
    m_bAskPending = FALSE;
    // The question runs its own message loop, so more failures can arrive while it is open;
    // m_bAsking keeps AskNetworkLater from posting another one.
    m_bAsking = TRUE;
    BOOL yes = m_pHost != NULL && m_pHost->AskQuestion(kNoNetworkQuestion);
    m_bAsking = FALSE;
    if (yes && GetParent() != NULL)
        GetParent()->PostMessage(WM_CAPTION_COMMAND, CAPTION_SETTINGS_CENTRE, 0);
    return 0;
}

// ---- the row's button and the automatic install ----------------------------------------------

BOOL CDriverListCtrl::IsQueuedForAutoInstall(int row)
{
    CSingleLock lock(&m_csAutoInstall, TRUE);
    return std::find(m_vecAutoInstall.begin(), m_vecAutoInstall.end(), row) != m_vecAutoInstall.end();
}

void CDriverListCtrl::OnItemButton(int row)
{
    DriverListItem* item = GetItem(row);
    if (item == NULL)
        return;
    switch (item->state) {
    case ITEM_TO_DOWNLOAD: {
        if (!IsDownloadFolderChosen()) {
            CGlobalData* data = CGlobalData::Instance();
            // An empty choice, as when there is no host, falls back to this folder. The location
            // is set before StartItemDownload, which works out the package folder from the
            // settings in force at that moment.
            CString fallback = data->GetOptimDirectory();
            CString chosen = m_pHost ? m_pHost->BrowseForDownloadFolder(fallback) : CString();
            data->SetDownloadPathLocation(1, chosen.IsEmpty() ? fallback : chosen);
        }
        StartItemDownload(row, 0);
        break;
    }
    case ITEM_DOWNLOADING:
        StopItemDownload(row);
        break;
    case ITEM_DOWNLOADED:
        // The row stays in ITEM_DOWNLOADED while it waits for the timer or in a batch worker's
        // queue, so the state alone does not show that an install is already on its way.
        if (!IsQueuedForAutoInstall(row) && !CDriverInstall::IsItemHeld(item))
            InstallAlone(row);
        break;
    default:
        break;
    }
}

// Runs a worker with this one row. Since its item count is 1, the worker also checks the install
// when the item has a key, and the row can then fail although its setup succeeded.
void CDriverListCtrl::InstallAlone(int row)
{
    DriverListItem* item = GetItem(row);
    CDriverInstallParameter* record = new CDriverInstallParameter(this);
    // The worker reports by item->row, so it has to hold the current row number before Start.
    item->row = row;
    record->items.push_back(item);
    CDriverInstall* worker = new CDriverInstall(this, WM_WORKER_NOTIFY, record);
    // OnItemNotify takes the worker from the record when the final report comes and passes it to
    // the host.
    record->worker = worker;
    item->state = ITEM_INSTALLING;
    worker->Start();
    RedrawRow(row);
}

void CDriverListCtrl::OnTimer(UINT_PTR id)
{
    if (id == TIMER_HOVER) {
        OnHoverTimer();
        return;
    }
    if (id != TIMER_AUTO_INSTALL) {
        CListBox::OnTimer(id);
        return;
    }
    int row = -1;
    {
        CSingleLock lock(&m_csAutoInstall, TRUE);
        // The timer repeats: the tick that takes the row leaves it running, and the next one finds
        // the queue empty and stops it.
        if (m_vecAutoInstall.empty()) {
            KillTimer(TIMER_AUTO_INSTALL);
            return;
        }
        row = m_vecAutoInstall.front();
        m_vecAutoInstall.erase(m_vecAutoInstall.begin());
    }
    // In the second since the download completed the batch install may have taken the row,
    // or the row may have been installed from its button.
    DriverListItem* item = GetItem(row);
    if (item != NULL && item->state == ITEM_DOWNLOADED && !CDriverInstall::IsItemHeld(item))
        InstallAlone(row);
}

void CDriverListCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    CListBox::OnLButtonUp(flags, point);
    if (!m_bButtonsEnabled)
        return;
    BOOL outside = TRUE;
    int row = (int)ItemFromPoint(point, outside);
    DriverListItem* item = outside ? NULL : GetItem(row);
    if (item == NULL)
        return;
    CRect rowRect;
    GetItemRect(row, &rowRect);
    CRect link = LinkRect(rowRect);
    if (m_nKind == LIST_KIND_DRIVERS && link.PtInRect(point) &&
        (m_pHost == NULL || m_pHost->GetWorkflowState() != 3)) {
        // An entry that is already current cannot be ignored. A click on the link ends here in
        // either case and does not reach the button test.
        if (item->entryState != CONFIGITEM_STATE_CURRENT) {
            item->included = item->included ? 0 : 1;
            // The link text and the button both depend on the included flag, so the repaint runs
            // from the link's left edge to the end of the row.
            CRect redraw(link.left, rowRect.top, rowRect.right, rowRect.bottom);
            InvalidateRect(&redraw);
        }
        return;
    }
    if (item->included == 1 && ButtonRect(rowRect).PtInRect(point))
        OnItemButton(row);
}

LRESULT CDriverListCtrl::OnItemNotify(WPARAM code, LPARAM lParam)
{
    // Tested first, because with this code lParam is a pointer to the parameter record and not a
    // row number.
    if (code == NOTIFY_INSTALL_DONE) {
        CNotifyWapperParamter* record = (CNotifyWapperParamter*)lParam;
        if (record != NULL && record->worker != NULL && m_pHost != NULL)
            m_pHost->AddFinishedWorker(record->worker);
        return 0;
    }
    int row = (int)lParam;
    // A worker owned by this list also sends its progress here, with index and count packed into
    // lParam. For a single item that is MAKELPARAM(0, 1) = 65536, which is past the last row of a
    // list of ordinary length, so GetItem gives NULL and the message is dropped.
    DriverListItem* item = GetItem(row);
    if (item == NULL)
        return 0;
    switch (code) {
    case NOTIFY_ITEM_INSTALLING:
        if (m_pHost)
            m_pHost->SetStatusTexts(item->name + " " + item->version, item->version, item->size);
        break;
    case NOTIFY_ITEM_INSTALLED:
    case NOTIFY_ITEM_VERIFIED:
        // The state is set before RecountAfterInstall is called, so that a recount of the rows
        // already includes this one.
        item->state = ITEM_INSTALL_COMPLETE;
        if (m_pHost)
            m_pHost->SetStatusTexts(item->name, item->version, item->size);
        RedrawRow(row);
        CGlobalData::Instance()->Log_Install(item->name, item->id);
        if (m_pHost)
            m_pHost->RecountAfterInstall();
        break;
    case NOTIFY_ITEM_FAILED:
        // Back to downloaded, so the button offers the install again without a new download.
        item->state = ITEM_DOWNLOADED;
        RedrawRow(row);
        break;
    default:
        break;
    }
    return 0;
}

void CDriverListCtrl::RedrawRow(int row)
{
    CRect rect;
    // No erase is asked for, since PaintRow covers the whole row; erasing first would make it
    // flicker.
    if (GetSafeHwnd() && GetItemRect(row, &rect) != LB_ERR)
        InvalidateRect(&rect, FALSE);
}

// ---- drawing --------------------------------------------------------------------------------

namespace {
// A COLORREF is written as 0xBBGGRR, so 0x0000FF is red and 0xE6963C has red 0x3C, green 0x96 and
// blue 0xE6.
const COLORREF kTextColour = 0x373737;
const COLORREF kHeaderBack = 0xE1E1E1;
const COLORREF kNewVersionColour = 0x0000FF;
const COLORREF kPercentColour = 0xF3BF00;
const COLORREF kLinkColour = 0xE6963C;
const int kProgressWidth = 240;

void MakeFont(CFont& font, int height, BOOL bold)
{
    LOGFONTA lf = {};
    // A negative height sets the height of the characters themselves, without the cell's internal
    // leading.
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    const char* face = CGlobalData::Instance()->GetOSversion() > 9 ? "微软雅黑" : "宋体";
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    font.CreateFontIndirect(&lf);
}

CString BeforeAt(const CString& text)
{
    int at = text.Find('@');
    return at < 0 ? text : text.Left(at);
}

CString AfterAt(const CString& text)
{
    int at = text.Find('@');
    return at < 0 ? text : text.Mid(at + 1);
}

// DT_NOPREFIX keeps an "&" in a package name visible instead of underlining the next letter. The
// old font is put back so that the device context does not keep a font it does not own.
void Text(CDC* dc, const CString& text, CRect rect, UINT format, COLORREF colour, CFont* font)
{
    CFont* old = dc->SelectObject(font);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(old);
}
}  // namespace

void CDriverListCtrl::LoadDrawingResources()
{
    if (m_bResourcesLoaded)
        return;
    // Set before loading, so a picture that cannot be loaded is not tried again at each paint. The
    // drawing code tests each image with IsNull and goes on without it.
    m_bResourcesLoaded = TRUE;
    MakeFont(m_fontRow, -12, FALSE);
    MakeFont(m_fontLink, -12, TRUE);
    MakeFont(m_fontPercent, -12, TRUE);
    MakeFont(m_fontStatus, -12, TRUE);
    MakeFont(m_fontHeader, -14, TRUE);
    MakeFont(m_fontCount, -12, FALSE);
    CString skins = GetModuleDirectory() + "Skins\\";
    LoadPngFile(skins + "ImageIndex.png", m_imgIcons);
    if (::GetFileAttributesA(skins + "listbutton.bmp") != INVALID_FILE_ATTRIBUTES)
        m_imgButtons.Load(skins + "listbutton.bmp");
    m_imgProgress.LoadFromResource(AfxGetResourceHandle(), IDB_PROGRESS_STRIP);
    LoadPngResource(&m_imgBadge, IDR_BADGE_PNG, "PNG");
    LoadPngResource(&m_imgBadgeInstalled, IDR_BADGE_INSTALLED_PNG, "PNG");
    LoadPngResource(&m_imgNote, IDR_NOTE_PNG, "PNG");
}

void CDriverListCtrl::DrawItem(LPDRAWITEMSTRUCT draw)
{
    // Windows sends an itemID of -1 for a list without rows.
    if (GetCount() <= 0 || (int)draw->itemID < 0)
        return;
    // A change of focus alone is not drawn, since the rows show no focus mark.
    if (!(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    PaintRow(dc, (int)draw->itemID, CRect(draw->rcItem));
}

void CDriverListCtrl::PaintRow(CDC* target, int row, const CRect& rect)
{
    LoadDrawingResources();
    DriverListItem* item = GetItem(row);
    if (item == NULL) {
        target->FillSolidRect(&rect, RGB(255, 255, 255));
        return;
    }
    // Every row is drawn off-screen and copied in one go.
    CDC mem;
    mem.CreateCompatibleDC(target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    CRect local(0, 0, rect.Width(), rect.Height());
    mem.FillSolidRect(&local, RGB(255, 255, 255));
    if (item->IsHeader()) {
        DrawHeaderRow(&mem, local, *item);
        target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, SRCCOPY);
        // Written straight to the target and after the copy, which would otherwise cover it.
        // DrawHeaderRow measures the same title to place the count beside it.
        CString title = HeaderTitle(*item);
        Text(target, title, CRect(rect.left + 10, rect.top + 14, rect.right, rect.top + 34), DT_LEFT | DT_TOP,
             kTextColour, &m_fontHeader);
    } else {
        if (!m_imgIcons.IsNull())
            m_imgIcons.Draw(mem.GetSafeHdc(), 25, (local.Height() - 24) / 2, 24, 24, 24 * item->category, 0, 24, 24);
        DrawNormalRow(&mem, local, *item, row);
        if (m_nKind == LIST_KIND_DRIVERS && (item->state == ITEM_TO_DOWNLOAD || item->state == ITEM_DOWNLOADED)) {
            // An ignored row shows its link all the time, so that it can be taken back; an
            // included row shows it only under the mouse.
            const char* link = !item->included ? "取消忽略" : row == m_nHoverRow ? "忽略" : NULL;
            if (link)
                Text(&mem, link, LinkRect(local), DT_LEFT | DT_VCENTER, kLinkColour, &m_fontLink);
        }
        target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, SRCCOPY);
    }
    // The bitmap has to leave the device context before it is destroyed, as GDI does not delete a
    // selected bitmap.
    mem.SelectObject(oldBitmap);
}

CString CDriverListCtrl::HeaderTitle(const DriverListItem& item) const
{
    // The hundreds digit picks the title: a value from 200 to 299 gives group 1, the upgrade
    // title. Values outside 100 to 399 give an empty text.
    int group = item.entryState / 100 - 1;
    static const char* const drivers[] = {"未安装驱动", "驱动升级", "已安装驱动"};
    static const char* const programs[] = {"未安装软件", "驱动升级", "已安装软件"};
    if (group < 0 || group > 2)
        return CString();
    return m_nKind == LIST_KIND_DRIVERS ? drivers[group] : programs[group];
}

void CDriverListCtrl::DrawHeaderRow(CDC* dc, const CRect& rect, const DriverListItem& item)
{
    dc->FillSolidRect(&rect, kHeaderBack);
    int count = item.entryState == HEADER_TO_INSTALL ? m_nHeaderToInstall
                : item.entryState == HEADER_UPGRADE  ? m_nHeaderUpgrade
                                                     : m_nHeaderInstalled;
    CString text;
    text.Format("%d", count);
    CFont* old = dc->SelectObject(&m_fontHeader);
    // Measured in the header font, the one PaintRow draws the title with. The title starts at x 10
    // and the count at 15 plus this width, which leaves a gap of 5 pixels.
    int titleWidth = dc->GetTextExtent(HeaderTitle(item)).cx;
    dc->SelectObject(old);
    CImage& badge = item.entryState == HEADER_INSTALLED ? m_imgBadgeInstalled : m_imgBadge;
    int x = 15 + titleWidth;
    if (badge.IsNull()) {
        Text(dc, text, CRect(x, 14, x + 40, 34), DT_LEFT | DT_TOP, kTextColour, &m_fontCount);
        return;
    }
    int y = 15 + (19 - badge.GetHeight()) / 2;
    badge.AlphaBlend(dc->GetSafeHdc(), x, y);
    Text(dc, text, CRect(x, y, x + badge.GetWidth(), y + badge.GetHeight()), DT_CENTER | DT_VCENTER,
         RGB(255, 255, 255), &m_fontCount);
}

void CDriverListCtrl::DrawNormalRow(CDC* dc, const CRect& rect, const DriverListItem& item, int row)
{
    (void)row;
    // The fixed x values below rely on PaintRow passing a rectangle that starts at 0, 0 in its
    // off-screen bitmap.
    const int centreTop = rect.top, centreBottom = rect.bottom;
    Text(dc, item.name, CRect(60, centreTop, 270, centreBottom), DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS, kTextColour,
         &m_fontRow);
    // Version and size share their space with the progress bar, so a row that is downloading shows
    // the bar, percentage and status text instead.
    if (item.state != ITEM_DOWNLOADING) {
        if (item.entryState == CONFIGITEM_STATE_UPGRADE) {
            Text(dc, "当前版本:" + item.installedVersion, CRect(260, 8, 420, 26), DT_LEFT | DT_END_ELLIPSIS,
                 kTextColour, &m_fontRow);
            Text(dc, "新版本:" + AfterAt(item.version), CRect(260, 26, 420, 44), DT_LEFT | DT_END_ELLIPSIS,
                 kNewVersionColour, &m_fontRow);
        } else {
            Text(dc, "版本:" + BeforeAt(item.version), CRect(260, centreTop, 380, centreBottom),
                 DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS, kTextColour, &m_fontRow);
        }
        Text(dc, " 大小:" + item.size, CRect(420, centreTop, rect.right, centreBottom), DT_LEFT | DT_VCENTER,
             kTextColour, &m_fontRow);
    } else if (!m_imgProgress.IsNull()) {
        m_nProgressX = 260;
        const int barTop = (rect.Height() - 5) / 2;
        // The strip holds two pieces 4 pixels wide, the empty track at x 0 and the filling at x
        // 12. They are stretched to the wanted width, and magenta counts as transparent.
        m_imgProgress.TransparentBlt(dc->GetSafeHdc(), 260, barTop, kProgressWidth, 5, 0, 0, 4,
                                     m_imgProgress.GetHeight(), RGB(255, 0, 255));
        // Progress 535 gives 234 * 535 / 1000 = 125 pixels. Values above 1000 are held at 1000, so
        // the filling stays within 234 of the bar's 240 pixels.
        int filled = (kProgressWidth - 6) * (int)std::min((WORD)1000, item.progress) / 1000;
        if (filled > 0)
            m_imgProgress.TransparentBlt(dc->GetSafeHdc(), 260, barTop, filled, 5, 12, 0, 4,
                                         m_imgProgress.GetHeight(), RGB(255, 0, 255));
        CString percent;
        percent.Format("%.01f%%", item.progress / 10.0);
        Text(dc, percent, CRect(260, barTop - 23, 260 + kProgressWidth, barTop - 3), DT_CENTER | DT_VCENTER,
             kPercentColour, &m_fontPercent);
        int statusLeft = 260 + kProgressWidth + 10;
        Text(dc, item.statusText, CRect(statusLeft, barTop - 6, statusLeft + 140, barTop + 5 + 3), DT_LEFT | DT_VCENTER,
             kPercentColour, &m_fontStatus);
    }
    CRect button = ButtonRect(rect);
    BOOL frameDrawn = FALSE;
    if (item.included && item.state != ITEM_INSTALLING && m_bButtonsEnabled && !m_imgButtons.IsNull()) {
        int frame = -1;
        switch (item.state) {
        case ITEM_TO_DOWNLOAD:
            frame = item.entryState == CONFIGITEM_STATE_CURRENT ? 3 : item.entryState == CONFIGITEM_STATE_UPGRADE ? 5 : 0;
            break;
        case ITEM_DOWNLOADING: frame = 1; break;
        case ITEM_DOWNLOADED: frame = 2; break;
        case ITEM_INSTALL_COMPLETE:
        case ITEM_INSTALLED: frame = 3; break;
        default: break;
        }
        if (frame >= 0) {
            // The strip holds six frames side by side: if it is 480 wide, a frame is 80 and frame
            // 2 is copied from x 160. A state without a frame keeps -1 and falls through to the
            // text below.
            int width = m_imgButtons.GetWidth() / 6;
            m_imgButtons.BitBlt(dc->GetSafeHdc(), button.left, button.top, width, m_imgButtons.GetHeight(), frame * width,
                                0);
            frameDrawn = TRUE;
        }
    }
    if (!frameDrawn)
        Text(dc, RowButtonText(item), button, DT_CENTER | DT_VCENTER, kTextColour, &m_fontRow);
}

// The order of the tests matters: an ignored row says so whatever its state, and a row not yet
// downloaded is named by its catalogue entry before the general table is asked.
CString CDriverListCtrl::RowButtonText(const DriverListItem& item)
{
    if (!item.included)
        return "已忽略";
    if (item.state == ITEM_TO_DOWNLOAD && item.entryState == CONFIGITEM_STATE_CURRENT)
        return "已安装";
    if (item.state == ITEM_TO_DOWNLOAD && item.entryState == CONFIGITEM_STATE_UPGRADE)
        return "升级下载";
    // With the buttons off a click cannot stop the download, so the text names the activity
    // instead of offering a stop.
    if (item.state == ITEM_DOWNLOADING && !m_bButtonsEnabled)
        return "正在下载";
    return GetStateButtonText(item.state);
}

// The result is in client coordinates. It is empty for a row that is gone, so callers can
// invalidate a remembered hover row without testing it first.
CRect CDriverListCtrl::GetLinkRect(int row)
{
    CRect rect;
    if (!GetSafeHwnd() || row < 0 || row >= GetCount() || GetItemRect(row, &rect) == LB_ERR)
        return CRect(0, 0, 0, 0);
    return LinkRect(rect);
}

// Takes client coordinates and tests the place only: the row may be a header, ignored, or in a
// state whose button does nothing.
int CDriverListCtrl::HitItemButton(int x, int y)
{
    BOOL outside = TRUE;
    int row = (int)ItemFromPoint(CPoint(x, y), outside);
    if (outside || row < 0)
        return -1;
    CRect rect;
    GetItemRect(row, &rect);
    return ButtonRect(rect).PtInRect(CPoint(x, y)) ? row : -1;
}

void CDriverListCtrl::ShowEmptyNote(BOOL show)
{
    // The flag is kept even when there is no window to show the note in.
    m_bEmptyNote = show;
    if (!GetSafeHwnd())
        return;
    if (!show) {
        if (m_pNote && m_pNote->GetSafeHwnd())
            m_pNote->ShowWindow(SW_HIDE);
        return;
    }
    LoadDrawingResources();
    // Created at the first show and only hidden afterwards. The pictures are loaded above, because
    // the note takes its icon at creation.
    if (!m_pNote) {
        m_pNote.reset(new COwnerDrawStatic);
        m_pNote->Create(m_nKind == LIST_KIND_DRIVERS ? "暂无需要安装的驱动" : "暂无随机软件", WS_CHILD | SS_LEFT,
                        CRect(0, 0, 0, 0), this);
        m_pNote->SetBkgndColor(RGB(255, 255, 255));
        m_pNote->SetForegndColor(RGB(0, 0, 0));
        if (!m_imgNote.IsNull())
            m_pNote->SetImageIcon(&m_imgNote);
    }
    CRect client;
    GetClientRect(&client);
    int width = m_nKind == LIST_KIND_DRIVERS ? 200 : 140;
    // Centred in the client area: 800 wide with a note of 200 puts its left edge at 300.
    m_pNote->MoveWindow(client.left + (client.Width() - width) / 2, client.top + (client.Height() - 21) / 2, width, 21);
    m_pNote->ShowWindow(SW_SHOW);
}

// ---- scrolling ------------------------------------------------------------------------------

void CDriverListCtrl::SetScrollBar(CXWScrollBar* bar)
{
    m_pScrollBar = bar;
}

BOOL CDriverListCtrl::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // TRUE tells Windows that the background is done; the fill also whitens the area below the
    // last row, which no DrawItem call covers.
    return TRUE;
}

void CDriverListCtrl::OnNcPaint()
{
    Default();
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while a window device context counts from the
    // window's own corner. The two white frames then cover the outer 2 pixels that the default
    // painting may have drawn as a border.
    rect.OffsetRect(-rect.left, -rect.top);
    dc.Draw3dRect(&rect, RGB(255, 255, 255), RGB(255, 255, 255));
    rect.DeflateRect(1, 1);
    dc.Draw3dRect(&rect, RGB(255, 255, 255), RGB(255, 255, 255));
}

BOOL CDriverListCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // Each wheel message moves two rows, whatever the size of delta. Going through WM_VSCROLL lets
    // OnVScroll move the separate scroll bar as well.
    WPARAM code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    PostMessage(WM_VSCROLL, code, 0);
    PostMessage(WM_VSCROLL, code, 0);
    return TRUE;
}

void CDriverListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    int before = GetTopIndex();
    // A list box without its own scroll bar still scrolls by lines through its default handling;
    // move the top row directly so that the result does not depend on it.
    int top = before;
    if (code == SB_LINEUP)
        top = std::max(0, before - 1);
    else if (code == SB_LINEDOWN)
        top = before + 1;
    else
        CListBox::OnVScroll(code, pos, bar);
    if (top != before)
        SetTopIndex(top);
    // The list box may not reach the wanted row at its end, so the real position is read back. The
    // bar counts in pixels: a move of one row with height 48 shifts it by 48, and no move leaves
    // it alone.
    int after = GetTopIndex();
    if (m_pScrollBar && after != before) {
        m_pScrollBar->SetRangeInfo(0, 0, m_pScrollBar->GetPos() + (after - before) * m_nItemHeight,
                                   CXWScrollBar::POS_MASK);
        m_pScrollBar->InvalidateBar();
    }
}

void CDriverListCtrl::OnSize(UINT type, int cx, int cy)
{
    CListBox::OnSize(type, cx, cy);
    UpdateScrollRange();
}

// OnSize calls this, but FillDriverList and ClearItems do not, so it has to be called again after
// the number of rows changes.
void CDriverListCtrl::UpdateScrollRange()
{
    if (!m_pScrollBar || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    int height = client.Height();
    // The remainder makes the bar's end match the last top row. With 30 rows of 48 and a height of
    // 500, the range is 1440 + 20 = 1460 and the page 500, so the largest position is 960, which
    // is 20 rows; the other 10 fit whole.
    m_pScrollBar->SetRangeInfo(GetCount() * m_nItemHeight + height % m_nItemHeight, height, 0,
                               CXWScrollBar::RANGE_MASK | CXWScrollBar::PAGE_MASK);
}

// ---- hover ----------------------------------------------------------------------------------

BOOL CDriverListCtrl::HoverAllowed()
{
    // The same condition as for a click on the link in OnLButtonUp, so the link is not offered
    // where it would not work.
    return m_nKind == LIST_KIND_DRIVERS && (m_pHost == NULL || m_pHost->GetWorkflowState() != 3);
}

void CDriverListCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (HoverAllowed()) {
        BOOL outside = TRUE;
        int row = (int)ItemFromPoint(point, outside);
        if (outside)
            row = -1;
        if (row != m_nHoverRow) {
            // Both the row that is left and the one that is entered need a repaint, but only of
            // their link, which is the part that depends on the hover.
            if (m_nHoverRow >= 0)
                InvalidateRect(GetLinkRect(m_nHoverRow), FALSE);
            m_nHoverRow = row;
            if (row >= 0)
                InvalidateRect(GetLinkRect(row), FALSE);
            if (!m_bHoverTracking) {
                m_bHoverTracking = TRUE;
                // A mouse that leaves the window sends no further WM_MOUSEMOVE here, so the timer
                // polls for it every 200 ms. m_bHoverTracking keeps it from being set again at
                // each change of row.
                SetTimer(TIMER_HOVER, 200, NULL);
            }
        }
    }
    CListBox::OnMouseMove(flags, point);
}

void CDriverListCtrl::OnHoverTimer()
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // As long as the cursor is over the window the timer keeps running; once it is outside, the
    // link is cleared and the timer stops until the next hover.
    if (window.PtInRect(cursor))
        return;
    if (m_nHoverRow >= 0)
        InvalidateRect(GetLinkRect(m_nHoverRow), FALSE);
    m_nHoverRow = -1;
    KillTimer(TIMER_HOVER);
    m_bHoverTracking = FALSE;
}

BOOL CDriverListCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_pHost == NULL || m_pHost->GetWorkflowState() != 3) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        BOOL outside = TRUE;
        int row = (int)ItemFromPoint(point, outside);
        DriverListItem* item = outside ? NULL : GetItem(row);
        if (item && !item->IsHeader()) {
            CRect rect;
            GetItemRect(row, &rect);
            // The hand cursor leaves out installed rows, because OnItemButton does nothing for
            // them.
            BOOL onButton = item->included && item->state != ITEM_INSTALL_COMPLETE && item->state != ITEM_INSTALLED &&
                            ButtonRect(rect).PtInRect(point);
            BOOL onLink = m_nKind == LIST_KIND_DRIVERS && item->entryState != CONFIGITEM_STATE_CURRENT &&
                          LinkRect(rect).PtInRect(point);
            if (onButton || onLink) {
                ::SetCursor(::LoadCursor(NULL, IDC_HAND));
                // TRUE ends the handling here; the base class would set the ordinary cursor again.
                return TRUE;
            }
        }
    }
    return CListBox::OnSetCursor(wnd, hitTest, message);
}
