// afxole.h: OLE support of our MFC-style layer (OLE start-up and dispatch drivers; see afxdisp.h).
#pragma once

#include "afxwin.h"
#include "afxdisp.h"
