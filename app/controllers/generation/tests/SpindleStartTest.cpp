/*
 * Checks the text that ControlCodes::generateSpindleStart returns for a model, speed, direction
 * and set of JSON options, or the error it gives instead. The tables feed check, which parses the
 * options, makes the call and hands the outcome to expectOutcome together with a label for the
 * failing row. Blocks and messages are compared as whole strings, so line order, number format and
 * wording are all part of what is fixed. TypeRules works without a table, since it looks only at
 * whether a JSON value of the wrong type is refused and at the start of one message.
 */
#include "app/controllers/generation/tests/GenerationRows.h"

#include <gtest/gtest.h>

using dorvilex::controllers::ControlCodes;
using Json = nlohmann::ordered_json;

namespace {

// Rows are filled by position. Long messages are split into adjacent string literals, which the
// compiler joins into one; a comma put between two pieces would move the second into the next
// field.
struct SpindleCase {
    const char* brand;
    const char* model;
    long long speed;
    bool clockwise;
    // Must be valid JSON, with "{}" for no options, because Json::parse throws on malformed or
    // empty text and the test then fails before the generator is called.
    const char* options;  // JSON
    const char* expected;  // the block, or the whole error message
    // Selects how expected is read. It defaults to false, so only rows that expect an error spell
    // it out.
    bool fails = false;
};

void check(const SpindleCase& c)
{
    const auto result
        = ControlCodes(c.brand, c.model).generateSpindleStart(c.speed, c.clockwise, Json::parse(c.options));
    // Model, speed and options together identify a row, since several rows share a model and
    // differ only in the options.
    const std::string what = std::string(c.model) + " S" + std::to_string(c.speed) + " " + c.options;
    dorvilex::controllers::test::expectOutcome(result, c.expected, c.fails, what);
}

TEST(SpindleStart, FanucAndHeidenhain)
{
    // The limits are tested from both sides, as with 1 and 9999 against 0 and 10000 on 0i-D. Some
    // messages carry the "Failed to generate" prefix and others the bare reason, so a model must
    // not switch between the two. Option spelling counts per model: gearRange "LOW" adds nothing
    // on 0i-F where "low" adds M41, while 31i-B takes "LOW" too. A syncSpindle of 9 is dropped
    // without an error, where 2 gives G114 P2. On TNC7 an option set to false still writes its
    // comment line.
    const SpindleCase cases[] = {
        {"FANUC", "0i-D", 1, true, "{}", "S1 M03"},
        {"FANUC", "0i-D", 9999, false, "{}", "S9999 M04"},
        {"FANUC", "0i-D", 0, true, "{}",
         "Failed to generate 0i-D spindle command: Exception: 0i-D spindle speed must be between 1 and 9999 "
         "RPM",
         true},
        {"FANUC", "0i-D", 10000, true, "{}",
         "Failed to generate 0i-D spindle command: Exception: 0i-D spindle speed must be between 1 and 9999 "
         "RPM",
         true},
        {"FANUC", "PMC-15i", 25001, true, "{}",
         "Failed to generate PMC-15i spindle command: Exception: PMC-15i spindle speed must be between 1 and "
         "25000 "
         "RPM",
         true},
        {"FANUC", "0i-F", 1000, true, R"({"gearRange": "LOW"})", "S1000 M03"},
        {"FANUC", "0i-F", 1000, true, R"({"gearRange": "low"})", "S1000 M03\nM41"},
        {"FANUC", "18i", 1000, false, R"({"gearRange": "high"})", "S1000 M04\nM42"},
        {"FANUC", "31i-B", 1200, true, R"({"gearRange": "HIGH", "orientation": 90})",
         "S1200 M03\nM43\nM19 R90.0"},
        {"FANUC", "31i-B", 1200, true, R"({"gearRange": "LOW"})", "S1200 M03\nM41"},
        {"FANUC", "31i-B", 1200, true, R"({"orientation": true, "controlMode": "CSS", "syncSpindle": 2})",
         "S1200 M03\nM19\nG96\nG114 P2"},
        {"FANUC", "31i-B", 1200, false, R"({"gearRange": "4", "controlMode": "rpm", "syncSpindle": 9})",
         "S1200 M04\nM44\nG97"},
        {"FANUC", "31i-B", 100000, true, "{}",
         "Failed to generate FANUC 31i-B spindle command: Exception: FANUC 31i-B spindle speed must be "
         "between 1 and "
         "99999 RPM",
         true},
        {"FANUC", "0i-MF", 1000, false, "{}", "S1000 M04"},
        {"HEIDENHAIN", "TNC 640", 3000, false, "{}", "TOOL CALL Z S3000\nM4"},
        {"HEIDENHAIN", "iTNC 530", 40000, true, "{}", "TOOL CALL Z S40000\nM3"},
        {"HEIDENHAIN", "iTNC 530", 40001, true, "{}",
         "iTNC 530 spindle speed must be between 0 and 40000 RPM", true},
        {"HEIDENHAIN", "TNC7 basic", 0, true, "{}",
         "TNC7 basic spindle speed must be between 0 and 40000 RPM", true},
        {"HEIDENHAIN", "TNC7 go", 20001, true, "{}", "TNC7 go spindle speed must be between 0 and 20000 RPM",
         true},
        {"HEIDENHAIN", "TNC7", 99999, true, R"({"adaptiveSpeed": 1, "vibrationDamping": false})",
         "TOOL CALL Z S99999\nM3\n; Adaptive spindle speed control enabled\n; Vibration damping active"},
        {"HEIDENHAIN", "TNC7", 100000, true, "{}",
         "Failed to generate TNC7 spindle command: Exception: TNC7 spindle speed must be between 0 and 99999 "
         "RPM",
         true},
    };
    for (const SpindleCase& c : cases)
        check(c);
}

TEST(SpindleStart, Okuma)
{
    // A constantSurfaceSpeed of 150.6 is rounded here and gives S151. Extra lines have fixed
    // places: GENOS puts M200 before the speed block and M201 after it. On OSP-P200L
    // thermalCompensation alone with M04 adds no line, while the M03 row with surface speed and
    // load monitoring has M200. With subSpindle the MULTUS direction code changes as well, to M14
    // for counterclockwise.
    const SpindleCase cases[] = {
        {"OKUMA", "OSP-E100L", 49, true, "{}",
         "Failed to generate OKUMA OSP-E100L spindle command: Exception: OKUMA OSP-E100L spindle speed must "
         "be "
         "between 50 and 4000 RPM",
         true},
        {"OKUMA", "OSP-E100L", 4001, true, "{}",
         "Failed to generate OKUMA OSP-E100L spindle command: Exception: OKUMA OSP-E100L spindle speed must "
         "be "
         "between 50 and 4000 RPM",
         true},
        {"OKUMA", "OSP-E100L", 1000, true, R"({"gearRange": "2", "orientation": true})",
         "S1000 M03\nM42\nM19"},
        {"OKUMA", "OSP-P200L", 1500, false, "{}", "S1500\nM04"},
        {"OKUMA", "OSP-P200L", 1500, false, R"({"thermalCompensation": true})", "S1500\nM04"},
        {"OKUMA", "OSP-P200L", 1500, true,
         R"({"constantSurfaceSpeed": 150.6, "thermalCompensation": true, "loadMonitoring": true})",
         "S1500\nM03\nG96 S151\nM200\nM150"},
        {"OKUMA", "OSP-P300L", 9, true, "{}",
         "Failed to generate OKUMA OSP-P300L spindle command: Exception: OKUMA OSP-P300L spindle speed must "
         "be "
         "between 10 and 6000 RPM",
         true},
        {"OKUMA", "OSP-P300L", 1000, true,
         R"({"gearRange": "medium", "orientation": 45, "constantSurfaceSpeed": 120.0})",
         "S1000 M03\nM42\nM19 P45\nG96 S120"},
        {"OKUMA", "GENOS", 35000, true, "{}", "S35000 M03"},
        {"OKUMA", "GENOS", 35001, true, "{}", "Invalid spindle speed for GENOS: 35001", true},
        {"OKUMA", "GENOS", 1000, true, R"({"aiOptimization": true, "thermalCompensation": true})",
         "M200\nS1000 M03\nM201"},
        {"OKUMA", "MULTUS", 1000, false, R"({"subSpindle": true, "synchronize": true})", "S1000 M14\nG114"},
        {"OKUMA", "MULTUS", 40000, true, "{}", "S40000 M03"},
        {"OKUMA", "OSP-U100L", 25001, true, "{}", "Invalid spindle speed for OSP-U100L: 25001", true},
        {"OKUMA", "OSP-P300M", 99999, true, "{}", "S99999 M03"},
    };
    for (const SpindleCase& c : cases)
        check(c);
}

TEST(SpindleStart, Sinumerik)
{
    // Here the fraction of a surface speed is cut, not rounded: 180.7 gives S180 and 99.9 gives
    // S99. G96 takes the place of the plain S word, so S1000 vanishes from the block, and
    // maxSpindleSpeed is written only along with it, as the two 808D ADVANCED rows show. An
    // orientation of null counts as given: 828D Mill writes 0.0 and 840D sl writes 0.000. The 840D
    // sl 5AX message names 840D sl, since that is the text it must return.
    const SpindleCase cases[] = {
        {"SIEMENS", "808D", 1000, true, "{}", "S1000 M3"},
        {"SIEMENS", "808D", 10001, true, "{}", "808D spindle speed must be between 1 and 10,000 RPM", true},
        {"SIEMENS", "808D ADVANCED", 1000, true, R"({"maxSpindleSpeed": 3000})", "S1000 M3"},
        {"SIEMENS", "808D ADVANCED", 1000, false,
         R"({"constantSurfaceSpeed": 180.7, "maxSpindleSpeed": 3000})", "G96 S180 M4\nG92 S3000"},
        {"SIEMENS", "808D ADVANCED", 15001, true, "{}",
         "Failed to generate 808D ADVANCED spindle command: Exception: 808D ADVANCED spindle speed must be "
         "between 1 "
         "and 15,000 RPM",
         true},
        {"SIEMENS", "810D", 1000, true, R"({"orientation": null})", "S1000 M3\nM19 ; Orient spindle"},
        {"SIEMENS", "828D", 2000, true,
         R"({"constantSurfaceSpeed": 180.7, "maxSpindleSpeed": 3000, "orientation": 45.0})",
         "G96 S180 M3\nG92 S3000\nM19 ; Spindle orientation to 45.0°"},
        {"SIEMENS", "828D Mill", 1000, true, R"({"constantSurfaceSpeed": 200.0, "maxSpindleSpeed": "4000"})",
         "G96 S200 M3\nG92 S4000"},
        {"SIEMENS", "828D Mill", 1000, true, R"({"orientation": null})",
         "S1000 M3\nM19 ; Spindle orientation 0.0°"},
        {"SIEMENS", "840D", 40001, true, "{}", "840D legacy spindle speed must be between 1 and 40,000 RPM",
         true},
        {"SIEMENS", "840D", 1000, true, R"({"constantSurfaceSpeed": 99.9})", "G96 S99 M3"},
        {"SIEMENS", "840D sl", 1000, true, R"({"orientation": null})", "S1000 M3\nORIENT=0.000"},
        {"SIEMENS", "840D sl", 1000, true, R"({"synchronization": true, "orientation": 90.5})",
         "S1000 M3\nSYNON\nORIENT=90.500"},
        {"SIEMENS", "840D sl", 100001, true, "{}",
         "Failed to generate 840D sl spindle command: Exception: 840D sl spindle speed must be between 1 and "
         "100,000 "
         "RPM",
         true},
        {"SIEMENS", "840D sl 5AX", 100001, true, "{}",
         "Failed to generate 840D sl spindle command: Exception: 840D sl spindle speed must be between 1 and "
         "100,000 "
         "RPM",
         true},
        {"SIEMENS", "SINUMERIK ONE", 1000, true,
         R"({"aiOptimization": true, "material": "Ti6Al4V", "operation": "roughing", "predictiveMaintenance": true,
             "vibrationControl": true, "energyEfficiency": true})",
         "AI_SPINDLE_OPT(MATERIAL=\"Ti6Al4V\", OPERATION=\"roughing\")\nS1000 M3\nPMAINT_MON SPINDLE ON\n"
         "VIB_CONTROL AUTO\nECO_MODE ON"},
        {"SIEMENS", "SINUMERIK ONE", 150001, true, "{}",
         "Failed to generate SINUMERIK ONE spindle command: Exception: SINUMERIK ONE spindle speed must be "
         "between 1 "
         "and 150,000 RPM",
         true},
    };
    for (const SpindleCase& c : cases)
        check(c);
}

