#include "app/core/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::core {
namespace {

// A discarding sink silences the log only while it is the innermost one: the
// sink around it hears again, and callers build their lines again, once it ends.
TEST(DebugLog, ADiscardingSinkSilencesOnlyWhileItIsInnermost)
{
    std::vector<std::string> heard;
    ScopedLogSink outer([&](std::string_view line) { heard.emplace_back(line); });
    EXPECT_TRUE(debugLogWanted());
    {
        ScopedLogSink quiet(&discardLog);
        EXPECT_FALSE(debugLogWanted());
        debugLog("dropped");
        {
            ScopedLogSink inner(
                [&](std::string_view line) { heard.emplace_back("inner " + std::string(line)); });
            EXPECT_TRUE(debugLogWanted());
            debugLog("kept");
        }
        EXPECT_FALSE(debugLogWanted());
        debugLog("dropped again");
    }
    EXPECT_TRUE(debugLogWanted());
    debugLog("heard");
    EXPECT_EQ(heard, (std::vector<std::string>{"inner kept", "heard"}));
}

}  // namespace
}  // namespace dorvilex::core
