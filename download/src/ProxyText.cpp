#include "ProxyText.h"
#include <cstdlib>
#include <cstring>

namespace zarvil {

ProxyAddress SplitProxyText(const char* text) {
    ProxyAddress a;
    if (!text) return a;
    std::string s = text;
    size_t scheme = s.find("://");
    if (scheme != std::string::npos) s = s.substr(scheme + 3);
    while (!s.empty() && s.back() == '/') s.pop_back();
    size_t colon = s.find(':');
    a.host = s.substr(0, colon);
    if (colon != std::string::npos) a.port = (WORD)strtoul(s.c_str() + colon + 1, NULL, 10);
    return a;
}

}  // namespace zarvil
