#include "app/lathe/interpreter/EngineLog.h"
#include "app/core/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace dorvilex::lathe {
namespace {

// The engine's allocation-free number texts must read exactly like core's.
TEST(EngineLogNumbers, MatchTheCoreFormatting)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  -0.125,
                                  0.005,
                                  0.015,
                                  1.005,
                                  9.995,
                                  99.995,
                                  999.9995,
                                  10.0,
                                  230.0,
                                  -400.0,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1e-6,
                                  1.5e-7,
                                  1e20,
                                  3e21,
                                  123456.789,
                                  -0.0004,
                                  0.0005,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  6366.1977236758139,
                                  std::numeric_limits<double>::infinity(),
                                  std::nan("")};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-2000.0, 2000.0);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(spread(random));
        values.push_back(std::round(spread(random) * 1000.0) / 1000.0);  // ties at the third decimal
        values.push_back(std::round(spread(random) * 8.0) / 8.0);  // exact binary halves
    }
    for (double value : values) {
        std::string shortest;
        EngineLog::appendReal(shortest, value);
        EXPECT_EQ(shortest, core::formatDouble(value)) << value;
        for (int decimals : {0, 1, 2, 3, 4, 6}) {
            std::string fixed;
            EngineLog::appendFixed(fixed, value, decimals);
            EXPECT_EQ(fixed, core::formatFixed(value, decimals)) << value << " at " << decimals;
        }
    }
}

}  // namespace
}  // namespace dorvilex::lathe
