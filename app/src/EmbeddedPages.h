// The main window's embedded pages of the update server: their addresses, when a completed
// document counts as the page being ready, the driver-detail page for the current
// identification and what a click in that page does.
#pragma once

#include <afxwin.h>

#include "Explorer1.h"
#include "resource.h"

enum EmbeddedPageControl {
  PAGE_CONTROL_RIGHT = IDC_PAGE_RIGHT,
  PAGE_CONTROL_DETAIL = IDC_PAGE_DETAIL,
  PAGE_CONTROL_SOFTWARE = IDC_PAGE_SOFTWARE,
  PAGE_CONTROL_SERVICE = IDC_PAGE_SERVICE,
};

// The right-hand page for a tab ("drv", "software" or "eservice"), the software page, the
// service page.
CString RightPageAddress(const char* keys);
CString SoftwarePageAddress();
CString ServicePageAddress();

// The address of a DocumentComplete event; empty unless it holds a non-empty text.
CString CompletedAddress(const VARIANT* url);
// Whether the completed document makes the page of that control ready (the driver-detail page
// reports its own result instead).
BOOL IsPageReadyOnComplete(int control, const CString& address, long readyState);

// Shows the driver-detail page for the identification that the core library holds.
void OpenDriverWebPage(CExplorer1& page);

enum DriverPageClick { DRIVER_CLICK_NONE, DRIVER_CLICK_FEEDBACK, DRIVER_CLICK_LINK };
// What a left click at a screen point does in the driver-detail page: the feedback element
// ("virmofeedback", in any case), a link (its href), or nothing.
DriverPageClick ClassifyDriverPageClick(CExplorer1& page, POINT screen, CString& href);
