// What the DirectUI benchmarks share: a millisecond clock, one skin loaded with a plain window
// class to put its windows on, and the timing of a row view at two sizes.
#pragma once
#include <windows.h>
#include <string>

class duWindowManager;

double Now();  // milliseconds

// Starts DirectUI, loads the skin made of config and registers the class L"duBench".
duWindowManager* LoadBenchSkin(const std::wstring& config);
// A popup of the class L"duBench", 10 x 10 until a skin window sizes it.
HWND CreateBenchWindow();
// The mean time of one full repaint of hwnd.
double PaintMs(HWND hwnd, int rounds);

// Times filling the view of the skin window with rows, a full repaint and one scroll step,
// at 100 rows and at 100,000, and prints the figures and the ratios under name; what names
// the filling (as "insert" or "load").
void ReportRowView(const char* name, const char* what, duWindowManager* manager, const wchar_t* window,
                   const wchar_t* view, void (*fill)(HWND, int));
