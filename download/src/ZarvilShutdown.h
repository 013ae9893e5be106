#pragma once

namespace zarvil {
// The library is unloaded (FreeLibrary) or the process ends: stop the dispatcher and every
// read loop; temporary files stay for a later resume.
void ShutdownLibrary(bool processEnding);
}
