// The warranty and upgrade answers of the web services, read into what the main panel shows.
// Both are plain texts searched for fixed markers; anything the markers do not find stays
// empty (or false), so a changed or broken answer shows nothing rather than nonsense.
#pragma once

#include <afxwin.h>

// "{days:300,starttime:2013-01-05 10:00:00,...,ProductType:笔记本,ModelTypeName:AB-1}"
struct WarrantyInfo {
  CString start;       // date only: the time after the blank is cut
  CString end;
  CString days;        // days of warranty left, as the server wrote them
  int percentage;      // decimal prefix of "per:", 0 when there is none
  CString modelName;
  int notebook;        // 1 when the product type says "笔记本"
  WarrantyInfo() : percentage(0), notebook(0) {}
};
WarrantyInfo ParseWarrantyText(const CString& answer);

// One recommendation of the upgrade answer: "NeedUpdate", "Title" and "Url" of an object.
struct UpgradeOffer {
  BOOL need;
  CString title;
  CString address;
  UpgradeOffer() : need(FALSE) {}
};
struct UpgradeInfo {
  UpgradeOffer disk;
  UpgradeOffer memory;
  UpgradeOffer windows8;
};
UpgradeInfo ParseUpgradeAnswer(const CString& answer);
