#pragma once

#include "app/lathe/machine/AxisConfig.h"

namespace dorvilex::lathe::setup::test_support {

// A configured axis as the tests give it: its name, its function and its
// travel, positive.
inline AxisConfig axis(const char* name, const char* function, double min = -1000, double max = 1000)
{
    return AxisConfig{name, function, true, min, max};
}

}  // namespace dorvilex::lathe::setup::test_support
