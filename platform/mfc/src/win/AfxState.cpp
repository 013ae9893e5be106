/*
 * Finds or creates the process state block and gives each thread its own record. The first call to
 * AfxGetProcessState in a module goes through LocateState, which looks up the block's address
 * under a named mutex, and later calls use the cached pointer. AfxGetThreadState relies on the TLS
 * index stored in that block, so modules that share the block share the thread records too.
 */
#include "AfxState.h"

#include <stdio.h>

namespace {

const DWORD kStateVersion = 1;

AfxProcessState* CreateState() {
  AfxProcessState* state = new AfxProcessState();
  state->cbSize = sizeof(AfxProcessState);
  state->dwVersion = kStateVersion;
  InitializeCriticalSection(&state->lock);
  state->tlsIndex = TlsAlloc();
  state->hInstance = GetModuleHandle(NULL);
  state->hResource = state->hInstance;
  state->pApp = NULL;
  state->bControlContainer = FALSE;
  state->pFirstDLL = NULL;
  return state;
}

// Finds or publishes the block under a name private to this process. The mapping handle is
// kept open for the life of the process.
AfxProcessState* LocateState() {
  char name[64];
  sprintf(name, "Local\\AfxWindowLayerState.%lu", GetCurrentProcessId());
  HANDLE hMutex = CreateMutexA(NULL, FALSE, (std::string(name) + ".lock").c_str());
  // Holding the mutex makes the lookup and the publishing one step; otherwise two modules could
  // each create a block.
  if (hMutex)
    WaitForSingleObject(hMutex, INFINITE);
  AfxProcessState* state = NULL;
  HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(void*), name);
  if (hMap) {
    // The error code must be read at once, before another API call replaces it.
    BOOL existed = GetLastError() == ERROR_ALREADY_EXISTS;
    void** slot = (void**)MapViewOfFile(hMap, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*));
    if (slot) {
      if (existed && *slot) {
        state = (AfxProcessState*)*slot;
      } else {
        state = CreateState();
        *slot = state;
      }
      UnmapViewOfFile(slot);
    }
  }
  if (hMutex) {
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
  }
  // A module built from another version of this layer must not use the block.
  if (state && (state->cbSize != sizeof(AfxProcessState) || state->dwVersion != kStateVersion)) {
    OutputDebugStringA("window layer: state block of another layout; this module keeps its own\n");
    state = NULL;
  }
  // Also reached with NULL when the mapping could not be created or viewed.
  return state ? state : CreateState();
}

AfxProcessState* g_state = NULL;

}  // namespace

AfxProcessState* AfxGetProcessState() {
  if (!g_state)
    g_state = LocateState();
  return g_state;
}

AfxThreadState* AfxGetThreadState() {
  AfxProcessState* state = AfxGetProcessState();
  AfxThreadState* thread = (AfxThreadState*)TlsGetValue(state->tlsIndex);
  if (!thread) {
    thread = new AfxThreadState();
    TlsSetValue(state->tlsIndex, thread);
  }
  return thread;
}
