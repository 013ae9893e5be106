/*
 * Asks the web service for the catalogue numbers of the identified system, picks the one that
 * belongs to it and fetches that catalogue into the cache folder. Run takes the steps in order:
 * the query, FindCatalogueNumber, the folder-name check, then up to kAttempts calls of
 * DownloadAttempt. A step that fails leaves its reason in m_pConfig and makes Run return 0; the
 * disk number and folder are filled in just before Run returns 1. Failures after the query are
 * also written to the log.
 */
#include "DownloadConfigFile.h"

#include <afxinet.h>

#include "GlobalData.h"
#include "PlainName.h"

namespace {

const char kCatalogueName[] = "DriverDiskConfig.xml";

// "DataLog.log" in the cache folder: diagnostic lines, appended. Written in binary so that
// each line ends with one CR LF.
class DataLog {
public:
    explicit DataLog(const CString& path)
    {
        // With FILE_APPEND_DATA and no other write right, each write lands at the end of the file.
        // If the open fails, the handle stays INVALID_HANDLE_VALUE and Append drops its lines
        // without an error.
        m_file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    }
    ~DataLog()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    void Append(const CString& line)
    {
        DWORD written = 0;
        if (m_file != INVALID_HANDLE_VALUE)
            WriteFile(m_file, (const char*)line, line.GetLength(), &written, NULL);
    }

private:
    // Not copyable: the object owns the handle, and a copy would close it a second time.
    DataLog(const DataLog&);
    DataLog& operator=(const DataLog&);
    HANDLE m_file;
};

// The part of an address without its query between its last two "/".
CString FolderNameOfUrl(const CString& url)
{
    // For "a/7/DriverDiskConfig.xml?5" the query goes first, since it could hold a "/" of its own;
    // cutting at the last "/" then leaves "a/7" and the result is "7". Without a "/" the result is
    // empty.
    CString path = url;
    int query = path.Find('?');
    if (query >= 0)
        path = path.Left(query);
    int last = path.ReverseFind('/');
    if (last < 0)
        return CString();
    CString before = path.Left(last);
    return before.Mid(before.ReverseFind('/') + 1);
}

}  // namespace

CDownloadConfigFile::CDownloadConfigFile(CWnd* owner, UINT message, CConfigDataParameter* parameter)
    : INotifyWapper(owner, message), m_pConfig(parameter)
{
    m_pParameter = parameter;
    m_pConfig->nFailReason = CConfigDataParameter::FAIL_QUERY;
}

