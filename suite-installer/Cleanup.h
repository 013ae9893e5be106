// Clearing the way for an installation: the network check, the suite's running programs and
// the maker's older remote-assistance product.
#pragma once

#include <windows.h>

int ProbeConnectivity();
int TcpProbe(LPCWSTR address, unsigned short port);
void CloseSiblingPrograms();
int RemoveOldRemoteProduct();
