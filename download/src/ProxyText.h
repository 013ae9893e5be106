// The proxy text of the exports: "host:port", also with a scheme in front ("HTTP://host:port",
// as the core library writes it).
#pragma once
#include <windows.h>
#include <string>

namespace zarvil {

struct ProxyAddress {
    std::string host;
    WORD port = 0;
};

ProxyAddress SplitProxyText(const char* text);

}  // namespace zarvil
