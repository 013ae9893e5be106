/*
 * Builds the shared settings on first use and returns the same object afterwards.
 */
#include "SuiteSettings.h"

SuiteSettings& Settings() {
    static SuiteSettings settings;
    return settings;
}
