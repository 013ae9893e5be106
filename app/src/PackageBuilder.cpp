/*
 * Builds a self-extracting package by driving outside tools through IPackageMachine and checking
 * their results. Build keeps a fixed order: set the paths, empty the temp folder, add the rows'
 * packages, add the support files, run the packer, move its result. The private steps share the
 * temp, archive and tool paths that Build sets, so they cannot work before it. A step answers
 * PACKAGE_BUILT to let the next one run; another outcome goes straight to the caller.
 */
#include "PackageBuilder.h"

#include <shellapi.h>

#include <PlainName.h>

#include "DriverListItem.h"
#include "OwnedHandles.h"

namespace {

const char kArchiveName[] = "Install.7z";
const char kSettingsName[] = "Settings.ini";
const char kModuleName[] = "7zs.sfx";
const char kPackerName[] = "Package.exe";
const char kPackageName[] = "temp.exe";

CString Quoted(const CString& path) { return "\"" + path + "\""; }

BOOL FileExists(const CString& path) {
  DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Joins the two 32-bit halves: high 1 and low 5 give 4294967301. A missing file gives -1, which is
// less than the size of an empty one.
LONGLONG FileSize(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Gone, or never there.
BOOL RemoveFile(const CString& path) { return ::DeleteFileA(path) || !FileExists(path); }

BOOL WriteTextFile(const CString& path, const CString& text) {
  CKernelHandle file(::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL));
  if (!file.Valid()) return FALSE;
  DWORD written = 0;
  // A short write counts as a failure too, and the text goes out without its terminating zero.
  return ::WriteFile(file.Get(), (LPCSTR)text, text.GetLength(), &written, NULL) && written == (DWORD)text.GetLength();
}

class SystemMachine : public IPackageMachine {
 public:
  BOOL Run(const CString& commandLine, DWORD limitMs, DWORD& exitCode) override {
    CString buffer = commandLine;
    STARTUPINFOA startup = {sizeof startup};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessA(NULL, buffer.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) return FALSE;
    buffer.ReleaseBuffer();
    CKernelHandle process(started.hProcess), thread(started.hThread);
    if (::WaitForSingleObject(process.Get(), limitMs) != WAIT_OBJECT_0) {
      // A tool that waits for an answer nobody can give (it runs hidden) would hold the
      // packaging dialog for good.
      ::TerminateProcess(process.Get(), 1);
      ::WaitForSingleObject(process.Get(), 5000);
      return FALSE;
    }
    return ::GetExitCodeProcess(process.Get(), &exitCode);
  }
  void OpenFolder(const CString& folder) override {
    ::ShellExecuteA(NULL, "open", folder, NULL, NULL, SW_SHOWNORMAL);
  }
};

}  // namespace

IPackageMachine& SystemPackageMachine() {
  static SystemMachine machine;
  return machine;
}

CString PackageOutputPath(const CString& chosen) {
  // "D:\out\Setup.EXE" stays as it is, while "D:\out\drivers.v2" becomes "D:\out\drivers.v2.exe".
  if (chosen.GetLength() >= 4 && chosen.Right(4).CompareNoCase(".exe") == 0) return chosen;
  return chosen + ".exe";
}

CString PackageSettingsText(const CString& fileName) { return "[ZIPNAME]\r\nNAME=\"" + fileName + "\""; }

CString SevenZipAddCommand(const CString& tool, const CString& archive, const CString& file) {
  return Quoted(tool) + " a -t7z " + Quoted(archive) + " " + Quoted(file);
}

// With download folder "D:\Drv\", number "1042" and an address ending in "/net/setup.exe", file
// becomes "D:\Drv\1042\setup.exe"; an address without a slash gives "D:\Drv\1042". On FALSE file
// may already hold a partial path, so it must not be used then.
BOOL PackageFileOfRow(const CString& downloadFolder, const DriverListItem& row, CString& file) {
  if (!IsPlainFileName(row.diskNum)) return FALSE;
  file = downloadFolder + row.diskNum;
  if (row.url.Find('/') < 0) return TRUE;
  CString name = PackageNameOfUrl(row.url);
  if (!IsPlainFileName(name)) return FALSE;
  file += "\\" + name;
  return TRUE;
}

CString PackedSevenZip(const CString& programFolder) {
  CString tools = programFolder + "Tools\\7za.exe";
  return FileExists(tools) ? tools : programFolder + "7za.exe";
}

// The job is kept by reference, so the caller's PackageJob must outlive the builder. The default
// limits are 1,800,000 ms for a 7-Zip run and 600,000 ms for the packer.
CPackageBuilder::CPackageBuilder(const PackageJob& job, HWND window, IPackageMachine* machine)
    : m_nToolLimitMs(30 * 60 * 1000),
      m_nPackerLimitMs(10 * 60 * 1000),
      m_job(job),
      m_hWnd(window),
      m_machine(machine ? *machine : SystemPackageMachine()) {}

// Returns only after the window has handled the message, so a busy window holds up the job; a NULL
// window gets nothing.
void CPackageBuilder::Progress(WPARAM value) {
  if (m_hWnd) ::SendMessageA(m_hWnd, WM_PACKAGE_PROGRESS, value, 0);
}

// A run starts from nothing: an archive left by an earlier run would carry packages (and a
// catalogue) the user did not choose this time, and the offline installer installs every
// package it finds.
BOOL CPackageBuilder::EmptyTempFolder() {
  // Covers the files this job puts into the temp folder; a new one must be listed here too, or it
  // survives into the next run.
  const char* names[] = {kArchiveName, kSettingsName, kModuleName, kPackerName, kPackageName};
  for (const char* name : names)
    if (!RemoveFile(m_strTemp + name)) return FALSE;
  return TRUE;
}

BOOL CPackageBuilder::Add(const CString& file) {
  DWORD exitCode = 1;
  // 7-Zip ends with 0 only when every file went in; 1 (a warning) means one was missing.
  return m_machine.Run(SevenZipAddCommand(m_strTool, m_strArchive, file), m_nToolLimitMs, exitCode) && exitCode == 0;
}

PackageOutcome CPackageBuilder::AddPackages() {
  for (size_t j = 0; j < m_job.rows.size(); ++j) {
    CString file;
    if (!PackageFileOfRow(m_job.downloadFolder, *m_job.rows[j], file) || !Add(file)) return PACKAGE_ADD_FAILED;
    // Three rows send 1, 2 and 3, each only after its package is in the archive.
    Progress(j + 1);
  }
  return PACKAGE_BUILT;
}

PackageOutcome CPackageBuilder::AddSupportFiles(const CString& fileName) {
  const CString settings = m_strTemp + kSettingsName;
  if (!WriteTextFile(settings, PackageSettingsText(fileName))) return PACKAGE_FILE_FAILED;
  if (!Add(settings) || !Add(m_job.programFolder + "Ostrand.exe") || !Add(m_job.catalogue)) return PACKAGE_ADD_FAILED;
  const char* copies[] = {kModuleName, kPackerName};
  for (const char* name : copies)
    if (!::CopyFileA(m_job.programFolder + name, m_strTemp + name, FALSE)) return PACKAGE_FILE_FAILED;
  return Add(PackedSevenZip(m_job.programFolder)) ? PACKAGE_BUILT : PACKAGE_ADD_FAILED;
}

// Needs the module and packer copies that AddSupportFiles made. A move to another volume is done
// as a copy, and the write-through flag makes the call wait until the file is on the disk.
PackageOutcome CPackageBuilder::RunPacker() {
  const CString packer = m_strTemp + kPackerName;
  const CString package = m_strTemp + kPackageName;
  DWORD exitCode = 1;
  // Exit code 0 alone is not enough: a missing package has size -1 and so fails the length test
  // below.
  BOOL ran = m_machine.Run(Quoted(packer) + " /" + kPackageName, m_nPackerLimitMs, exitCode);
  ::DeleteFileA(packer);
  // The package is the self-extractor module with the archive after it: anything not longer
  // than the module alone holds no archive.
  if (!ran || exitCode != 0 || FileSize(package) <= FileSize(m_strTemp + kModuleName)) return PACKAGE_PACKER_FAILED;
  // The user confirmed replacing this very name, in the Save-As dialog or after it.
  if (!::MoveFileExA(package, m_job.outputPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return PACKAGE_MOVE_FAILED;
  return PACKAGE_BUILT;
}

PackageOutcome CPackageBuilder::Build() {
  m_strTool = m_job.programFolder + "7za.exe";
  m_strTemp = m_job.downloadFolder + "Temp\\";
  m_strArchive = m_strTemp + kArchiveName;
  // Returns before the temp folder is touched.
  if (m_job.rows.empty()) return PACKAGE_NOTHING_CHOSEN;
  ::CreateDirectoryA(m_strTemp, NULL);
  if (!EmptyTempFolder()) return PACKAGE_TEMP_NOT_EMPTY;
  PackageOutcome outcome = AddPackages();
  if (outcome != PACKAGE_BUILT) return outcome;
  // For "D:\out\Pack.exe" slash is 6, giving folder "D:\out\" and name "Pack.exe". Without a
  // backslash slash is -1, so folder is empty and the whole path is the name.
  int slash = m_job.outputPath.ReverseFind('\\');
  CString folder = m_job.outputPath.Left(slash + 1);
  outcome = AddSupportFiles(m_job.outputPath.Mid(slash + 1));
  if (outcome == PACKAGE_BUILT) outcome = RunPacker();
  if (outcome != PACKAGE_BUILT) return outcome;
  m_machine.OpenFolder(folder);
  Progress(m_job.rows.size());
  return PACKAGE_BUILT;
}
