// Dialog templates: taking the items of hosted ActiveX controls out of a template, so that
// the system's dialog manager (which knows no such class) still builds the dialog, and creating
// them afterwards as site windows.
#pragma once

#include "AfxState.h"

struct AfxHostedItem {
  CLSID clsid;
  UINT nID;
  DWORD dwStyle;
  DWORD dwExStyle;
  RECT rcDialogUnits;
  int nKeptBefore;  // items the dialog manager creates ahead of it, for the tab order
  std::string title;
};

struct AfxHostedItems {
  std::vector<BYTE> stripped;  // the template without the hosted items
  std::vector<AfxHostedItem> items;
};

// Returns NULL when the template has no item to host (use it as it is).
AfxHostedItems* AfxStripHostedItems(LPCDLGTEMPLATE lpTemplate);
// Creates the site windows of the hosted items inside the dialog.
void AfxCreateHostedItems(HWND hDlg, const AfxHostedItems* pItems);