TEST(SpindleStart, TypeRules)
{
    // The JSON library keeps integers and floating-point numbers apart, so 90 is refused here
    // although the table accepts 45.0 for the same option and model.
    const auto integerAngle
        = ControlCodes("SIEMENS", "828D").generateSpindleStart(1000, true, {{"orientation", 90}});
    ASSERT_FALSE(integerAngle.ok());
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the message is left open.
    EXPECT_EQ(integerAngle.error().rfind("Failed to generate 828D spindle command: Exception: ", 0), 0u);
    // The same rule for the surface speed: the integer 180 is refused where 99.9 passes.
    EXPECT_FALSE(ControlCodes("SIEMENS", "840D")
                     .generateSpindleStart(1000, true, {{"constantSurfaceSpeed", 180}})
                     .ok());
    // gearRange is text even when it looks like a number: "4" gives M44 in the table, but the
    // number 2 is an error. syncSpindle below is the reverse, a number that may not come as text.
    EXPECT_FALSE(ControlCodes("FANUC", "31i-B").generateSpindleStart(1000, true, {{"gearRange", 2}}).ok());
    EXPECT_FALSE(
        ControlCodes("FANUC", "31i-B").generateSpindleStart(1000, true, {{"syncSpindle", "2"}}).ok());
}

TEST(SpindleStart, FixedFormsOfTheOtherModels)
{
    // These forms follow few options, and a speed of 0 is no error for NGC, which writes S0 M03.
    // E70 returns a remark in parentheses as a success, so a caller cannot tell from ok() that
    // there is no spindle command.
    const SpindleCase cases[] = {
        {"VEXMOR", "KWL 5AX", 1000, false, R"({"live_tool": true})", "S1000 M14"},
        {"VEXMOR", "KWL 5AX", 1000, true, "{}", "S1000 M03"},
        // The CELOS writes Klartext: its speed goes on a TOOL CALL, the direction on its own M line.
        {"DMG MORI", "CELOS", 1000, true, "{}", "TOOL CALL Z S1000\nM3"},
        {"DMG MORI", "CELOS", 2500, false, "{}", "TOOL CALL Z S2500\nM4"},
        {"DMG MORI", "CELOS X", 1000, true, R"({"adaptive_control": true})", "S1000 M03 ADAPT"},
        {"DMG MORI", "SIEMENS 840D", 1000, false, "{}", "S1000 M4"},
        {"Mitsubishi", "E70", 1000, true, "{}", "(EDM - No spindle command available)"},
        {"Haas", "NGC", 0, true, "{}", "S0 M03"},
    };
    for (const SpindleCase& c : cases)
        check(c);
}

}  // namespace
