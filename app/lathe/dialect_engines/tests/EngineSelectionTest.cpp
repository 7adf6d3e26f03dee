#include "app/lathe/dialect_engines/LatheEngineFactory.h"

#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"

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

TEST(EngineSelection, ACatalogueControlGetsTheEngineOfItsDialect)
{
    const struct {
        const char* brand;
        const char* control;
        EngineDialect dialect;
    } cases[] = {{"SIEMENS", "828D", EngineDialect::siemens},
                 {"OKUMA", "OSP-P300L", EngineDialect::okuma},
                 {"PAL", "CNC-DREHMASCHINE", EngineDialect::pal},
                 {"HEIDENHAIN", "CNC PILOT 640", EngineDialect::heidenhain},
                 {"FANUC", "0I-F", EngineDialect::fanuc},
                 {"ACME", "X", EngineDialect::fanuc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " " + c.control);
        const auto engine
            = createLatheInterpreterFor(QString::fromUtf8(c.brand), QString::fromUtf8(c.control));
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->dialect(), c.dialect);
    }
}

}  // namespace
}  // namespace dorvilex::lathe
