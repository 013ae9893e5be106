// The one application object of Tessaro.exe (the class lives in the library, so that tests can
// drive its start-up without being the program).
#include "TessaroApp.h"

CTessaroApp theApp;
