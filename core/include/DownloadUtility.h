// CDownloadUtility: the core library's front end to the download library Zarvil.dll, bound by
// name at run time. It starts blocking and queued downloads, turns the library's events into
// the status codes of CGlobalData::OnMyDownloadCallback, stops downloads, keeps the list rows
// whose downloads the user cancelled and the download cache "Tools\DriverDownloadCache.dat".
#pragma once

#include <windows.h>
#include <afx.h>
#include <afxmt.h>
#include <map>
#include <set>
#include <vector>
#include "TessaroEntryApi.h"

// One download started with DownloadFileX.
struct tagRUNNINGDOWNLOAD {
    CString strUrl;
    CString strFolder;    // as the caller passed it
    CString strFileName;
    DWORD dwTaskId;
};

// DownloadFileX: the package is complete on disk, nothing was started.
#define DOWNLOAD_ID_IN_CACHE 0xFFFFFFFF

class TESSAROENTRY_API CDownloadUtility {
public:
    static CDownloadUtility* Instance();

    BOOL DownloadFileWidthBlocked(const char* url, const char* localPath, DWORD& status);
    DWORD DownloadFileX(const char* url, const char* folder, const char* fileName);
    int StopDownload(DWORD id);
    void StopDownloadTaskWidthBlock(DWORD id);
    int StopAllDownloadTask();
    DWORD GetDownloadFileSize(const char* url);
    BOOL IsDownloadExsit(const char* url, const char* folder);

    void AddCancelDownloadArray(UINT row);
    void DeleteCancelDownloadArray(UINT row);
    void ClearCancelDownloadArray();
    BOOL FindCancelDownloadArray(UINT row);

    // Events of a task can arrive before its caller has registered the task with
    // CGlobalData::AddDriverTask; they are held and handed on from here once it has. Held
    // events of a task that is not registered in time are dropped.
    void OnTaskRegistered(DWORD id);

    CCriticalSection m_lockTasks;
    CCriticalSection m_lockCancel;
    std::vector<tagRUNNINGDOWNLOAD> m_vecTasks;
    std::vector<UINT> m_vecCancelRows;

    static CDownloadUtility* m_pDownloadUtility;

protected:
    BOOL GetCacheDownloadString(const char* url, const char* folder, CString& line);
    BOOL IsFileDownload(const char* line);
    void ExchageSpeed(DWORD bytesPerSecond, CString& text);

private:
    struct HeldEvent {
        int nEvent;
        double dValue;
        DWORD dwExtra;
    };
    struct HeldTask {
        DWORD dwFirstTick;
        std::vector<HeldEvent> events;
    };

    CDownloadUtility();
    CDownloadUtility(const CDownloadUtility&);
    CDownloadUtility& operator=(const CDownloadUtility&);

    static void __cdecl OnZarvilEvent(DWORD id, int event, double value, DWORD extra);
    static UINT WINAPI OnDownloadStoped(LPVOID id);

    BOOL HoldIfUnregistered(DWORD id, int event, double value, DWORD extra);
    void Deliver(DWORD id, int event, double value, DWORD extra);
    void RecordCompletion(DWORD id, DWORD size);
    void ForgetTask(DWORD id);
    // Both under m_lockEarly.
    void PassOn(DWORD id);
    void ExpireHeld();

    // Guards the held events, the registered and passed-on ids and the count of starts under way.
    CCriticalSection m_lockEarly;
    std::map<DWORD, HeldTask> m_mapHeld;
    std::set<DWORD> m_setRegistered;
    // Ids whose events are handed on, never held: their last event was seen, or their held
    // events expired.
    std::vector<DWORD> m_vecPassedOn;
    int m_nStarting;
};
