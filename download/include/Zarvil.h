// Zarvil.dll: queued and blocking HTTP downloads with resume, progress callbacks, MD5 check.
// Plain exported functions (caller cleans the stack, undecorated names, 8-bit ANSI texts).
// Callers that load the library at run time use the PFN_ types below with GetProcAddress.
// GetFileDownAddress returns a CString and is declared in ZarvilAddress.h.
#pragma once
#include <windows.h>

#ifdef ZARVIL_BUILDING
#define ZARVIL_API __declspec(dllexport)
#else
#define ZARVIL_API
#endif

// Progress callback: called on the library's threads (transfer, download worker, speed
// reporter), never while the library holds one of its locks.
typedef void(__cdecl* DownloadNotifyProc)(DWORD dwTaskId, int nEvent, double dValue, DWORD dwExtra);

// Events handed to DownloadNotifyProc.
enum {
    DL_EVENT_NOT_STARTED = -1,     // stopped, cancelled or not started; extra: expected total (0 from the worker)
    DL_EVENT_PROGRESS = 0,         // value: percent done; 100.0 at completion with extra the file size
    DL_EVENT_SPEED = 7,            // value: bytes per second
    DL_EVENT_ATTEMPT_FAILED = 20,  // one attempt failed; extra: status number
    DL_EVENT_FAILED = 301,         // given up; extra: status number
    DL_EVENT_SIZE_FAILED = 302     // the size request of an attempt failed; value -1.0
};

// Status numbers of a failed transfer (the extra of events 20 and 301, *status of
// SimpleDownloadUrlFile).
enum {
    DL_STATUS_NONE = 0,
    DL_STATUS_APPEND_OPEN = 1,     // temporary file not opened for appending
    DL_STATUS_URL_OPEN = 2,        // URL not opened in four tries
    DL_STATUS_NO_LENGTH = 3,       // no content length (or 0)
    DL_STATUS_AUTH = 4,            // authentication rejected twice, or the resend failed
    DL_STATUS_HTTP = 5,            // an unexpected HTTP status
    DL_STATUS_NO_HTTP_STATUS = 6,  // HTTP status not readable
    DL_STATUS_READ = 7,            // a read failed, timed out, or the data ended early
    DL_STATUS_SHORT_WRITE = 8,     // fewer bytes written to the temporary file than read
    DL_STATUS_NO_THREAD = 9,       // the transfer thread did not start
    DL_STATUS_NOT_FOUND = 10,      // HTTP 404
    DL_STATUS_BAD_ARGUMENT = 10007 // SimpleDownloadUrlFile: missing URL or path
};

// Library error numbers (GetErrorCode).
enum {
    DL_ERROR_TEMP_CREATE = 1,
    DL_ERROR_URL_OPEN = 2,
    DL_ERROR_PROXY_AUTH = 3,
    DL_ERROR_NO_THREAD = 4,
    DL_ERROR_NO_LENGTH = 5,
    DL_ERROR_SHORT_WRITE = 6,
    DL_ERROR_BAD_ARGUMENT = 7,
    DL_ERROR_TEMP_APPEND = 9,
    DL_ERROR_SIZE_REQUEST = 302
};

#ifdef __cplusplus
extern "C" {
#endif

ZARVIL_API int __cdecl WriteToFile(void);                                                  // @1
ZARVIL_API BOOL __cdecl SimpleDownloadUrlFile(const char* url, const char* localPath,
                                              const char* proxy, int* status);             // @2
ZARVIL_API int __cdecl GetErrorCode(void);                                                 // @3
ZARVIL_API int __cdecl CancelDownloadFile(DWORD taskId);                                   // @4
// @5 GetFileDownAddress: ZarvilAddress.h
ZARVIL_API DWORD __cdecl DownloadToFile(const char* url, const char* folder, const char* fileName,
                                        DownloadNotifyProc callback, const char* proxy);   // @6
ZARVIL_API int __cdecl WriteToFile2(void);                                                 // @7
ZARVIL_API int __cdecl SetOutTime(int timeout);                                            // @8
ZARVIL_API bool __cdecl CheckoutFileByMD5(const char* path, const char* expectedDigest);   // @9
ZARVIL_API DWORD __cdecl GetDownloadFileSize(const char* url, const char* proxy);          // @10
ZARVIL_API BOOL __cdecl StopDownloadFile(DWORD taskId);                                    // @11

#ifdef __cplusplus
}
#endif

// For binding by name at run time.
typedef int(__cdecl* PFN_WriteToFile)(void);
typedef BOOL(__cdecl* PFN_SimpleDownloadUrlFile)(const char*, const char*, const char*, int*);
typedef int(__cdecl* PFN_GetErrorCode)(void);
typedef int(__cdecl* PFN_CancelDownloadFile)(DWORD);
typedef DWORD(__cdecl* PFN_DownloadToFile)(const char*, const char*, const char*, DownloadNotifyProc,
                                           const char*);
typedef int(__cdecl* PFN_SetOutTime)(int);
typedef bool(__cdecl* PFN_CheckoutFileByMD5)(const char*, const char*);
typedef DWORD(__cdecl* PFN_GetDownloadFileSize)(const char*, const char*);
typedef BOOL(__cdecl* PFN_StopDownloadFile)(DWORD);
