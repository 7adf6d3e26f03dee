#pragma once

#include "app/projects/cloud/tests/CloudOverAccount.h"

#include <gtest/gtest.h>

namespace dorvilex::testing {

// A test's own services with the account service and the cloud projects
// client a screen's cloud actions call, both over one HTTP client on a clock
// of their own and an in-memory credential store. The backend they talk to
// is the test's to start.
struct CloudClientsFixture : ::testing::Test, CloudOverAccount {};

}  // namespace dorvilex::testing
