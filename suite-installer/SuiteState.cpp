#include "SuiteState.h"

SuiteState& State() {
    static SuiteState state;
    return state;
}
