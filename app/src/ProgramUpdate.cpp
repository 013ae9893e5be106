/*
 * Decides whether the server has a newer program and, if so, asks the user and starts the updater.
 * FindProgramUpdate joins the two downloads and the comparison without opening a window, and
 * OfferProgramUpdate takes the notes to the prompt; CheckProgramUpdate runs both in turn. The
 * prompt in g_prompt is shared by all callers, and NULL stands for the real dialog.
 */
#include "ProgramUpdate.h"

#include <shellapi.h>

#include <string>

#include "HttpFile.h"
#include "ServerAddresses.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "UpdatePromptDlg.h"

namespace {

const UINT kMaxRead = 260;

UpdatePromptFn g_prompt = NULL;

INT_PTR ShowUpdatePrompt(const CString& notes, CWnd* parent) {
  CUpdatePromptDlg dlg(parent);
  dlg.m_strNotes = notes;
  return dlg.DoModal();
}

BOOL FetchUpdateFile(const char* path, bool availableOnly, std::string& bytes) {
  return FetchHttpFile(ServerUrl(SERVER_UPDATE, path), NULL, kMaxRead, availableOnly, bytes);
}

// Without an application object the version is taken as 3.5.0.
void ProgramVersion(unsigned (&version)[3]) {
  CTessaroApp* app = TessaroApp();
  const int fallback[3] = {3, 5, 0};
  for (int i = 0; i < 3; ++i)
    version[i] = (unsigned)(app ? app->m_nVersion[i] : fallback[i]);
}

}  // namespace

void SetUpdatePrompt(UpdatePromptFn prompt) { g_prompt = prompt; }

BOOL FetchServerVersion(CString& version) {
  std::string bytes;
  if (!FetchUpdateFile("/update/version.txt?10000", false, bytes) || bytes.size() <= 4)
    return FALSE;
  CString raw(bytes.c_str(), (int)bytes.size()), text;
  Utf8ToAnsi(raw, text);
  int at = text.Find('@');
  if (at < 0)
    return FALSE;
  version = text.Left(at);
  return TRUE;
}

BOOL FetchReleaseNotes(CString& notes) {
  notes.Empty();
  std::string bytes;
  if (!FetchUpdateFile("/update/readme.txt", true, bytes))
    return FALSE;
  CString raw(bytes.c_str(), (int)bytes.size());
  Utf8ToAnsi(raw, notes);
  // Characters without an ANSI form came out as "?".
  notes.Remove('?');
  return TRUE;
}

// Keeps digits and dots, ends the text with a dot and cuts it at each one, so "V3.5.1" gives 3, 5
// and 1. Two numbers, four numbers or an empty text give 0, which FindProgramUpdate takes as no
// update.
int CompareProgramVersion(const CString& text) {
  CString digits;
  CString source = text;
  if (source.Right(1) != ".")
    source += ".";
  for (int i = 0; i < source.GetLength(); ++i)
    if ((source[i] >= '0' && source[i] <= '9') || source[i] == '.')
      digits += source[i];
  unsigned numbers[3] = {0, 0, 0};
  int count = 0, start = 0;
  for (;;) {
    int dot = digits.Find('.', start);
    if (dot < 0 || dot == start)
      break;  // the first empty piece ends the version
    if (count == 3)
      return 0;
    numbers[count++] = (unsigned)strtoul(digits.Mid(start, dot - start), NULL, 10);
    start = dot + 1;
  }
  if (count != 3)
    return 0;
  unsigned program[3];
  ProgramVersion(program);
  // The first differing number decides: against 3.5.0, the text 3.4.9 gives 1 at the middle number
  // and the 9 is not looked at.
  for (int i = 0; i < 3; ++i)
    if (numbers[i] != program[i])
      return numbers[i] > program[i] ? -1 : 1;
  return 0;
}

BOOL RunUpdater() {
  ::ShellExecuteA(NULL, "open", GetModuleDirectory() + "Update.exe", "/Hfjjfhb69792396", NULL, SW_SHOWNORMAL);
  return TRUE;
}

BOOL FindProgramUpdate(CString& notes) {
  CString version;
  if (!FetchServerVersion(version))
    return FALSE;
  int dot = version.ReverseFind('.');
  version = dot < 0 ? CString() : version.Left(dot);
  if (CompareProgramVersion(version) >= 0)
    return FALSE;
  // The result is not tested: when the fetch fails the notes are empty and the update is still
  // offered.
  FetchReleaseNotes(notes);
  return TRUE;
}

BOOL OfferProgramUpdate(const CString& notes, CWnd* parent) {
  if ((g_prompt ? g_prompt : ShowUpdatePrompt)(notes, parent) != IDOK)
    return FALSE;
  return RunUpdater();
}

BOOL CheckProgramUpdate(CWnd* parent) {
  CString notes;
  return FindProgramUpdate(notes) && OfferProgramUpdate(notes, parent);
}
