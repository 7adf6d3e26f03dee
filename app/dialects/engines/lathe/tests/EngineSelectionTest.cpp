#include "app/dialects/engines/lathe/LatheEngineFactory.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

TEST(EngineSelection, EachDialectGetsItsEngine)
{
    const struct {
        EngineDialect dialect;
        const char* name;
    } cases[] = {{EngineDialect::fanuc, "Fanuc 31i-B"},
                 {EngineDialect::siemens, "SINUMERIK"},
                 {EngineDialect::okuma, "OSP"},
                 {EngineDialect::heidenhain, "DIN PLUS"},
                 {EngineDialect::pal, "PAL"}};
    for (const auto& c : cases) {
        const auto engine = createLatheInterpreter(c.dialect);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->dialect(), c.dialect) << c.name;
        EXPECT_EQ(engine->name(), c.name);
    }
    EXPECT_EQ(createLatheInterpreter(EngineDialect::fanuc)->parse("g1 x10 (c)").raw, "G1 X10");
}

}  // namespace
}  // namespace dorvilex::lathe
