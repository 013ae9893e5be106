// Stand-in for each of the suite's programs: records how it was started and ends, or, given
// "/standin-stay", stays up to a minute so that tests can find and end it by name.
#include "StandInLog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    std::wstring args = StandInArguments();
    StandInRecord(args);
    if (args.find(L"/standin-stay") != std::wstring::npos) Sleep(60000);
    return 0;
}
