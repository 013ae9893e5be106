/*
 * Compares identifications before touching the panel. The machine flags are read after
 * SetWarranty, so a panel can base them on the warranty just set.
 */
#include "WarrantyHandOff.h"

BOOL TakeWarrantyResult(IUpgradePanel& panel, const CString& currentIdentification, WarrantyResult& result) {
  if (result.identification != currentIdentification) return FALSE;
  panel.SetWarranty(result.warranty);
  result.flags = panel.GetMachineFlags();
  return TRUE;
}

BOOL TakeUpgradeResult(IUpgradePanel& panel, const CString& currentIdentification, const UpgradeResult& result) {
  if (result.identification != currentIdentification) return FALSE;
  panel.SetUpgradeLinks(result.upgrade);
  return TRUE;
}
