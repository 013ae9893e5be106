// Dotted version numbers of drivers and programs ("6.2.9200.16384").
#pragma once
#include <windows.h>

// The first four numbers of a version text; missing ones are 0. Only digits and dots count,
// and the first empty piece ends the list ("1..2" reads 1.0.0.0).
void ParseVersion(const char* text, DWORD numbers[4]);

// 1 when a is greater, -1 when a is less, 0 when equal (6.1 equals 6.1.0.0).
int CompareVersion(const char* a, const char* b);
