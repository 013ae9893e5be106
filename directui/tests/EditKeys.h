// Drives the focused text control of a window with key sequences written as text.
#pragma once
#include <windows.h>

// Plain characters are typed (WM_CHAR). Braces hold one key with optional modifiers in front
// (^ Ctrl, + Shift): L R U D H E (arrows, Home, End), PGUP, PGDN, DEL, INS, BS, RET, TAB; a
// single other letter after ^ is its control character (^Z is 26).
void SendKeys(HWND hwnd, const wchar_t* keys);
