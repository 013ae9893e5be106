// Conversions between the ANSI code page that the callers speak and the UTF-8 of the wire.
#pragma once
#include <string>

namespace soap {

std::string AnsiToUtf8(const std::string& ansi);
// Characters that the ANSI code page lacks become '?'.
std::string Utf8ToAnsi(const std::string& utf8);

}  // namespace soap
