/*
 * Registers a global gtest environment during static initialisation, so InitDirectUI gets the
 * executable's module handle before the first test runs.
 */
#include "DirectUI.h"
#include <gtest/gtest.h>

namespace {

class DirectUIEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitDirectUI(GetModuleHandleW(nullptr)); }
};

::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new DirectUIEnvironment);

}  // namespace
