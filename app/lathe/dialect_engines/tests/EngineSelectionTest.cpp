/*
 * Checks how a lathe engine is chosen and what its parse() hands on, without running a program or
 * a machine. Engines come from createLatheInterpreter() by dialect and from
 * createLatheInterpreterFor() by brand and control. The tables hold the expected dialect, name or
 * P value, and each row gets a fresh engine, so rows cannot affect one another.
 */
#include "app/lathe/dialect_engines/LatheEngineFactory.h"

#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"

#include <gtest/gtest.h>

#include <optional>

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
        // A null engine ends the test here, before the calls below would dereference it.
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->dialect(), c.dialect) << c.name;
        EXPECT_EQ(engine->name(), c.name);
    }
    // parse() normalises the text it keeps in raw: letters become upper case and the bracketed
    // comment goes.
    EXPECT_EQ(createLatheInterpreter(EngineDialect::fanuc)->parse("g1 x10 (c)").raw, "G1 X10");
}

// The runner waits and signals between the channels by the P word of an
// M96 or M97 line, whatever the dialect writes around it; the P of any other
// line stays the dialect's own.
TEST(EngineSelection, EachEngineHandsTheSignalNumberOfAWaitToTheRunner)
{
    // An empty p means the runner gets no signal number: M23 S800 P3 does carry a P, but it is no
    // wait line, and a bare M96 has no P to give.
    const struct {
        EngineDialect dialect;
        const char* line;
        std::optional<double> p;
    } cases[] = {
        {EngineDialect::fanuc, "M96 P3 (WAIT FOR MAIN CHUCK OPEN)", 3},
        {EngineDialect::siemens, "M96 P3 ; WAIT FOR MAIN CHUCK OPEN", 3},
        {EngineDialect::siemens, "M97 P12", 12},
        {EngineDialect::okuma, "M97 P2 (CLAMPED: CHANNEL 1 MAY OPEN)", 2},
        {EngineDialect::heidenhain, "M96 P3 [WAIT FOR MAIN CHUCK OPEN]", 3},
        {EngineDialect::pal, "M97 P1 (RELEASE CHANNEL 2)", 1},
        {EngineDialect::siemens, "G4 F1", std::nullopt},
        {EngineDialect::okuma, "G04 F0.5", std::nullopt},
        {EngineDialect::heidenhain, "M23 S800 P3", std::nullopt},
        {EngineDialect::pal, "M96", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto engine = createLatheInterpreter(c.dialect);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->parse(c.line).p, c.p);
    }
}

TEST(EngineSelection, ACatalogueControlGetsTheEngineOfItsDialect)
{
    // The last row is the fallback: a brand that matches no known control still gets an engine,
    // the Fanuc one, instead of null.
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
