#include "TessaroApp.h"

CTessaroApp::CTessaroApp() {}

BOOL CTessaroApp::InitInstance() {
  // The start-up joins here; until then the program ends at once.
  return FALSE;
}
