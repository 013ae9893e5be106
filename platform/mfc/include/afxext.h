// afxext.h: the extension classes of our MFC-style layer. The programs here use only what
// afxwin.h and afxcmn.h already give, so this header gathers those.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxdlgs.h"
