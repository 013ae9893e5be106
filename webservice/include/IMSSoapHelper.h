// The web-service client interface of Corvane.dll. The core library compiles this same header
// and calls the clients through the dispatch table, so the order of the thirteen operations
// below is part of the binary interface: never reorder, insert or remove one.
//
// Texts are 8-bit strings of the ANSI code page. The synchronous operations put the server's
// answer into *answer; the queued log operations take the same argument and leave it alone.
#pragma once

#include <afx.h>

class IMSSoapHelper {
public:
    // slot 0: the client's status, always 0
    virtual int GetLastStatus() = 0;
    // slot 1: up to 7 tries, 1000 ms apart
    virtual BOOL GetProductWarrantyBySn(const char* sn, CString* answer) = 0;
    // slot 2: up to 5 tries, 1000 ms apart
    virtual BOOL GetUpdateInfo(int type, int diskKind, int diskSize, int memSize, BOOL isWin8,
                               int osBit, BOOL memSlot, CString* answer) = 0;
    // slot 3: catalogue numbers; up to 7 tries, 1000 ms apart; *answer is emptied first
    virtual BOOL GetTessaro(const char* code, int osid, CString* answer) = 0;
    // slot 4: queued
    virtual BOOL QuilloLog(const char* sn, const char* isInstall, const char* sVserion,
                           CString* answer) = 0;
    // slot 5: up to 3 tries
    virtual BOOL CDFeedBack(const char* MachineNo, const char* OS, const char* mobile,
                            const char* email, const char* clientversion, const char* feedcontent,
                            const char* CDNumber, const char* IP, CString* answer) = 0;
    // slot 6: queued
    virtual BOOL CDRunLogNewV2(const char* MachineNo, const char* OS, const char* IsSearchCD,
                               const char* CDNumber, const char* IP, const char* sVersion,
                               const char* SRunCount, const char* IsLocal, CString* answer) = 0;
    // slot 7: queued
    virtual BOOL CDDownLoadLogNew(const char* MachineNo, const char* OS, const char* CDNumber,
                                  const char* SoftName, const char* SoftId, const char* IP,
                                  const char* buttonType, CString* answer) = 0;
    // slot 8: queued
    virtual BOOL CDInstallLog(const char* MachineNo, const char* OS, const char* CDNumber,
                              const char* SoftName, const char* SoftId, const char* IP,
                              CString* answer) = 0;
    // slot 9: up to 3 tries
    virtual BOOL LogSoftware(const char* SN, const char* MachineName, const char* MachineId,
                             const char* SoftName, const char* SoftVersion, const char* MacAddress,
                             const char* IP, const char* OS, CString* answer) = 0;
    // slot 10: up to 3 tries
    virtual BOOL LogHardware(const char* SN, const char* MachineName, const char* MachineId,
                             const char* HardName, const char* HardId, const char* IssueCode,
                             const char* MacAddress, const char* IP, const char* OS,
                             CString* answer) = 0;
    // slot 11: queued
    virtual BOOL LogHDConfig(const char* SN, const char* MachineName, const char* MachineId,
                             const char* IP, const char* CPU, const char* MEM, const char* VIDEO,
                             const char* DISK, const char* SOUND, const char* NETWORK,
                             const char* BLUETOOTH, const char* CAMERA, const char* FINGERP,
                             const char* DISPLAY, const char* BATTERY, const char* CDROM,
                             const char* BIOS, const char* USB, const char* PORT, const char* MIC,
                             const char* OS, const char* BOOTIME, const char* MODEL,
                             const char* IE, CString* answer) = 0;
    // slot 12: statistics form post, one try, the reply is not read
    virtual void CDDriverCountLog(const char* sn, int dcount, int ucount, int icount,
                                  const char* clientversion, const char* fromsys) = 0;
};

#ifdef CORVANE_BUILD
#define CORVANE_API extern "C" __declspec(dllexport)
#else
#define CORVANE_API extern "C" __declspec(dllimport)
#endif

// One process-wide client per endpoint, created on the first call and kept until the process
// ends; NULL when it could not be created (the next call tries again). The core library binds
// these by name with GetProcAddress, hence the plain C names and the pointer types.
CORVANE_API IMSSoapHelper* CreateSoapObject();           // logging, warranty, feedback, statistics
CORVANE_API IMSSoapHelper* CreateSoapGetSN();            // catalogue numbers
CORVANE_API IMSSoapHelper* CreateSoapGetComputerInfo();  // upgrade recommendation

typedef IMSSoapHelper* (*PFN_CreateSoapHelper)();
