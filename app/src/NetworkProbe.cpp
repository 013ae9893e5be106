/*
 * Decides whether the network works by fetching a small file on a separate thread and waiting a
 * limited time for it. TestProxyConnection first asks the alive check, then fills a ProbeRequest
 * that it shares with ProbeThread through a reference count. The thread stores its result before
 * it drops its reference, and the caller reads it only after the thread has ended.
 */
#include "NetworkProbe.h"

#include "HttpFile.h"
#include "ServerAddresses.h"

namespace {

const DWORD kDefaultProbeWait = 10000;

NetworkAliveCheck g_aliveCheck = NULL;
volatile LONG g_probeWait = kDefaultProbeWait;

BOOL SystemNetworkAlive() {
  typedef BOOL(WINAPI * IsNetworkAliveFn)(LPDWORD);
  HMODULE sens = ::LoadLibraryA("sensapi.dll");
  if (!sens)
    return TRUE;  // nothing to ask: let the request decide
  IsNetworkAliveFn isAlive = reinterpret_cast<IsNetworkAliveFn>(reinterpret_cast<INT_PTR>(::GetProcAddress(sens, "IsNetworkAlive")));
  DWORD flags = 0;
  // A library without the function counts as a live network, as a missing library does.
  BOOL alive = isAlive ? isAlive(&flags) : TRUE;
  ::FreeLibrary(sens);
  return alive;
}

// One probe: shared by the caller and the thread; whoever lets go last frees it.
struct ProbeRequest {
  // One reference for the caller and one for the thread, counted before the thread exists so that
  // neither can free the record early.
  LONG refs = 2;
  BOOL useProxy = FALSE;
  CString host;
  int port = 0;
  CString address;
  volatile LONG result = FALSE;

  void Release() {
    if (::InterlockedDecrement(&refs) == 0)
      delete this;
  }
};

// The probe file is a few bytes; what it says is not used.
const UINT kMaxProbeFile = 64 * 1024;

BOOL FetchProbeFile(const ProbeRequest& request) {
  std::string bytes;
  if (!request.useProxy)
    return FetchHttpFile(request.address, NULL, kMaxProbeFile, false, bytes);
  CString proxy;
  proxy.Format("%s:%d", (LPCTSTR)request.host, request.port);
  return FetchHttpFile(request.address, &proxy, kMaxProbeFile, false, bytes);
}

DWORD WINAPI ProbeThread(LPVOID parameter) {
  ProbeRequest* request = (ProbeRequest*)parameter;
  ::InterlockedExchange(&request->result, FetchProbeFile(*request));
  request->Release();
  return 0;
}

}  // namespace

CString ProbeAddress() { return ServerUrl(SERVER_SUPPORT, "/orsena/wsi/tessaro/versionx.txt"); }

void SetNetworkAliveCheck(NetworkAliveCheck check) { g_aliveCheck = check; }

void SetProbeWait(DWORD ms) { ::InterlockedExchange(&g_probeWait, (LONG)ms); }

BOOL TestProxyConnection(BOOL useProxy, const CString& proxyHost, int proxyPort) {
  if (!(g_aliveCheck ? g_aliveCheck() : SystemNetworkAlive()))
    return FALSE;
  ProbeRequest* request = new ProbeRequest;
  request->useProxy = useProxy;
  request->host = proxyHost;
  request->port = proxyPort;
  SYSTEMTIME now;
  ::GetSystemTime(&now);
  // The time in the query keeps caches from answering.
  request->address.Format("%s?%d%d%d%d%d", (LPCTSTR)ProbeAddress(), now.wMonth, now.wDay, now.wHour, now.wMinute,
                          now.wSecond);
  HANDLE thread = ::CreateThread(NULL, 0, ProbeThread, request, 0, NULL);
  if (!thread) {
    // No thread took its reference, so the caller drops both; the second call frees the request.
    request->Release();
    request->Release();
    return FALSE;
  }
  BOOL result = FALSE;
  // On a time-out result stays FALSE, and the thread's own reference keeps the request alive until
  // the fetch returns.
  if (::WaitForSingleObject(thread, (DWORD)g_probeWait) == WAIT_OBJECT_0)
    result = (BOOL)request->result;
  ::CloseHandle(thread);
  request->Release();
  return result;
}
