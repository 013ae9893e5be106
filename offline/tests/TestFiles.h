// Small helpers for tests that lay out files: a fresh temporary folder per test, and files
// written from bytes.
#pragma once
#include <windows.h>
#include <string>

namespace offline_test {

// A new empty folder under %TEMP%, named after tag and a counter; ends in "\".
std::string MakeTempFolder(const char* tag);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// ANSI (code page 936) text to UTF-8, for catalogues written from literals.
std::string AnsiToUtf8(const std::string& ansi);
// The folder of the test program, ending in "\".
std::string BinFolder();
// Runs a command line and waits; returns the exit code, or -1 when it did not start.
int RunCommand(const std::string& commandLine);

}  // namespace offline_test
