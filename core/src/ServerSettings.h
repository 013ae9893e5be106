// Addresses of the maker's servers: settings of this installation.
#pragma once
#include <afx.h>

// The download server's base address (scheme, host and port, no trailing "/"): [Servers]
// Download in "Server.ini" beside the program, else the shipped address.
CString DownloadServerBase();
