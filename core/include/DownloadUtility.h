// CDownloadUtility: the core library's front end to the download library. This build keeps
// the list rows whose downloads the user cancelled; the transfer operations start nothing
// and report that nothing was started.
#pragma once

#include <windows.h>
#include <afx.h>
#include <afxmt.h>
#include <vector>
#include "TessaroEntryApi.h"

// One download started with DownloadFileX.
struct tagRUNNINGDOWNLOAD {
    CString strUrl;
    CString strFolder;
    CString strFileName;
    DWORD dwTaskId;
};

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

    CCriticalSection m_lockTasks;
    CCriticalSection m_lockCancel;
    std::vector<tagRUNNINGDOWNLOAD> m_vecTasks;
    std::vector<UINT> m_vecCancelRows;

    static CDownloadUtility* m_pDownloadUtility;

private:
    CDownloadUtility();
    CDownloadUtility(const CDownloadUtility&);
    CDownloadUtility& operator=(const CDownloadUtility&);
};
