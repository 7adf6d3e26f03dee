#include "tools/mill-run/MillRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dorvilex::milling {
namespace {

MillRunReport run(const std::string& program, bool animate = false, MillRunSetup setup = {},
                  cnc::EngineDialect dialect = cnc::EngineDialect::fanuc)
{
    MillRunOptions options;
    options.programText = program;
    options.animate = animate;
    options.setup = std::move(setup);
    options.dialect = dialect;
    options.maxSteps = 200000;
    return runMillProgram(options);
}

// `program` run at once by the control of `dialect`.
MillRunReport runIn(cnc::EngineDialect dialect, const std::string& program)
{
    return run(program, false, {}, dialect);
}

TEST(MillRun, StatusFollowsHowTheProgramEnded)
{
    struct Case {
        const char* program;
        const char* status;
    };
    const Case cases[] = {
        {"G90 G0 X10 Y10 Z20\nM30\n", "completed"}, {"G90 G0 X10 Y10 Z20\nM2\n", "completed"},
        {"G90 G0 X10 Y10 Z20\n", "paused"},         {"G90 G0 X10\nM0\nG0 X20\nM30\n", "paused"},
        {"G90 G0 X10\nG65 P9000\nM30\n", "alarm"},  {"G90 G0 X10 Y10 Z20\nM98 P55\nM30\n", "alarm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const MillRunReport report = run(c.program);
        EXPECT_EQ(report.status, c.status);
        if (report.status == std::string("alarm")) {
            ASSERT_FALSE(report.alarms.empty());
            EXPECT_EQ(report.alarms[0].line, 2) << "the editor's line of the refused block";
        }
    }
}

TEST(MillRun, AProgramOfAnotherControlIsRefusedOnLoadAsMemRefusesIt)
{
    // A Klartext file without --dialect: the wrong-dialect alarm of the
    // workspace, not a format alarm on its first line; on its own engine it runs.
    const std::string klartext
        = "BEGIN PGM P MM\nTOOL CALL 1 Z S1000\nL X+10 Y+10 Z+20 R0 FMAX\nL Z+50 FMAX M2\n"
          "END PGM P MM\n";
    const MillRunReport refused = run(klartext);
    EXPECT_EQ(refused.status, "alarm");
    ASSERT_EQ(refused.alarms.size(), 1u);
    EXPECT_EQ(refused.alarms[0].code, "PS0600");
    EXPECT_NE(refused.alarms[0].text.find("fresa.pe_wrongDialectKlartext"), std::string::npos);
    EXPECT_EQ(refused.blocks, 0);

    MillRunOptions own;
    own.programText = klartext;
    own.dialect = cnc::EngineDialect::heidenhain;
    const MillRunReport ran = runMillProgram(own);
    EXPECT_EQ(ran.status, "completed");
    EXPECT_NEAR(ran.final.z, 50, 1e-9);
}

TEST(MillRun, ExtentsAreWorkCoordinatesFromTheFirstMovesEnd)
{
    const MillRunReport report = run("\nT1 M6\nG90 G54 G0 X-10 Y5 Z50\nG0 Z10\nG1 X30 F2000\nG0 Z50\nM30\n");
    ASSERT_TRUE(report.min && report.max);
    EXPECT_NEAR(report.min->x, -10, 1e-9);
    EXPECT_NEAR(report.max->x, 30, 1e-9);
    EXPECT_NEAR(report.min->y, 5, 1e-9);
    EXPECT_NEAR(report.max->y, 5, 1e-9);
    EXPECT_NEAR(report.min->z, 10, 1e-9);
    EXPECT_NEAR(report.max->z, 50, 1e-9) << "the machine's home above is not part of the path";
    EXPECT_NEAR(report.final.x, 30, 1e-9);
    EXPECT_NEAR(report.final.z, 50, 1e-9);
    EXPECT_EQ(report.blocks, 6);
}

TEST(MillRun, SetUpPlacesTheStockAndTheTools)
{
    const auto json = nlohmann::ordered_json::parse(R"({"stock": {"x": 100, "y": 80, "z": 40},
        "workZero": "frontLeft", "material": "aluminum",
        "tools": [{"number": 1, "type": "faceMill", "diameter": 50, "length": 60, "flutes": 5,
                   "fluteLength": 30, "tipAngle": 118, "description": "face mill"},
                  {"number": 2, "type": 4, "diameter": 8}]})");
    std::string error;
    const auto setup = millRunSetupFromJson(json, error);
    ASSERT_TRUE(setup) << error;
    ASSERT_TRUE(setup->tools);
    EXPECT_EQ((*setup->tools)[0].type, MillingToolType::faceMill);
    EXPECT_EQ((*setup->tools)[1].type, MillingToolType::drillBit);

    // Facing 1 mm off the front-left-zeroed top, a 50 mm wide strip: the map's top drops by 1.
    const MillRunReport report
        = run("T1 M6\nS2000 M3\nG90 G0 X-30 Y25 Z5\nG1 Z-1 F800\nG1 X130\nG0 Z50\nM30\n", false, *setup);
    EXPECT_EQ(report.status, "completed");
    EXPECT_NEAR(report.stockMaxZ, 0, 1e-6);
    EXPECT_NEAR(report.stockMinZ, -1, 1e-6);
    EXPECT_NEAR(report.removedMm3, 100 * 50 * 1.0, 100 * 50 * 0.03);

    for (const char* bad : {R"({"workZero": "middle"})", R"({"stock": {"x": 0}})",
                            R"({"tools": [{"type": "spoon"}]})", R"([1, 2])"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(millRunSetupFromJson(nlohmann::ordered_json::parse(bad), why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(MillRun, HeightMapCsvGivesCellCentresInWorkCoordinates)
{
    MillRunOptions options;
    options.programText = "M30\n";
    std::string csv;
    options.heightMapCsv = &csv;
    MillRunSetup setup;
    setup.stockX = 10;
    setup.stockY = 4;
    setup.stockZ = 20;
    setup.workZero = MillingWorkZero::frontLeft;
    options.setup = setup;
    runMillProgram(options);
    std::istringstream in(csv);
    std::string first;
    std::getline(in, first);
    double x = 0, y = 0, z = 0;
    char c1 = 0, c2 = 0;
    std::istringstream(first) >> x >> c1 >> y >> c2 >> z;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 1);
    EXPECT_GT(y, 0);
    EXPECT_EQ(z, 0) << "the top face at the work zero";
}

TEST(MillRun, AnimatedAndAtOnceRunsAgree)
{
    const std::string program
        = "T1 M6\nS3000 M3\nG90 G0 X0 Y0 Z5\nG1 Z-2 F500\nG2 X10 Y0 I5 J0\nG3 X0 Y0 R5\n"
          "G0 Z5\nG81 X-10 Y-10 Z-5 R2 F200\nX-20\nG80\nM30\n";
    const auto a = toJson(run(program, false));
    const auto b = toJson(run(program, true));
    for (const char* key : {"status", "alarms", "blocks", "final", "extents", "stock"})
        EXPECT_EQ(a[key].dump(), b[key].dump()) << key;
    EXPECT_GT(b["simulated_ms"].get<std::int64_t>(), a["simulated_ms"].get<std::int64_t>());
}

// A cut 10 mm deep along the plate's edge with the D12 end mill's axis 2 mm
// off the plate: the rapid retract straight up is clear of material, a rapid
// sideways at the cut's depth into the plate is not.
TEST(MillRun, ARapidBesideThePlateAlarmsOnlyInMaterial)
{
    const std::string cut = "T2 M6\nG54 G0 X52. Y-60. Z5. S3000 M3\nG43 H2 Z5.\nG1 Z-10. F500\nY0.\n";
    const MillRunReport retract = run(cut + "G0 Z50.\nM30\n");
    EXPECT_EQ(retract.status, "completed");
    EXPECT_TRUE(retract.alarms.empty());
    const MillRunReport sideways = run(cut + "G0 X40.\nM30\n");
    EXPECT_EQ(sideways.status, "alarm");
    ASSERT_EQ(sideways.alarms.size(), 1u);
    EXPECT_EQ(sideways.alarms[0].code, "SW0020");
    EXPECT_EQ(sideways.alarms[0].line, 6);
}

// The last move of a program often shares its block with the program's end:
// every control makes the move, then ends. X runs 10 to 80 in each dialect.
TEST(MillRun, EveryDialectMakesTheMoveInItsEndBlock)
{
    struct Case {
        cnc::EngineDialect dialect;
        const char* program;
    };
    const Case cases[] = {
        {cnc::EngineDialect::fanuc, "T1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300 M30\n"},
        {cnc::EngineDialect::heidenhain,
         "BEGIN PGM E MM\nTOOL CALL 1 Z S1000\nL X+10 Y+10 Z+20 R0 FMAX\nL X+80 F300 M2\nEND PGM E MM\n"},
        {cnc::EngineDialect::siemens, "T1 D1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300 M30\n"},
        {cnc::EngineDialect::okuma, "T1 M6\nG90 G0 X10 Y10 Z20\nG1 X80 F300 M2\n"},
        {cnc::EngineDialect::pal, "N10 T1 M6\nN20 G90 G0 XA10 YA10 ZA20\nN30 G1 XA80 F300 M30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const MillRunReport report = runIn(c.dialect, c.program);
        EXPECT_EQ(report.status, "completed");
        ASSERT_TRUE(report.min && report.max);
        EXPECT_NEAR(report.min->x, 10, 1e-9);
        EXPECT_NEAR(report.max->x, 80, 1e-9);
        EXPECT_NEAR(report.final.x, 80, 1e-9);
        EXPECT_NEAR(report.final.z, 20, 1e-9);
    }
}

// Each control's own ways of ending a program: the last move is made, the run
// ends there as completed (not paused), and a move written after the end is
// never made. X runs 10 to 80, the retract goes to Z50.
TEST(MillRun, EveryDialectsOwnEndOfProgramCompletesTheRun)
{
    struct Case {
        cnc::EngineDialect dialect;
        const char* program;
    };
    const Case cases[] = {
        {cnc::EngineDialect::fanuc, "T1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50\nM2\nG0 X200\n"},
        // END PGM ends the run on its own, with no M2 before it.
        {cnc::EngineDialect::heidenhain,
         "0 BEGIN PGM E MM\n1 TOOL CALL 1 Z S1000\n2 L X+10 Y+10 Z+20 R0 FMAX\n3 L X+80 F300\n"
         "4 L Z+50 R0 FMAX\n5 END PGM E MM\n"},
        {cnc::EngineDialect::heidenhain,
         "BEGIN PGM E MM\nTOOL CALL 1 Z S1000\nL X+10 Y+10 Z+20 R0 FMAX\nL X+80 F300\nL Z+50 R0 FMAX\n"
         "M30\nL X+200 FMAX\nEND PGM E MM\n"},
        {cnc::EngineDialect::siemens, "T1 D1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50\nM2\nG0 X200\n"},
        {cnc::EngineDialect::siemens,
         "T1 D1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50\nM17\nG0 X200\n"},
        {cnc::EngineDialect::siemens,
         "T1 D1 M6\nG90 G54 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50\nRET\nG0 X200\n"},
        {cnc::EngineDialect::okuma, "T1 M6\nG90 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50\nM02\nG0 X200\n"},
        {cnc::EngineDialect::okuma, "T1 M6\nG90 G0 X10 Y10 Z20\nG1 X80 F300\nG0 Z50 M30\nG0 X200\n"},
        {cnc::EngineDialect::pal,
         "N10 T1 M6\nN20 G90 G0 XA10 YA10 ZA20\nN30 G1 XA80 F300\nN40 G0 ZA50\nN50 M30\n"
         "N60 G0 XA200\n"},
        {cnc::EngineDialect::pal,
         "N10 T1 M6\nN20 G90 G0 XA10 YA10 ZA20\nN30 G1 XA80 F300\nN40 G0 ZA50 M30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const MillRunReport report = runIn(c.dialect, c.program);
        EXPECT_EQ(report.status, "completed");
        EXPECT_TRUE(report.alarms.empty());
        ASSERT_TRUE(report.min && report.max);
        EXPECT_NEAR(report.max->x, 80, 1e-9) << "no move after the end";
        EXPECT_NEAR(report.final.x, 80, 1e-9);
        EXPECT_NEAR(report.final.z, 50, 1e-9);
    }
}

// A Klartext CR arc from (10, 0) to (0, 10) of radius 10: R+ is the short way
// round, R- the long one (270°), about the other of the two centres (0, 0) and
// (10, 10). The extents are the arc's extreme points, by hand.
TEST(MillRun, AKlartextArcKeepsTheSignOfItsRadius)
{
    struct Case {
        const char* arc;
        double minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {"CR X+0 Y+10 R+10 DR+", 0, 0, 10, 10},
        {"CR X+0 Y+10 R-10 DR+", 0, 0, 20, 20},
        {"CR X+0 Y+10 R+10 DR-", 0, 0, 10, 10},
        {"CR X+0 Y+10 R-10 DR-", -10, -10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        const MillRunReport report
            = runIn(cnc::EngineDialect::heidenhain,
                    std::string("BEGIN PGM A MM\nTOOL CALL 1 Z S1000\nL X+10 Y+0 Z+20 R0 FMAX\n") + c.arc
                        + " F300\nL Z+50 FMAX M2\nEND PGM A MM\n");
        EXPECT_EQ(report.status, "completed");
        ASSERT_TRUE(report.min && report.max);
        EXPECT_NEAR(report.min->x, c.minX, 1e-6);
        EXPECT_NEAR(report.min->y, c.minY, 1e-6);
        EXPECT_NEAR(report.max->x, c.maxX, 1e-6);
        EXPECT_NEAR(report.max->y, c.maxY, 1e-6);
        EXPECT_NEAR(report.final.x, 0, 1e-6);
        EXPECT_NEAR(report.final.y, 10, 1e-6);
    }
}

}  // namespace
}  // namespace dorvilex::milling
