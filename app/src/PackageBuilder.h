// CPackageBuilder: the packaging job. It turns downloaded driver packages into one
// self-extracting driver package: "Install.7z" in the download folder's "Temp\" gets the
// packages, "Settings.ini", the offline installer "Ostrand.exe", the catalogue and the 7-Zip
// tool, all at its root (the offline installer looks for them beside itself); the packaging
// program then joins the self-extractor module and the archive into "temp.exe", which is moved
// to the path the user chose. Every step is checked; the first failing step ends the job.
#pragma once

#include <afxwin.h>

#include <vector>

struct DriverListItem;

#define WM_PACKAGE_PROGRESS 0x0BCF
// WM_PACKAGE_PROGRESS's wParam when the job has ended; lParam is then a PackageOutcome.
const WPARAM PACKAGE_PROGRESS_END = 20000;

enum PackageOutcome {
  PACKAGE_BUILT = 0,
  PACKAGE_NOTHING_CHOSEN,  // no row: nothing was packed, and that is no failure
  PACKAGE_TEMP_NOT_EMPTY,  // a file of an earlier run could not be removed from "Temp\"
  PACKAGE_ADD_FAILED,      // 7-Zip did not add a file (or a row's file name is not a plain name)
  PACKAGE_FILE_FAILED,     // "Settings.ini" or a copy into "Temp\" could not be written
  PACKAGE_PACKER_FAILED,   // the packaging program failed, did not end or wrote no package
  PACKAGE_MOVE_FAILED,     // the package could not be moved to the chosen path
};

// What one run packs and where it finds it. Folders end with a backslash.
struct PackageJob {
  CString programFolder;   // 7za.exe, 7zs.sfx, Package.exe and Ostrand.exe; Tools\ beside them
  CString downloadFolder;  // the packages, under their catalogue numbers; Temp\ is made here
  CString catalogue;       // the cache's copy of "DriverDiskConfig.xml"
  CString outputPath;      // where the package goes
  std::vector<DriverListItem*> rows;
};

// What the job asks of the machine; tests give their own.
class IPackageMachine {
 public:
  virtual ~IPackageMachine() {}
  // Runs a command line hidden and waits at most limitMs; TRUE with its exit code when it
  // ended in time. A process that is still running then is ended.
  virtual BOOL Run(const CString& commandLine, DWORD limitMs, DWORD& exitCode) = 0;
  // Shows the folder that holds the package.
  virtual void OpenFolder(const CString& folder) = 0;
};
IPackageMachine& SystemPackageMachine();

// The path the package is written to: the chosen path, with ".exe" appended unless it already
// ends with it (in any case).
CString PackageOutputPath(const CString& chosen);
// "Settings.ini" of a package named fileName: two lines, without a line break at the end.
CString PackageSettingsText(const CString& fileName);
// The 7-Zip add command, every path quoted.
CString SevenZipAddCommand(const CString& tool, const CString& archive, const CString& file);
// The package file of a row: the download folder, the row's catalogue number, then "\" and the
// name after the address's last "/" (when it has one). FALSE when the number or the name is
// not a plain name (both come from the catalogue).
BOOL PackageFileOfRow(const CString& downloadFolder, const DriverListItem& row, CString& file);
// The 7-Zip tool that goes into the package: the one in "Tools\" beside the program, else
// the program's own, which is the one it runs.
CString PackedSevenZip(const CString& programFolder);

class CPackageBuilder {
 public:
  // Progress goes to window (WM_PACKAGE_PROGRESS, sent); machine NULL: the real one.
  CPackageBuilder(const PackageJob& job, HWND window, IPackageMachine* machine = NULL);

  // Runs every step; sends the progress 1..n as the packages are added and n after the move,
  // but not the end message (the caller sends it with the outcome).
  PackageOutcome Build();

  // Longest waits for one 7-Zip run and for the packaging program.
  DWORD m_nToolLimitMs;
  DWORD m_nPackerLimitMs;

 private:
  BOOL EmptyTempFolder();
  BOOL Add(const CString& file);
  PackageOutcome AddPackages();
  PackageOutcome AddSupportFiles(const CString& fileName);
  PackageOutcome RunPacker();
  void Progress(WPARAM value);

  const PackageJob& m_job;
  HWND m_hWnd;
  IPackageMachine& m_machine;
  CString m_strTemp;
  CString m_strArchive;
  CString m_strTool;
};
