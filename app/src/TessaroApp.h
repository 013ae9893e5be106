// CTessaroApp: the application object of the driver manager.
#pragma once

#include <afxwin.h>

class CTessaroApp : public CWinApp {
 public:
  CTessaroApp();
  BOOL InitInstance() override;
};
