// The connectivity probe: one HTTP request for a small file of the support site, directly or
// through a given proxy, within a time limit. Only a 200 answer counts: a captive portal or a
// proxy's error page is no working network.
#pragma once

#include <afxwin.h>

// The probe file's address without its cache-breaking query.
CString ProbeAddress();

// TRUE when the probe file was fetched within the limit. The probe runs on a thread of its
// own that owns its request: on a time-out the caller returns FALSE at once and the late
// result is dropped by the thread itself.
BOOL TestProxyConnection(BOOL useProxy, const CString& proxyHost, int proxyPort);

// Seams for tests: whether the system sees any network connection (NULL: the system's
// network-awareness service), and the probe's wait (10,000 ms unless changed).
typedef BOOL (*NetworkAliveCheck)();
void SetNetworkAliveCheck(NetworkAliveCheck check);
void SetProbeWait(DWORD ms);
