// The client of one web-service endpoint. All thirteen operations of IMSSoapHelper work on
// every client; the endpoint decides which of them its server answers.
#pragma once
#include <afx.h>

#include <list>
#include <memory>

#include "CorvaneSettings.h"
#include <afxmt.h>
#include "IMSSoapHelper.h"
#include "MachineSeams.h"
#include "SoapRequest.h"

namespace soap { class SoapConnector; }

class CSoapHelper : public IMSSoapHelper {
public:
    // endPoint: the full URL of the service. The seams default to the real machine.
    CSoapHelper(const char* endPoint, const CorvaneSettings& settings,
                ILocalAddress* localAddress = NULL, IPause* pause = NULL);
    // The library's own clients are never deleted; one that is (tests) first lets its queue
    // run dry.
    virtual ~CSoapHelper();

    int GetLastStatus() override;
    BOOL GetProductWarrantyBySn(const char* sn, CString* answer) override;
    BOOL GetUpdateInfo(int type, int diskKind, int diskSize, int memSize, BOOL isWin8, int osBit,
                       BOOL memSlot, CString* answer) override;
    BOOL GetTessaro(const char* code, int osid, CString* answer) override;
    BOOL QuilloLog(const char* sn, const char* isInstall, const char* sVserion, CString* answer) override;
    BOOL CDFeedBack(const char* MachineNo, const char* OS, const char* mobile, const char* email,
                    const char* clientversion, const char* feedcontent, const char* CDNumber,
                    const char* IP, CString* answer) override;
    BOOL CDRunLogNewV2(const char* MachineNo, const char* OS, const char* IsSearchCD, const char* CDNumber,
                       const char* IP, const char* sVersion, const char* SRunCount, const char* IsLocal,
                       CString* answer) override;
    BOOL CDDownLoadLogNew(const char* MachineNo, const char* OS, const char* CDNumber, const char* SoftName,
                          const char* SoftId, const char* IP, const char* buttonType, CString* answer) override;
    BOOL CDInstallLog(const char* MachineNo, const char* OS, const char* CDNumber, const char* SoftName,
                      const char* SoftId, const char* IP, CString* answer) override;
    BOOL LogSoftware(const char* SN, const char* MachineName, const char* MachineId, const char* SoftName,
                     const char* SoftVersion, const char* MacAddress, const char* IP, const char* OS,
                     CString* answer) override;
    BOOL LogHardware(const char* SN, const char* MachineName, const char* MachineId, const char* HardName,
                     const char* HardId, const char* IssueCode, const char* MacAddress, const char* IP,
                     const char* OS, CString* answer) override;
    BOOL LogHDConfig(const char* SN, const char* MachineName, const char* MachineId, const char* IP,
                     const char* CPU, const char* MEM, const char* VIDEO, const char* DISK, const char* SOUND,
                     const char* NETWORK, const char* BLUETOOTH, const char* CAMERA, const char* FINGERP,
                     const char* DISPLAY, const char* BATTERY, const char* CDROM, const char* BIOS,
                     const char* USB, const char* PORT, const char* MIC, const char* OS, const char* BOOTIME,
                     const char* MODEL, const char* IE, CString* answer) override;
    void CDDriverCountLog(const char* sn, int dcount, int ucount, int icount, const char* clientversion,
                          const char* fromsys) override;

    const CString& EndPoint() const { return m_strEndPoint; }

    // The user's proxy ("ProxyServer" while "ProxyEnable" is on); 1 when one is in use.
    int ReadIeProxy(CString& proxy);
    // 1 while a queue worker of this client runs.
    int IsWorkerRunning();

protected:
    // One SOAP exchange; the caller holds the exchange lock. 1 on success with *result set to
    // the RPC result text, else 0 with *result untouched.
    virtual int InvokeSoapMethod(const char* method, const SoapPairs& pairs, CString* result);

private:
    CSoapHelper(const CSoapHelper&) = delete;
    CSoapHelper& operator=(const CSoapHelper&) = delete;

    // Up to `tries` exchanges, pausing pauseMs after each failed one (0: no pause).
    BOOL RequestWithTries(const char* method, const SoapPairs& pairs, CString* answer, int tries,
                          DWORD pauseMs);
    void QueueRequest(const char* method, const SoapPairs& pairs);
    static DWORD WINAPI SoapQueueWorker(LPVOID client);
    void RunQueue();

    int m_status;
    CString m_strEndPoint;
    std::unique_ptr<soap::SoapConnector> m_connector;
    std::list<SoapRequest*> m_queue;
    int m_queueCount;
    CCriticalSection m_queueLock;     // the queue and the worker flag
    CCriticalSection m_exchangeLock;  // one exchange at a time
    int m_workerRunning;

    CorvaneSettings m_settings;
    ILocalAddress& m_localAddress;
    IPause& m_pause;
    HANDLE m_worker;  // the last worker thread started
};
