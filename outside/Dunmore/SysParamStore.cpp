#include "SysParamStore.h"

#include "LibraryStandIn.h"

namespace dunmore {

std::string StorePath() { return standin::ConfigPath("DUNMORE_STORE"); }

void LogCall(const std::string& line) { standin::RecordCall("DUNMORE_LOG", line); }

}  // namespace dunmore
