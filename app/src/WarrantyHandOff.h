// What the warranty thread hands the main window, and how the window's thread applies it to the
// main panel. The thread asks for one identification; by the time its answer comes the user may
// have chosen another machine, and an answer for a machine no longer shown is dropped.
#pragma once

#include <afxwin.h>

#include "WarrantyAnswers.h"

// The panel's view of this machine, from which the server chooses its upgrade offers.
struct MachineFlags {
  int notebook;
  int solidState;
  int diskSize;      // of the last disk, in G
  int memoryGB;
  int windows8;
  int is64;
  int freeSlot;      // 1 when a memory slot is free
  MachineFlags() : notebook(0), solidState(0), diskSize(0), memoryGB(0), windows8(0), is64(0), freeSlot(0) {}
};

// The part of the main panel that shows warranty and upgrades (UI thread only).
class IUpgradePanel {
 public:
  virtual ~IUpgradePanel() {}
  virtual void SetWarranty(const WarrantyInfo& warranty) = 0;
  virtual MachineFlags GetMachineFlags() = 0;
  virtual void SetUpgradeLinks(const UpgradeInfo& upgrade) = 0;
};

struct WarrantyResult {
  CString identification;  // the one the thread asked for
  WarrantyInfo warranty;
  MachineFlags flags;      // filled by the window when it takes the result
};

struct UpgradeResult {
  CString identification;
  UpgradeInfo upgrade;
};

// TRUE (and the machine flags filled in) when the answer is for the identification shown now;
// FALSE when it is for another one, and the panel is left alone.
BOOL TakeWarrantyResult(IUpgradePanel& panel, const CString& currentIdentification, WarrantyResult& result);
BOOL TakeUpgradeResult(IUpgradePanel& panel, const CString& currentIdentification, const UpgradeResult& result);
