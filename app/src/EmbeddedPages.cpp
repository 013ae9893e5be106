/*
 * Builds the addresses of the embedded server pages, decides when a completed document makes a
 * page ready, and handles the driver-detail page. That page is opened with values read from the
 * global data object, and a click in it is classified by asking the browser's document which
 * element lies under the mouse.
 */
#include "EmbeddedPages.h"

#include <mshtml.h>

#include <GlobalData.h>

#include "ServerAddresses.h"
#include "WebAddresses.h"

CString RightPageAddress(const char* keys) {
  return ServerUrl(SERVER_UPDATE, "/webservice/virmo_html/main_01_right.html?keys=") + keys;
}

CString SoftwarePageAddress() {
  return ServerUrl(SERVER_UPDATE, "/webservice/virmo_html/main_02_software.html?keys=software");
}

CString ServicePageAddress() {
  return ServerUrl(SERVER_UPDATE, "/webservice/virmo_html/main_03_eservice.html?keys=eservice");
}

CString CompletedAddress(const VARIANT* url) {
  if (!url || url->vt != VT_BSTR || !url->bstrVal)
    return CString();
  return CString(url->bstrVal);
}

BOOL IsPageReadyOnComplete(int control, const CString& address, long readyState) {
  // The software and right-hand pages must not count as ready on the blank document, while the
  // service page waits for exactly that one.
  BOOL blank = address.Find("about:blank") >= 0;
  switch (control) {
    case PAGE_CONTROL_RIGHT:
      return readyState == READYSTATE_COMPLETE && !address.IsEmpty() && !blank;
    case PAGE_CONTROL_SOFTWARE:
      // The ready state is not consulted here, unlike for the right-hand page.
      return !address.IsEmpty() && !blank;
    case PAGE_CONTROL_SERVICE:
      // The service page counts as ready with its first, blank document.
      return blank;
    default:
      return FALSE;
  }
}

void OpenDriverWebPage(CExplorer1& page) {
  // The layout gives the page its place once it has loaded.
  page.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  page.ShowWindow(SW_SHOW);
  page.Navigate("about:blank");
  CGlobalData* global = CGlobalData::Instance();
  page.Navigate(DriverPageAddress(global->GetReader(), global->GetMachineType(), global->GetDiskSystemItemXXX(),
                                  global->GetDiskSystemItem(), ServerBase(SERVER_UPDATE)));
}

DriverPageClick ClassifyDriverPageClick(CExplorer1& page, POINT screen, CString& href) {
  // Emptied first, so href holds text only when the answer is DRIVER_CLICK_LINK.
  href.Empty();
  IHTMLDocument2* doc = page.GetHtmlDocument();
  if (!doc)
    return DRIVER_CLICK_NONE;
  POINT client = screen;
  // elementFromPoint expects client coordinates, not screen ones.
  page.ScreenToClient(&client);
  DriverPageClick click = DRIVER_CLICK_NONE;
  IHTMLElement* element = NULL;
  if (SUCCEEDED(doc->elementFromPoint(client.x, client.y, &element)) && element) {
    BSTR id = NULL;
    element->get_id(&id);
    // The id is tested before the link, so a feedback element that is also an anchor reports
    // feedback and leaves href empty.
    if (id && CString(id).CompareNoCase("virmofeedback") == 0) {
      click = DRIVER_CLICK_FEEDBACK;
    } else {
      IHTMLAnchorElement* anchor = NULL;
      if (SUCCEEDED(element->QueryInterface(IID_IHTMLAnchorElement, (void**)&anchor)) && anchor) {
        BSTR link = NULL;
        // An anchor without a target gives an empty href and stays DRIVER_CLICK_NONE.
        if (SUCCEEDED(anchor->get_href(&link)) && link && link[0]) {
          href = CString(link);
          click = DRIVER_CLICK_LINK;
        }
        ::SysFreeString(link);
        anchor->Release();
      }
    }
    ::SysFreeString(id);
    element->Release();
  }
  doc->Release();
  return click;
}
