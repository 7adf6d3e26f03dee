#include "tools/print-run/PrintRun.h"

#include <gtest/gtest.h>

namespace dorvilex::printer {
namespace {

// Two square-ish layers with a retraction between them, worked out by hand:
// E pushed 2 + 1 - 0.5 + 0.5 + 2 + 1 = 6 mm net; layers at Z 0.3 and 0.6;
// the extruding moves span X 10..30, Y 10..20; G28 X0 Y0 keeps Z.
constexpr const char* kTwoLayers = R"(G28
G90
M82
M104 S200
M140 S60
M190 S60
M109 S200
G92 E0
G1 Z0.3 F600
G1 X10 Y10 F3000
G1 X30 Y10 E2 F1200
G1 X30 Y20 E3
G1 E2.5 F2400
G1 Z0.6 F600
G1 E3 F2400
G1 X10 Y20 E5
G1 X10 Y10 E6
G28 X0 Y0
M84
)";

TEST(PrintRun, SmallProgramGivesTheHandWorkedFigures)
{
    for (const bool animate : {false, true}) {
        PrintRunOptions options;
        options.programText = kTwoLayers;
        options.animate = animate;
        const auto json = toJson(runPrintProgram(options));
        EXPECT_EQ(json["status"], "completed") << animate;
        EXPECT_TRUE(json["alarms"].empty()) << json["alarms"].dump();
        EXPECT_EQ(json["lines"], 20);
        EXPECT_DOUBLE_EQ(json["extruded_mm"].get<double>(), 6.0);
        EXPECT_EQ(json["layers"], 2);
        EXPECT_EQ(json["extents"]["x"], nlohmann::ordered_json::array({10.0, 30.0}));
        EXPECT_EQ(json["extents"]["y"], nlohmann::ordered_json::array({10.0, 20.0}));
        EXPECT_EQ(json["extents"]["z"], nlohmann::ordered_json::array({0.3, 0.6}));
        EXPECT_EQ(json["final"]["x"], 0.0);
        EXPECT_EQ(json["final"]["y"], 0.0);
        EXPECT_EQ(json["final"]["z"], 0.6);
        EXPECT_EQ(json["final"]["e"], 6.0);
        EXPECT_GE(json["temperatures"]["t0"].get<double>(), 198.0);
        EXPECT_LE(json["temperatures"]["t0"].get<double>(), 200.0);
        EXPECT_GE(json["temperatures"]["bed"].get<double>(), 58.0);
        // The bed's 38 °C at 1 °C/s alone take 38 s of simulated time.
        EXPECT_GT(json["simulated_ms"].get<std::int64_t>(), 38000);
    }
}

TEST(PrintRun, AlarmsPausesAndUnknownCodes)
{
    struct Case {
        const char* text;
        const char* status;
        const char* code;
        std::int64_t line;
    };
    for (const Case c :
         {Case{"G1 X1\nT3\nG1 X2", "alarm", "extruder", 2}, Case{"M0\nG1 X1", "paused", nullptr, 0},
          Case{"M42 P1\nG1 X1", "completed", "unknown_code", 1}}) {
        PrintRunOptions options;
        options.programText = c.text;
        const auto json = toJson(runPrintProgram(options));
        EXPECT_EQ(json["status"], c.status) << c.text;
        if (c.code) {
            ASSERT_EQ(json["alarms"].size(), 1u) << c.text;
            EXPECT_EQ(json["alarms"][0]["code"], c.code);
            EXPECT_EQ(json["alarms"][0]["line"], c.line);
        } else {
            EXPECT_TRUE(json["alarms"].empty());
        }
    }
    PrintRunOptions endless;
    endless.programText = "M109 S-300\nG4 S100000";
    endless.maxSteps = 50;
    const auto json = toJson(runPrintProgram(endless));
    EXPECT_EQ(json["status"], "paused");
    EXPECT_EQ(json["alarms"][0]["code"], "max_steps");
}

TEST(PrintRun, SettingsFile)
{
    PrintRunOptions options;
    std::string error;
    EXPECT_TRUE(printRunSettingsFromJson({{"speed", 9}}, options, error));
    EXPECT_EQ(options.speed, 10.0);
    EXPECT_FALSE(printRunSettingsFromJson({{"speed", "fast"}}, options, error));
    EXPECT_FALSE(printRunSettingsFromJson(nlohmann::ordered_json::array(), options, error));
}

}  // namespace
}  // namespace dorvilex::printer
