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

// Refuses drive roots, the system folders and anything that is not strictly inside one of the
// program-files folders: the folder often comes from another product's uninstall string.
bool IsFolderSafeToDelete(LPCWSTR folder);
int DeleteFolderTree(LPCWSTR folder);
int DeleteByShell(LPCWSTR path);

void GetDesktopFolder(std::wstring& path);
void GetCommonProgramsFolder(std::wstring& path);
std::wstring GetEnvironmentText(LPCWSTR name);
// The system folder with a program name appended, for starting system tools by full path.
std::wstring SystemProgramPath(LPCWSTR programName);

void TerminateProcessesByName(std::vector<std::wstring> names);

int StopServiceByName(LPCWSTR name);
void StartMeskarService();
void StopMeskarService();
void EnableMsiService();
