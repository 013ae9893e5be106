// Brennox.exe: the installer of the maker's PC-service suite.
#include "SetupWindows.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR tail, int show) { return BrennoxMain(instance, tail, show); }
