// CGlobalData: the process-wide state of TessaroEntry and of the driver manager built on it.
// The main program reads and writes several data members directly, so their order and types
// are part of the library's interface: append nothing in the middle.
#pragma once

#include <windows.h>
#include <afx.h>
#include <map>
#include <vector>
#include "IMSSoapHelper.h"
#include "TessaroEntryApi.h"

class CWnd;
struct tagCONFIGITEM;

// Window messages sent to the registered main window (with SendMessage).
#define WM_DOWNLOAD_PROGRESS    0x18C8  // wParam task id, lParam CString* status text
#define WM_DOWNLOAD_STOPPED     0x18D1  // wParam task id
#define WM_DOWNLOAD_NOT_STARTED 0x18D2  // wParam list row of the task

// Download status codes handed to OnMyDownloadCallback.
#define DOWNLOAD_CODE_COMPLETE       20000
#define DOWNLOAD_CODE_NOT_STARTED    21700
#define DOWNLOAD_CODE_FAILED         28700
#define DOWNLOAD_CODE_ATTEMPT_FAILED 17777

// Operating-system index (m_nSystemId).
enum OS_INDEX {
    OS_WIN3X = 0,
    OS_WIN95 = 1,
    OS_WIN98 = 2,
    OS_WIN98SE = 3,
    OS_WINME = 4,
    OS_WINNT = 5,
    OS_WIN2000 = 6,
    OS_WIN2003 = 7,
    OS_WINXP = 8,
    OS_WINXP_64 = 9,
    OS_VISTA_32 = 10,
    OS_VISTA_64 = 11,
    OS_WIN7_32 = 12,
    OS_WIN7_64 = 13,
    OS_WIN8_32 = 14,
    OS_WIN8_64 = 15,
    OS_WIN81_32 = 16,
    OS_WIN81_64 = 17,
    OS_INDEX_COUNT = 18
};

// Run modes (m_nTessaroType).
#define TESSARO_TYPE_THIS_PC   0
#define TESSARO_TYPE_OFFLINE   1
#define TESSARO_TYPE_CONFIRMED 3

// One running download. Allocated by the main program, owned by the task map once added.
struct tagTASKDRIVERINFO {
    DWORD dwTaskId;    // identifier returned by CDownloadUtility::DownloadFileX; key of the map
    int nRow;          // row in the driver list, or row + 10000 in the program list
    CString strUrl;
    CString strLocalPath;
    int nStarted;      // the main program sets 1
    WORD wReserved;    // the main program sets 0
    CString strExtra;  // left empty by the main program
    UINT nTaskType;    // 0: started from one row; otherwise started by the batch download worker
};

struct tagPROXYSET {
    CString strHost;
    UINT nPort;
    BOOL bEnable;
};

// One device that reports a problem, for the hardware report.
struct _HARDWAREINFO {
    CString strName;         // friendly name, else description
    CString strProblemCode;  // decimal text
    CString strHardwareId;   // every "&" replaced by "$"
};

// One installed program from the uninstall keys.
struct tagINSTALLEDSOFTWARE {
    CString strDisplayName;
    CString strDisplayVersion;
};

// Network identity as first gathered. Making one starts Winsock 2.2 and asks NetBIOS for the
// adapter address; destroying one ends Winsock.
class TESSAROENTRY_API NETINFO {
public:
    NETINFO();
    ~NETINFO();

    // Host name and its first IPv4 address; each stays empty when it cannot be found.
    void ReadHostAndAddress();

    CString strHostName;
    CString strIP;
    CString strMac;

private:
    NETINFO(const NETINFO&);
    NETINFO& operator=(const NETINFO&);
};

class TESSAROENTRY_API CGlobalData {
public:
    static CGlobalData* Instance();
    static void Destory();

    // Plain accessors.
    void SetReader(const char* reader);
    CString GetReader();
    void SetMainWnd(CWnd* wnd);
    void SetSystemId(int id);
    void SetSystemString(const char* name);
    void SetTessaroType(int type);
    UINT GetTessaroType();
    void SetMachineType(const char* type);
    CString GetMachineType();
    void SetProxy(BOOL enable, const char* host, UINT port);
    void GetProxy(tagPROXYSET* proxy);

