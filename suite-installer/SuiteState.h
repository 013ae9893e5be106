// Process-wide state of one installer run.
#pragma once

#include <string>

struct SuiteState {
    int silent = 0;                  // "/S" was on the command line
    std::wstring responseFilePath;   // the token after "/f2"
    int oldProductRemoved = 0;       // the older remote-assistance product was removed
};

SuiteState& RunState();
