/*
 * Lets the user pick a folder in the shell's dialog and changes the caller's text only on success.
 */
#include "FolderBrowser.h"

#include <shlobj.h>

BOOL BrowseForFolder(HWND owner, const char* title, CString& folder) {
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  if (!chosen)
    return FALSE;
  char path[MAX_PATH] = {0};
  // A chosen item without a path counts as no choice.
  BOOL ok = ::SHGetPathFromIDListA(chosen, path) && path[0];
  ::CoTaskMemFree(chosen);
  if (ok)
    folder = path;
  return ok;
}
