/*
 * Shuts down on unload; a non-null reserved means process exit.
 */
#include <windows.h>
#include "ZarvilShutdown.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) zarvil::ShutdownLibrary(reserved != NULL);
    return TRUE;
}
