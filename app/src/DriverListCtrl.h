// CDriverListCtrl: the owner-drawn list box that shows the classified catalogue entries of one
// kind (drivers or programs) as rows with states, and runs each row's own button: download,
// stop, install. It starts a row's download through the core library's download manager,
// follows its status messages (which the main window hands on), installs rows alone through
// their own installer worker and follows the installer's per-item reports.
#pragma once

#include <afxwin.h>
#include <afxmt.h>

#include <atlimage.h>

#include <memory>
#include <vector>

#include "DriverListItem.h"

class CXWScrollBar;
class COwnerDrawStatic;

class INotifyWapper;
struct tagCONFIGITEM;

#define LIST_KIND_PROGRAMS 0
#define LIST_KIND_DRIVERS 1

// Rows of the program list carry this offset in their download task records.
const int kProgramRowOffset = 10000;

// What a list needs of the window that holds it (the main window). All calls come on the UI
// thread.
class IDriverListHost {
public:
    virtual ~IDriverListHost() {}
    // 3 while the batch download runs.
    virtual int GetWorkflowState() = 0;
    // Asks for the download folder, offering `fallback`; empty when the user cancelled.
    virtual CString BrowseForDownloadFolder(const CString& fallback) = 0;
    // Texts of the status page while and after a row installs.
    virtual void SetStatusTexts(const CString& title, const CString& version, const CString& size) = 0;
    // A row of the list was installed: the host recounts its figures.
    virtual void RecountAfterInstall() = 0;
    // A single-row installer worker has reported its end: the host deletes it (and its
    // record) once its thread has ended.
    virtual void AddFinishedWorker(INotifyWapper* worker) = 0;
    // A yes/no question in the program's message box; TRUE for "是".
    virtual BOOL AskQuestion(const CString& text) = 0;
};

class CDriverListCtrl : public CListBox {
public:
    explicit CDriverListCtrl(int kind);
    ~CDriverListCtrl() override;

    // The window is an owner-drawn child list box of the host's window.
    BOOL CreateList(const RECT& rect, CWnd* parent, UINT id, IDriverListHost* host);

    // Filling (UI thread).
    int FillDriverList(const std::vector<tagCONFIGITEM*>& entries);
    void AddItem(const DriverListItem& item);
    void ClearItems();
    int IsItemIncluded(int row);
    void SetButtonsEnabled(BOOL enabled);
    void RecountStates();
    void GetStateCounts(int* entries, int* upgrades, int* toInstall);
    CString GetStateButtonText(int state);
    // The text of a row's button as drawn when its picture is missing.
    CString RowButtonText(const DriverListItem& item);
    WORD GetItemProgress(int row);
    CString GetItemStatusText(int row);
    // The record of a row; NULL for a row without one.
    DriverListItem* GetItem(int row) const;
    BOOL IsEmptyNoteShown() const { return m_bEmptyNote; }

    // Drawing and scrolling (UI thread).
    void SetScrollBar(CXWScrollBar* bar);
    // The bar's range and page from the rows and the client height (after a resize or a fill).
    void UpdateScrollRange();
    void ShowEmptyNote(BOOL show);
    // The ignore link of a row, in list coordinates; empty outside the list.
    CRect GetLinkRect(int row);
    // The row whose button is under the point; -1 when none.
    int HitItemButton(int x, int y);
    int GetHoverRow() const { return m_nHoverRow; }
    // Paints one row into dc at rect as WM_DRAWITEM does (the off-screen copy included).
    void PaintRow(CDC* dc, int row, const CRect& rect);

    // Downloads. StartItemDownload also runs on the download-queue worker's thread.
    int StartItemDownload(int row, UINT taskType);
    void StopItemDownload(int row);
    void OnDownloadStatus(DWORD taskId, WORD code, const char* text);
    void OnDownloadStopped(DWORD taskId);
    BOOL IsItemFileReady(int row);
    BOOL GetItemFolder(int row, CString& folder);

    // The action of the row's own button, by the row's state.
    void OnItemButton(int row);

    // Delay of the automatic install after a click-started download completed (ms).
    void SetAutoInstallDelay(UINT ms) { m_nAutoInstallDelay = ms; }

    // The decoded form of a WM_DOWNLOAD_PROGRESS text, as OnDownloadStatus takes it: "0|n"
    // gives (n, no text), "1|speed" (0, speed), "7|status" (7, status). FALSE for other texts.
    static BOOL DecodeDownloadStatus(const char* status, WORD& code, CString& text);

    enum { TIMER_AUTO_INSTALL = 1000, TIMER_HOVER = 1099 };

protected:
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;

    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnItemNotify(WPARAM code, LPARAM lParam);
    afx_msg LRESULT OnAskNetwork(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The row a task record names in this list; -1 when the task belongs to the other list or
    // to no row of this one.
    int RowOfTask(DWORD taskId);
    int TaskRowOf(int row) const { return m_nKind == LIST_KIND_PROGRAMS ? row + kProgramRowOffset : row; }
    void InstallAlone(int row);
    void RedrawRow(int row);
    BOOL IsQueuedForAutoInstall(int row);
    void AskNetworkLater();
    void LoadDrawingResources();
    void DrawNormalRow(CDC* dc, const CRect& rect, const DriverListItem& item, int row);
    void DrawHeaderRow(CDC* dc, const CRect& rect, const DriverListItem& item);
    void OnHoverTimer();
    BOOL HoverAllowed();
    CString HeaderTitle(const DriverListItem& item) const;

    int m_nKind;
    IDriverListHost* m_pHost;
    int m_nHoverRow;
    std::vector<int> m_vecAutoInstall;  // rows waiting for their automatic install
    CCriticalSection m_csAutoInstall;
    int m_nItemHeight;
    BOOL m_bButtonsEnabled;
    int m_nUpgrade, m_nToInstall, m_nInstalled;
    int m_nHeaderUpgrade, m_nHeaderToInstall, m_nHeaderInstalled;
    int m_nEntries;
    BOOL m_bEmptyNote;
    UINT m_nAutoInstallDelay;
    // The network question waits for the sent status message to return; one at a time.
    BOOL m_bAskPending;
    BOOL m_bAsking;

    // Drawing.
    CXWScrollBar* m_pScrollBar;
    BOOL m_bResourcesLoaded;
    CFont m_fontRow, m_fontLink, m_fontPercent, m_fontStatus, m_fontHeader, m_fontCount;
    CImage m_imgIcons, m_imgButtons, m_imgProgress, m_imgBadge, m_imgBadgeInstalled, m_imgNote;
    std::unique_ptr<COwnerDrawStatic> m_pNote;
    BOOL m_bHoverTracking;
    int m_nProgressX;
};
