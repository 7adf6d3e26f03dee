/*
 * Checks how a program's text is matched to a control, and what the workspace opens with for each
 * dialect. Short handwritten programs pin the sniffer and the wrong-dialect alarm, and the real
 * demo assets then have to be recognised the same way. The two parts depend on each other: a demo
 * that sniffs as another dialect would be handed to the wrong engine.
 */
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/programs/StartPrograms.h"
#include "tests/support/SourcePaths.h"

#include <QFile>

#include <string>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::EngineDialect;

namespace {

const QString kAssets = dorvilex::testing::sourceRoot() + "/assets";

}  // namespace

// One program per control: the engine it names, and the alarm the ISO
// engine gives it (PAL is left to the ISO engine's own alarms).
TEST(DialectSniffer, EachControlsProgramNamesItsEngineAndTheIsoAlarm)
{
    struct Case {
        const char* program;
        EngineDialect dialect;
        // Null where the ISO engine is expected to give no wrong-dialect alarm. The PAL row shows
        // that a text can be sniffed as foreign and still raise none.
        const char* isoAlarm;
    };
    const Case cases[] = {
        {"%_N_POCKET_MPF\nG0 X0", EngineDialect::siemens, "fresa.pe_wrongDialectSinumerik"},
        {"G30 P2\nG0 X0", EngineDialect::okuma, "fresa.pe_wrongDialectOsp"},
        {"0 BEGIN PGM TASCA MM", EngineDialect::heidenhain, "fresa.pe_wrongDialectKlartext"},
        {"5 TOOL CALL 1 Z S3000\n6 L X+10 Y+0 R0 FMAX", EngineDialect::heidenhain,
         "fresa.pe_wrongDialectKlartext"},
        {"G0 XA10 YA20", EngineDialect::pal, nullptr},
        {"PROGRAM HEAD\nG0 X10", EngineDialect::fanuc, nullptr},
        {"O1000\nG0 X10 Y10\nM30\n", EngineDialect::fanuc, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const QString program = QString::fromUtf8(c.program);
        EXPECT_EQ(sniffMillingDialect(program), c.dialect);
        const char* alarm = wrongDialectKey(EngineDialect::fanuc, program);
        // Both sides become strings because EXPECT_EQ on two char pointers compares addresses, and
        // a null pointer must count as "no alarm".
        EXPECT_EQ(alarm ? std::string(alarm) : std::string(),
                  c.isoAlarm ? std::string(c.isoAlarm) : std::string());
        // Only the ISO engine refuses another control's text.
        EXPECT_EQ(wrongDialectKey(EngineDialect::heidenhain, program), nullptr);
        // A program read from a file is asked as it stands, in UTF-8.
        const std::string_view utf8(c.program);
        EXPECT_EQ(sniffMillingDialect(utf8), c.dialect);
        // Compares the pointers themselves: both overloads must return the very same key, or both
        // null.
        EXPECT_EQ(wrongDialectKey(EngineDialect::fanuc, utf8), alarm);
        EXPECT_EQ(wrongDialectKey(EngineDialect::heidenhain, utf8), nullptr);
    }
}

// Only the first word counts, after leading blanks and an optional "%": "%O1015" is a demo, while
// "(O1015)" followed by O1015 on the next line is not.
TEST(DialectSniffer, BuiltInDemosAreKnownByTheirFirstWord)
{
    struct Case {
        const char* program;
        bool demo;
    };
    const Case cases[] = {
        {"  \n O1015 (DEMO)", true},  {"%O1015\nG0", true},
        {"%_N_DEMO_5AXIS_MPF", true}, {"0 BEGIN PGM O1015_HEIDENHAIN MM", true},
        {"(O1015)\nO1015", false},    {"O1016", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(isBuiltInDemoProgram(QString::fromUtf8(c.program)), c.demo);
    }
    EXPECT_TRUE(isSiemensDemoProgram(QStringLiteral("\n%_N_DEMO_5AXIS_MPF")));
    EXPECT_TRUE(isOkumaDemoProgram(QStringLiteral(" O1015 (OKUMA OSP DEMO)")));
    // The name O1015 alone is not enough for the Okuma check, since the ISO demo uses it too.
    EXPECT_FALSE(isOkumaDemoProgram(QStringLiteral("O1015 (DEMO)")));
    EXPECT_FALSE(isBuiltInDemoProgram(QString()));
    EXPECT_EQ(sniffMillingDialect(millingSampleProgram()), EngineDialect::fanuc);
}

// Reads every demo from the assets and compares it with what the workspace would start with. For
// fanuc the two differ on purpose: the start is the built-in sample.
TEST(StartPrograms, EachDialectStartsWithAProgramItsEngineReads)
{
    for (const EngineDialect dialect : {EngineDialect::fanuc, EngineDialect::siemens, EngineDialect::okuma,
                                        EngineDialect::heidenhain, EngineDialect::pal}) {
        SCOPED_TRACE(static_cast<int>(dialect));
        QString error;
        const auto demo = readMillingDemoProgram(dialect, kAssets, &error);
        ASSERT_TRUE(demo.has_value()) << error.toStdString();
        EXPECT_EQ(sniffMillingDialect(*demo), dialect);
        // These three demos must also pass the built-in demo check; for the other two this test
        // asserts nothing about it.
        const bool framed = dialect == EngineDialect::siemens || dialect == EngineDialect::okuma
                            || dialect == EngineDialect::heidenhain;
        if (framed) {
            EXPECT_TRUE(isBuiltInDemoProgram(*demo));
        }
        // Written as an equality so that each check must also say no to the other four demos.
        EXPECT_EQ(isSiemensDemoProgram(*demo), dialect == EngineDialect::siemens);
        EXPECT_EQ(isOkumaDemoProgram(*demo), dialect == EngineDialect::okuma);
        const QString start = initialMillingProgram(dialect, kAssets);
        EXPECT_EQ(start, dialect == EngineDialect::fanuc ? millingSampleProgram() : *demo);
    }
    EXPECT_EQ(sniffMillingDialect(millingSampleProgram()), EngineDialect::fanuc);
    EXPECT_TRUE(
        millingSampleProgram().startsWith(QStringLiteral("%O0001\n(FRESATURA PIANO - ESEMPIO)\nG28\n")));
    EXPECT_TRUE(millingSampleProgram().endsWith(QStringLiteral("M5\nM9\nM30\n")));
}

// The asset root does not exist, so opening the file fails and the sample must come back with one
// log line.
TEST(StartPrograms, AnUnreadableDemoFallsBackToTheSample)
{
    std::vector<std::string> log;
    const QString start = initialMillingProgram(EngineDialect::heidenhain, QStringLiteral("/nonexistent"),
                                                [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(start, millingSampleProgram());
    ASSERT_EQ(log.size(), 1u);
    // rfind from position 0 is a prefix test; the rest of the line is the system's error text,
    // which varies by platform.
    EXPECT_EQ(log[0].rfind("⚠️ demo heidenhain fresa non caricato: ", 0), 0u);
}
