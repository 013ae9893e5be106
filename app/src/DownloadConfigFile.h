// CDownloadConfigFile: the worker that finds the catalogue number of the identified computer
// through the web services and downloads that catalogue, "DriverDiskConfig.xml", into the
// program's "cache\" folder. It reports with code 200 and its CConfigDataParameter.
#pragma once

#include "NotifyWapper.h"

class CDownloadConfigFile : public INotifyWapper {
public:
    CDownloadConfigFile(CWnd* owner, UINT message, CConfigDataParameter* parameter);

    int Run() override;
    void OnFinished() override { SendReport(); }

    // The catalogue number in a catalogue-number answer ("num@sysid,num@sysid,..."): the first
    // field that ends with "@" and the identifier. FALSE when no field does.
    static BOOL FindCatalogueNumber(const CString& answer, int systemId, CString& number);

    // The largest catalogue accepted (bytes): a server that sends more fails the attempt.
    static const DWORD kMaxCatalogueBytes = 32 * 1024 * 1024;
    static const int kAttempts = 7;

private:
    BOOL DownloadAttempt(const CString& url, const CString& target);

    CConfigDataParameter* m_pConfig;
};
