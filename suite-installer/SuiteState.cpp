/*
 * Builds the run's shared state on first use and keeps it.
 */
#include "SuiteState.h"

SuiteState& RunState() {
    static SuiteState state;
    return state;
}
