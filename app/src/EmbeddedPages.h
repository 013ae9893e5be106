// The main window's embedded pages of the update server: their addresses, when a completed
// document counts as the page being ready, the driver-detail page for the current
// identification, what a click in that page does, and the warranty offer of the shop.
#pragma once

#include <afxwin.h>

#include "Explorer1.h"

enum EmbeddedPageControl {
  PAGE_CONTROL_RIGHT = 1037,
  PAGE_CONTROL_DETAIL = 1038,
  PAGE_CONTROL_SOFTWARE = 1039,
  PAGE_CONTROL_SERVICE = 1040,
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

// Opens the warranty offer for a host number (none: the general offer) in the user's browser.
void OpenWarrantyShop(HWND owner, const CString& identification);
