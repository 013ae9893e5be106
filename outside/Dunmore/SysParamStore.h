// Where the stand-in keeps its parameters: section [SysParam] of an INI file, "Dunmore.ini"
// beside the library unless DUNMORE_STORE names another file. When DUNMORE_LOG names a
// file, every call is appended to it as one line ("Get <key>", "Set <key>=<value>").
#pragma once
#include <windows.h>
#include <string>

namespace dunmore {

std::string StorePath();
void LogCall(const std::string& line);

}  // namespace dunmore
