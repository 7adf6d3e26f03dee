#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/programs/StartPrograms.h"
#include "tests/support/SourcePaths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::EngineDialect;

namespace {

const QString kAssets = dorvilex::testing::sourceRoot() + "/assets";

}  // namespace

TEST(DialectSniffer, EachControlsProgramIsKnownForIt)
{
    struct Case {
        const char* program;
        EngineDialect dialect;
    };
    const Case cases[] = {
        {"%_N_POCKET_MPF\nG0 X0", EngineDialect::siemens},
        {"G0 X0 ; CYCLE81(10,0,2,-5)", EngineDialect::siemens},  // the raw text is read for calls
        {"G90 X=IC(5)", EngineDialect::siemens},
        {"R1=5\nG0 X=R1", EngineDialect::siemens},
        {"(DIAMON)\nG0 X10", EngineDialect::fanuc},  // words in comments count for nothing
        {"G0 X10 ; R1=5", EngineDialect::fanuc},
        {"CALL OSUB1\nM30", EngineDialect::okuma},
        {"V1=10\nG0 X=V1", EngineDialect::okuma},
        {"G15 H1\nG0 X0", EngineDialect::okuma},
        {"0 BEGIN PGM TASCA MM\n1 BLK FORM 0.1 Z X+0", EngineDialect::heidenhain},
        {"  12 END PGM TASCA MM", EngineDialect::heidenhain},
        {"5 TOOL CALL 1 Z S3000\n6 L X+10 Y+0 R0 FMAX", EngineDialect::heidenhain},
        {"7 CYCL DEF 200 FORATURA\n8 CC X+0 Y+0", EngineDialect::heidenhain},
        {"G0 XA10 YA20\nG1 ZI-2 F100", EngineDialect::pal},
        {"G81 ZA-10 V2 F150\nG79 X10 Y20", EngineDialect::pal},
        {"T3 TC7 M6", EngineDialect::pal},
        {"(G0 XA10)\nG0 X10", EngineDialect::fanuc},
        {"G21 G90 G17\nT1 M6\nG0 X-45. Y-35.\nG1 Z-3. F200\nA90. B0\nM30", EngineDialect::fanuc},
        {"", EngineDialect::fanuc},
        {"O1000\nG0 X10 Y10\nG1 Z-2 F100\nM30\n", EngineDialect::fanuc},
        {"1 TOOL CALL 3 Z S2000\n2 L X+10 Y+0 FMAX\n", EngineDialect::heidenhain},
        // Klartext words inside a comment are no program of its.
        {"O1\n(TOOL CALL 1 AND FMAX)\nG0 X0\nM30\n", EngineDialect::fanuc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(sniffMillingDialect(QString::fromUtf8(c.program)), c.dialect);
    }
}

TEST(DialectSniffer, CommentsNestAndEndAtTheFirstSemicolon)
{
    const auto split = DialectSniffer::splitParenComments(QStringLiteral("G0 (a (b) c) X1 ) (open"));
    EXPECT_EQ(split.outside, QStringLiteral("G0  X1  "));
    EXPECT_EQ(split.comments, (QStringList{QStringLiteral("a (b) c"), QStringLiteral("open")}));
    EXPECT_EQ(DialectSniffer::stripProgramComments(QStringLiteral("G1 (x; y) X1 ; z (w)\nM30;")),
              QStringLiteral("G1  X1 \nM30"));
}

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
    EXPECT_FALSE(isOkumaDemoProgram(QStringLiteral("O1015 (DEMO)")));
    EXPECT_FALSE(isBuiltInDemoProgram(QString()));
    EXPECT_EQ(sniffMillingDialect(millingSampleProgram()), EngineDialect::fanuc);
}

TEST(StartPrograms, EachDialectStartsWithAProgramItsEngineReads)
{
    for (const EngineDialect dialect : {EngineDialect::fanuc, EngineDialect::siemens, EngineDialect::okuma,
                                        EngineDialect::heidenhain, EngineDialect::pal}) {
        SCOPED_TRACE(static_cast<int>(dialect));
        QString error;
        const auto demo = readMillingDemoProgram(dialect, kAssets, &error);
        ASSERT_TRUE(demo.has_value()) << error.toStdString();
        EXPECT_EQ(sniffMillingDialect(*demo), dialect);
        const bool framed = dialect == EngineDialect::siemens || dialect == EngineDialect::okuma
                            || dialect == EngineDialect::heidenhain;
        if (framed) {
            EXPECT_TRUE(isBuiltInDemoProgram(*demo));
        }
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

TEST(StartPrograms, AnUnreadableDemoFallsBackToTheSample)
{
    std::vector<std::string> log;
    const QString start = initialMillingProgram(EngineDialect::heidenhain, QStringLiteral("/nonexistent"),
                                                [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(start, millingSampleProgram());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("⚠️ demo heidenhain fresa non caricato: ", 0), 0u);
}
