#pragma once

// The tolerance calculators over the tables the application ships, loaded
// once for the whole test program.
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

namespace dorvilex::calculators {

template <typename Calculator>
const Calculator& shippedTables()
{
    static const Calculator calculator = [] {
        Calculator loaded;
        const auto error = loaded.initialize(dorvilex::testing::sourceAssets());
        EXPECT_FALSE(error) << *error;
        return loaded;
    }();
    return calculator;
}

}  // namespace dorvilex::calculators
