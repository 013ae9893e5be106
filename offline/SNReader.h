// The serial-reader ActiveX control placed on the main dialog (control 1005).
#pragma once
#include <afxwin.h>

class CSNReader : public CWnd {
public:
    // Property 226 of the control: the machine serial number; "" when no control is there.
    CString GetSerialText();
};
