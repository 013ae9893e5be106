// The library's plain exported functions (ordinals in Zarvil.def).
#include <windows.h>
#include <mbstring.h>
#include <cstdio>
#include <cstring>
#include "DownloadQueue.h"
#include "HttpDownload.h"
#include "LibraryState.h"
#include "Md5.h"
#include "Zarvil.h"
#include "ZarvilShutdown.h"

using namespace zarvil;

namespace {

bool IsText(const char* s) { return s && *s; }
// Texts are kept in 260-byte fields; a longer one is refused rather than cut.
bool Fits(const char* s) { return strlen(s) < MAX_PATH; }

void BadArgument() { LibraryState::Get().SetError(DL_ERROR_BAD_ARGUMENT); }

// The separator that splits a local path into folder and file name: the last backslash,
// else the last slash (double-byte aware).
const unsigned char* LastSeparator(const char* path) {
    const unsigned char* back = _mbsrchr((const unsigned char*)path, '\\');
    return back ? back : _mbsrchr((const unsigned char*)path, '/');
}

}  // namespace

extern "C" {

int __cdecl WriteToFile(void) { return 0; }

int __cdecl WriteToFile2(void) { return 1122; }

BOOL __cdecl SimpleDownloadUrlFile(const char* url, const char* localPath, const char* proxy, int* status) {
    if (!IsText(url) || !IsText(localPath)) {
        BadArgument();
        if (status) *status = DL_STATUS_BAD_ARGUMENT;
        return FALSE;
    }
    const unsigned char* sep = LastSeparator(localPath);
    if (!sep) return FALSE;
    size_t folderLength = (const char*)sep - localPath + 1;
    if (!Fits(url) || folderLength >= MAX_PATH || !Fits((const char*)sep + 1)) {
        BadArgument();
        if (status) *status = DL_STATUS_BAD_ARGUMENT;
        return FALSE;
    }
    tagDOWNLOADTASK* task = new tagDOWNLOADTASK();
    lstrcpynA(task->szUrl, url, MAX_PATH);
    lstrcpynA(task->szFolder, localPath, (int)folderLength + 1);
    lstrcpynA(task->szFileName, (const char*)sep + 1, MAX_PATH);
    task->nTimeout = DownloadQueue::Get().TimeoutSetting();
    int transferStatus = 0;
    int result = DownloadWorker(task, NULL, LibraryState::Get().NewTaskId(), proxy, &transferStatus);
    delete task;
    if (result == 0) return TRUE;
    if (status) *status = transferStatus;
    return FALSE;
}

int __cdecl GetErrorCode(void) { return LibraryState::Get().Error(); }

int __cdecl CancelDownloadFile(DWORD taskId) {
    LibraryState::Get().Cancel(taskId);
    return 1;
}

DWORD __cdecl DownloadToFile(const char* url, const char* folder, const char* fileName, DownloadNotifyProc callback,
                             const char* proxy) {
    if (!IsText(url) || !IsText(folder) || !IsText(fileName) || !Fits(url) || !Fits(folder) || !Fits(fileName) ||
        strlen(folder) + 1 + strlen(fileName) >= MAX_PATH) {
        BadArgument();
        return 0;
    }
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder, NULL);
    return DownloadQueue::Get().Add(url, folder, fileName, callback, proxy);
}

int __cdecl SetOutTime(int timeout) {
    DownloadQueue::Get().SetTimeoutSetting(timeout);
    return 1;
}

bool __cdecl CheckoutFileByMD5(const char* path, const char* expectedDigest) {
    if (!expectedDigest) return true;
    if (!path) return false;
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    Md5 md5;
    char block[1024];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0) md5.Update(block, got);
    bool readError = ferror(f) != 0;
    fclose(f);
    if (readError) return false;
    return lstrcmpiA(md5.HexDigest().c_str(), expectedDigest) == 0;
}

DWORD __cdecl GetDownloadFileSize(const char* url, const char* proxy) {
    if (!IsText(url) || !Fits(url)) return 0;
    CHttpDownload transfer;
    transfer.SetProxyText(proxy);
    return transfer.QueryRemoteSize(url);
}

BOOL __cdecl StopDownloadFile(DWORD taskId) {
    LibraryState& state = LibraryState::Get();
    HANDLE event = CreateEventA(NULL, FALSE, FALSE, NULL);
    LibraryState::StopAdd added = state.AddStopRequest(taskId, event);
    if (added == LibraryState::kStopAlreadyPending) {
        CloseHandle(event);
        return FALSE;
    }
    state.Cancel(taskId);
    if (added == LibraryState::kStopAdded) {
        WaitForSingleObject(event, INFINITE);
        state.RemoveStopRequest(taskId);
    }
    CloseHandle(event);
    return TRUE;
}

}  // extern "C"

namespace zarvil {

void ShutdownLibrary(bool processEnding) {
    DownloadQueue::Get().Shutdown();
    LibraryState::Get().SetStopAll();
    // At process exit the other threads are gone already. On FreeLibrary the read loops end
    // at their next chunk (or their pending wait ends at once); give them a moment to leave
    // the library's code, without dispatching anybody's window messages under the loader lock.
    if (!processEnding) LibraryState::Get().WaitIdle(3000);
}

}  // namespace zarvil
