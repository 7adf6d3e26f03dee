#include "app/cnc/types/CncTypes.h"

#include <gtest/gtest.h>

namespace dorvilex::cnc {
namespace {

// Saved states and control records keep the dialect by name and by index.
TEST(EngineDialectTest, NamesAndIndexesAreTheStoredOnes)
{
    const struct {
        EngineDialect dialect;
        const char* name;
        int index;
    } rows[] = {{EngineDialect::fanuc, "fanuc", 0},
                {EngineDialect::siemens, "siemens", 1},
                {EngineDialect::okuma, "okuma", 2},
                {EngineDialect::heidenhain, "heidenhain", 3},
                {EngineDialect::pal, "pal", 4}};
    for (const auto& row : rows) {
        EXPECT_EQ(valueName(row.dialect), row.name);
        EXPECT_EQ(static_cast<int>(row.dialect), row.index);
        EXPECT_EQ(engineDialectFromName(row.name), row.dialect);
    }
    EXPECT_EQ(engineDialectFromName("Fanuc"), std::nullopt);
    EXPECT_EQ(engineDialectFromName(""), std::nullopt);
}

TEST(ToolPathTypeTest, NamesAreTheStoredOnes)
{
    EXPECT_EQ(valueName(ToolPathType::rapid), "rapid");
    EXPECT_EQ(valueName(ToolPathType::feed), "feed");
    EXPECT_EQ(valueName(ToolPathType::threading), "threading");
}

}  // namespace
}  // namespace dorvilex::cnc