// The "@" is part of the ending that is compared, so identifier 41 finds "7@41" in "12@305,7@41"
// and yields "7", but does not match "7@141". On FALSE, number is left as it was.
BOOL CDownloadConfigFile::FindCatalogueNumber(const CString& answer, int systemId, CString& number)
{
    CString ending;
    ending.Format("@%d", systemId);
    int start = 0;
    while (start <= answer.GetLength()) {
        int comma = answer.Find(',', start);
        CString field = comma < 0 ? answer.Mid(start) : answer.Mid(start, comma - start);
        if (field.GetLength() >= ending.GetLength() && field.Right(ending.GetLength()) == ending) {
            number = field.Left(field.GetLength() - ending.GetLength());
            return TRUE;
        }
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return FALSE;
}

int CDownloadConfigFile::Run()
{
    CGlobalData* data = CGlobalData::Instance();
    CString reader = data->GetReader();
    CString base = data->m_strDownloadUrl;
    CString cache = data->GetCacheFilePath();
    DataLog log(cache + "DataLog.log");

    IMSSoapHelper* client = data->m_pSoapGetSN;
    int systemId = data->GetDiskSystemItem();
    CString answer;
    if (client == NULL || !client->GetTessaro(reader, systemId, &answer)) {
        m_pConfig->nFailReason = CConfigDataParameter::FAIL_QUERY;
        return 0;
    }
    CString number;
    if (!FindCatalogueNumber(answer, systemId, number)) {
        CString line;
        line.Format("没有在返回的众多光盘号[%s]里找到对应的光盘号[%d]\r\n", (const char*)answer, systemId);
        log.Append(line);
        m_pConfig->nFailReason = CConfigDataParameter::FAIL_NO_CATALOGUE;
        return 0;
    }
    // The number becomes the catalogue's folder under the download folder, where packages are
    // unpacked and removed: only a plain name will do.
    if (!IsPlainFileName(number)) {
        CString line;
        line.Format("返回的光盘号不是合法的文件夹名[%s]\r\n", (const char*)number);
        log.Append(line);
        m_pConfig->nFailReason = CConfigDataParameter::FAIL_NO_CATALOGUE;
        return 0;
    }

    CString url = base + number + "/" + kCatalogueName;
    CString request;
    // The tick count makes the address differ from run to run, so a cache keyed by address has no
    // earlier reply for it. The attempts of one run share the same request.
    request.Format("%s?%lu", (const char*)url, GetTickCount());
    CString target = cache + kCatalogueName;
    for (int attempt = 1;; ++attempt) {
        DeleteFileA(target);
        DeleteFileA(target + "tmp");
        if (DownloadAttempt(request, target))
            break;
        CString line;
        line.Format("下载驱动主策略文件失败[%s][Error:%d]*2.\r\n", (const char*)request, 0);
        log.Append(line);
        if (attempt == kAttempts) {
            m_pConfig->nFailReason = CConfigDataParameter::FAIL_DOWNLOAD;
            return 0;
        }
    }
    m_pConfig->strDiskNum = number;
    m_pConfig->strDiskFolder = FolderNameOfUrl(url);
    return 1;
}

BOOL CDownloadConfigFile::DownloadAttempt(const CString& url, const CString& target)
{
    CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS);
    CStdioFile* reply = NULL;
    HANDLE out = INVALID_HANDLE_VALUE;
    BOOL ok = FALSE;
    try {
        reply = session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII);
        // The cast gives NULL for a reply that is not HTTP; the attempt then fails like one with a
        // status other than 200.
        CHttpFile* http = dynamic_cast<CHttpFile*>(reply);
        DWORD status = 0;
        // An error page is no catalogue: it must neither replace the catalogue nor end the tries.
        if (http != NULL && http->QueryInfoStatusCode(status) && status == HTTP_STATUS_OK) {
            out = CreateFileA(target, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (out != INVALID_HANDLE_VALUE) {
                // Line by line, each line ended with CR LF; a line may arrive in several pieces.
                char piece[4096];
                DWORD total = 0, written = 0;
                BOOL lineOpen = FALSE;
                ok = TRUE;
                while (ok && reply->ReadString(piece, sizeof piece) != NULL) {
                    CString text(piece);
                    BOOL lineEnds = text.Right(1) == "\n";
                    // Both characters are taken out and CR LF is put back only where the piece
                    // ended in LF, so replies with LF or CR LF give the same file and a long line
                    // read in pieces is not broken.
                    text.Remove('\r');
                    text.Remove('\n');
                    if (lineEnds)
                        text += "\r\n";
                    total += text.GetLength();
                    // The size is tested before the write, so the piece that would pass the limit
                    // is not written and the attempt ends.
                    ok = total <= kMaxCatalogueBytes &&
                         WriteFile(out, (const char*)text, text.GetLength(), &written, NULL);
                    lineOpen = !lineEnds;
                }
                if (ok && lineOpen)
                    ok = WriteFile(out, "\r\n", 2, &written, NULL);
            }
        }
    } catch (CInternetException* e) {
        e->Delete();
        ok = FALSE;
    }
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    // The file was opened without sharing, so its handle has to be closed before this delete can
    // work.
    if (!ok)
        DeleteFileA(target);
    delete reply;
    session.Close();
    return ok;
}
