#include "SharedHelpers.h"

CString GetModuleDirectory() {
  // A whole path always fits: a cut name would put every file beside the program elsewhere.
  char path[MAX_PATH + 1] = {0};
  DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH)
    return CString();
  CString folder(path);
  folder = folder.Left(folder.ReverseFind('\\') + 1);
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
    folder += '\\';
  return folder;
}

BOOL IsVistaOrLater() {
  OSVERSIONINFOA info = {sizeof info};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!::GetVersionExA(&info))
    return FALSE;
#pragma GCC diagnostic pop
  return info.dwMajorVersion >= 6;
}
