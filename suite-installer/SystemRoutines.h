// Small system routines of the installer: registry by root name, folders and files, special
// folders, environment, processes and services.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

int ReadRegistryString(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, std::wstring& out);
int ReadHklmString(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, std::wstring& out);
int WriteRegistryValue(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR data, int asDword);
void RemoveUninstallEntry(LPCWSTR keyPath, std::wstring& outFolder);

// True only for a plain folder strictly inside one of the program-files folders (not a drive
// root, not a system folder, not a link): the only places the elevated installer deletes
// from, or loads the suite's library from, when the folder came from a registry value.
bool IsInsideProgramFiles(LPCWSTR folder);
// Refuses any folder that is not inside the program-files folders (it often comes from
// another product's uninstall string) and never follows links inside it.
int DeleteFolderTree(LPCWSTR folder);
int DeleteByShell(LPCWSTR path);

void GetDesktopFolder(std::wstring& path);
void GetCommonProgramsFolder(std::wstring& path);
std::wstring GetEnvironmentText(LPCWSTR name);
// The system folder with a program name appended, for starting system tools by full path.
std::wstring SystemProgramPath(LPCWSTR programName);

// Ends one process per listed name (matched exactly against the executable name); a name
// leaves the list once a process of it was tried, also when it could not be opened.
void TerminateProcessesByName(std::vector<std::wstring> names);
// The same, except that a name leaves the list only after its process was opened, so a
// second process of that name is tried when the first cannot be.
void TerminateOpenableProcessesByName(std::vector<std::wstring> names);
// Tests choose what opening a process gives; NULL restores the system's OpenProcess.
typedef HANDLE(WINAPI* ProcessOpener)(DWORD access, BOOL inherit, DWORD processId);
void SetProcessOpener(ProcessOpener opener);

int StopServiceByName(LPCWSTR name);
void StartMeskarService();
void StopMeskarService();
void EnableMsiService();