    // Operating system.
    int GetOSversion();
    CString GetSystemX();
    CString GetSystem();
    int GetDiskSystemItem();
    int GetDiskSystemItemXXX();
    BOOL IsWow64();
    BOOL IsWindows8Point1();

    // Paths; folders end with a backslash unless said otherwise.
    CString GetDownloadPathLocation(int create);
    void SetDownloadPathLocation(int unused, const char* folder);
    CString GetOptimDirectory();
    CString GetInstallFilePath();
    CString GetDriverDirectory();
    CString GetCacheFilePath();

    // Task map; each call holds m_csTask for its own duration.
    void AddDriverTask(tagTASKDRIVERINFO* task);
    void DeleteDriverTask(DWORD id);
    int GetDriverTaskIndex(DWORD id);
    UINT GetDriverTaskType(DWORD id);
    UINT GetAssembleTaskCount();

    // Download notifications, called on the download library's threads.
    void OnMyDownloadCallback(DWORD id, WORD code, const char* text);
    void OnNotifyDownloadStoped(DWORD id);

    // Installed programs and devices.
    UINT LoadSoftwares(CString& text);
    BOOL IsDriverFinished(BOOL isDriver, const char* key);
    UINT GetHardwareInfo(std::vector<_HARDWAREINFO>& devices);
    CString GetCurrentDriverFlags();
    void OnInstallAppend(std::vector<CString>& ids);

    // Usage reports to the logging client; none is sent while it is null, and all but the
    // start report are skipped in run mode 1.
    void Log_Startup(UINT count);
    void Log_Download(const char* name, const char* id, const char* buttonType);
    void Log_Install(const char* name, const char* id);
    void Log_Hardware(const char* hardwareId, const char* deviceName, const char* problemCode);
    void Log_Software(const char* name, const char* version);
    void Log_HDConfig(const char* cpu, const char* mem, const char* video, const char* disk,
                      const char* sound, const char* network, const char* bluetooth,
                      const char* camera, const char* fingerprint, const char* display,
                      const char* battery, const char* cdrom, const char* bios, const char* usb,
                      const char* port, const char* mic, const char* os, const char* bootTime,
                      const char* model, const char* ie);
    void Log_PluginsInstall(const char* installFlag, const char* version);

    // Data members: order, types and meaning are shared with the main program.
    CString m_strDownloadPath;
    int m_nSystemId;
    UINT m_nTessaroType;
    CString m_strReader;
    CString m_strSystem;
    CWnd* m_pMainWnd;
    IMSSoapHelper* m_pSoapObject;
    IMSSoapHelper* m_pSoapGetSN;
    IMSSoapHelper* m_pSoapGetComputerInfo;
    CString m_strMachineType;
    CString m_strDownloadUrl;
    CString m_strDiskNum;
    CString m_strDiskFolder;
    CString m_strDiskName;
    std::vector<tagINSTALLEDSOFTWARE> m_vecSoftwares;
    std::vector<tagCONFIGITEM*> m_vecDriverItems;
    std::vector<tagCONFIGITEM*> m_vecSoftwareItems;
    std::vector<tagCONFIGITEM*> m_vecFailedItems;
    NETINFO m_netInfo;
    CString m_strClientVersion;
    CString m_strIP;
    CString m_strHostName;
    CString m_strMac;
    CRITICAL_SECTION m_csTask;
    std::map<DWORD, tagTASKDRIVERINFO*> m_mapTasks;
    CString m_strProxyHost;
    UINT m_nProxyPort;
    BOOL m_bProxyEnable;

    static CGlobalData* m_pGlobalData;

private:
    CGlobalData();
    ~CGlobalData();
    CGlobalData(const CGlobalData&);
    CGlobalData& operator=(const CGlobalData&);

    void LoadSoapClients();
    void SendToMainWnd(UINT message, WPARAM wParam, LPARAM lParam);
};
