// The program's own update: the update server's version file against the program's version,
// the release notes, the prompt and the outside updater "Update.exe".
//
// The check is split at the thread boundary: FindProgramUpdate asks the server and may run on
// any thread; OfferProgramUpdate shows the prompt and must run on the thread of the window
// that owns it (the prompt is never a window of a worker thread).
#pragma once

#include <afxwin.h>

// The version text before the first "@" of the version file (a 200 answer of more than 4
// bytes, at most 260 read). FALSE when there is none.
BOOL FetchServerVersion(CString& version);
// The first bytes available of the release notes (at most 260), converted to the ANSI code page
// without the characters that have no form there. FALSE when the notes cannot be fetched.
BOOL FetchReleaseNotes(CString& notes);
// -1 when the text (three numbers) is newer than the program, 1 when older, 0 when equal or
// not a version of three numbers.
int CompareProgramVersion(const CString& text);
// Starts "Update.exe" of the program folder; the program goes on.
BOOL RunUpdater();

// TRUE when the server offers a newer version; its release notes are fetched into notes.
BOOL FindProgramUpdate(CString& notes);
// Shows the prompt with the notes; TRUE when the user agreed and the updater was started.
BOOL OfferProgramUpdate(const CString& notes, CWnd* parent);
// Both on the calling thread (a UI thread).
BOOL CheckProgramUpdate(CWnd* parent = NULL);

// Seam for tests: the prompt (IDOK to agree). The updater itself is started as it is; the
// tests have its stand-in beside them.
typedef INT_PTR (*UpdatePromptFn)(const CString& notes, CWnd* parent);
void SetUpdatePrompt(UpdatePromptFn prompt);
