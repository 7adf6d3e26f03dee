/*
 * Checks what ControlCodes::generateToolChange returns for a tool number and JSON options, and
 * what it logs on the way. Most tests are tables whose rows pass through check and on to
 * expectOutcome, which gets the expected block or error text. Together they hold the range of tool
 * numbers per model, the padding of the number, the order of the extra lines, and which options
 * are used, dropped or refused. Two tests stand outside the tables: one for options of the wrong
 * JSON type, one that collects log lines across a series of calls.
 */
#include "app/controllers/generation/tests/GenerationRows.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

#include <vector>

using dorvilex::controllers::ControlCodes;
using Json = nlohmann::ordered_json;

namespace {

// Filled by position, so the order of the fields is part of each table. An error row needs the
// closing true, or its message would be expected as a block.
struct ToolCase {
    const char* brand;
    const char* model;
    long long tool;
    // Parsed anew for each row. Key order in this text does not set the order of the output lines;
    // the generator does.
    const char* options;  // JSON
    const char* expected;  // the block, or the whole error message
    bool fails = false;
};

void check(const ToolCase& c)
{
    const auto result = ControlCodes(c.brand, c.model).generateToolChange(c.tool, Json::parse(c.options));
    // Several rows share a model and tool, so the options go into the label too.
    const std::string what = std::string(c.model) + " T" + std::to_string(c.tool) + " " + c.options;
    dorvilex::controllers::test::expectOutcome(result, c.expected, c.fails, what);
}

TEST(ToolChange, FanucRangesAndOptions)
{
    // Padding depends on the model: tool 1 is T01 on 0i-D but T001 on 18i. Length compensation
    // writes the given number, whereas the radius line takes the tool number, as in H2 beside
    // D500. On 31i-B, values out of range such as 0, 201 or group 65 are dropped without an error,
    // unlike a tool out of range. toolOrientation 1 gives R45.0 and 2 gives R90.0, while 10 is
    // dropped. On 31i-MB the offset follows the tool, so lengthCompensation 3 still ends in H007.
    const ToolCase cases[] = {
        {"FANUC", "0i-D", 5, R"({"lengthCompensation": 5})", "T05M06\nG43 H5"},
        {"FANUC", "0i-D", 1, "{}", "T01M06"},
        {"FANUC", "0i-D", 24, "{}", "T24M06"},
        {"FANUC", "0i-D", 25, "{}",
         "Failed to generate 0i-D tool change command: Exception: 0i-D tool numbers must be between 1 and 24",
         true},
        {"FANUC", "0i-D", 0, "{}",
         "Failed to generate 0i-D tool change command: Exception: 0i-D tool numbers must be between 1 and 24",
         true},
        {"FANUC", "18i", 1, "{}", "T001M06"},
        {"FANUC", "0i-F", 1, "{}", "T01M06"},
        {"FANUC", "16i", 7, R"({"radiusCompensation": "left"})", "T07M06\nG41 D7"},
        {"FANUC", "35i-B", 500, R"({"lengthCompensation": 2, "radiusCompensation": "right"})",
         "T500M06\nG43 H2\nG42 D500"},
        {"FANUC", "PMC-15i", 7, R"({"radiusCompensation": "left"})", "T07M06"},
        {"FANUC", "R-30i", 65, "{}",
         "Failed to generate R-30i tool change command: Exception: R-30i tool numbers must be between 1 and "
         "64",
         true},
        {"FANUC", "31i-B", 7, R"({"lengthCompensation": 0})", "T007M06"},
        {"FANUC", "31i-B", 7, R"({"lengthCompensation": 201})", "T007M06"},
        {"FANUC", "31i-B", 7, R"({"toolOrientation": 2})", "T007M06\nG68.2 R90.0"},
        {"FANUC", "31i-B", 7, R"({"toolOrientation": 10, "toolLifeGroup": 65})", "T007M06"},
        {"FANUC", "31i-B", 7,
         R"({"toolLifeGroup": 3, "toolOrientation": 1, "radiusCompensation": "right", "lengthCompensation": 7})",
         "T007M06\nG43 H7\nG42 D7\nG68.2 R45.0\nG10 L3 P3"},
        {"FANUC", "31i-B", 201, "{}",
         "Failed to generate FANUC 31i-B tool change command: Exception: FANUC 31i-B tool numbers must be "
         "between 1 "
         "and 200",
         true},
        {"FANUC", "0i-MF", 7, "{}", "T007M06\nG43 H007"},
        {"FANUC", "31i-MB", 7, R"({"lengthCompensation": 3})", "T007M06\nG43 H007"},
        {"FANUC", "31i-B5", 7, "{}", "T007M06\nG43.4 H007"},
    };
    for (const ToolCase& c : cases)
        check(c);
}

TEST(ToolChange, AValueOfTheWrongTypeFailsInsideTheWrapperOrAsItIs)
{
    // The nested braces build a JSON object with one key. Its value is the text "5", where the
    // number 5 would be accepted.
    const auto wrapped = ControlCodes("FANUC", "0i-F").generateToolChange(5, {{"lengthCompensation", "5"}});
    // ASSERT, because error() is read next and has meaning only for a failed result.
    ASSERT_FALSE(wrapped.ok());
    EXPECT_EQ(wrapped.error().rfind("Failed to generate 0i-F tool change command: Exception: ", 0), 0u);
    // The same wrong value on a model that adds no prefix: the message must name the option and
    // must not contain "Failed".
    const auto plain = ControlCodes("SIEMENS", "840D").generateToolChange(5, {{"lengthCompensation", "5"}});
    ASSERT_FALSE(plain.ok());
    EXPECT_NE(plain.error().find("lengthCompensation"), std::string::npos);
    EXPECT_EQ(plain.error().find("Failed"), std::string::npos);
    // Here an integer stands where a boolean is needed; 1 is not taken as true.
    const auto live = ControlCodes("OKUMA", "OSP-P300L").generateToolChange(5, {{"liveToolOrientation", 1}});
    ASSERT_FALSE(live.ok());
    EXPECT_EQ(live.error().rfind("Failed to generate OKUMA OSP-P300L tool change command: Exception: ", 0),
              0u);
    // Only the refusal is held here, not the wording, so the message of this model may change
    // freely.
    EXPECT_FALSE(
        ControlCodes("HEIDENHAIN", "TNC7 basic").generateToolChange(5, {{"spindleSpeed", "fast"}}).ok());
}

TEST(ToolChange, HeidenhainToolCalls)
{
    // Models treat a number above their range in two ways. TNC7, TNC7 go and iTNC 530 refuse it,
    // while TNC 320, TNC 640 and TNC 426 lower it to their top value, so 150 becomes 99 and 12000
    // becomes 9999. TNC7 basic does the same with a spindle speed: 50000 becomes S40000. Tool 0 is
    // valid here. TNC7 go leaves the axis out, and on TNC7 an adaptiveFeed of false still writes
    // its line, because the key is present.
    const ToolCase cases[] = {
        {"HEIDENHAIN", "TNC7", 9999, "{}", "TOOL CALL 9999"},
        {"HEIDENHAIN", "TNC7", 10000, "{}",
         "Failed to generate TNC7 tool change command: Exception: TNC7 tool numbers must be between 0 and "
         "9999",
         true},
        {"HEIDENHAIN", "TNC7", 5,
         R"({"axis": "Z", "spindleSpeed": 3000, "lengthCompensation": 1, "adaptiveFeed": false})",
         "TOOL CALL 5 Z S3000\n; AI-assisted length compensation enabled\n; Adaptive feed control enabled"},
        {"HEIDENHAIN", "TNC7 go", 99, R"({"axis": "Z"})", "TOOL CALL 99"},
        {"HEIDENHAIN", "TNC7 go", 100, "{}", "TNC7 go tool numbers must be between 0 and 99", true},
        {"HEIDENHAIN", "TNC7 basic", 5, R"({"spindleSpeed": 50000, "axis": "Z"})", "TOOL CALL 5 Z S40000"},
        {"HEIDENHAIN", "TNC7 basic", 0, "{}", "TOOL CALL 0"},
        {"HEIDENHAIN", "iTNC 530", 1000, "{}", "iTNC 530 tool numbers must be between 0 and 999", true},
        {"HEIDENHAIN", "TNC 320", 150, "{}", "TOOL CALL 99"},
        {"HEIDENHAIN", "TNC 640", 12000, R"({"axis": "Z"})", "TOOL CALL 9999"},
        {"HEIDENHAIN", "TNC 426", 1500, "{}", "TOOL CALL 999"},
    };
    for (const ToolCase& c : cases)
        check(c);
}

TEST(ToolChange, OkumaModels)
{
    // On OSP-E100L an offset of 12 is written and 13 is dropped, at the same bound that makes tool
    // 13 an error. The sub turret of MULTUS adds 1000, so tool 5 becomes T1005, while the live
    // tool offset keeps the plain H5. approachMode ignores case, but machiningNavi wants a real
    // true: the number 1 adds no G120. On OSP-P300M the offset repeats the tool, so
    // lengthCompensation 9 still gives H05.
    const ToolCase cases[] = {
        {"OKUMA", "OSP-E100L", 5, R"({"lengthCompensation": 13})", "T05"},
        {"OKUMA", "OSP-E100L", 5, R"({"lengthCompensation": 12})", "T05\nG43 H12"},
        {"OKUMA", "OSP-E100L", 13, "{}",
         "Failed to generate OKUMA OSP-E100L tool change command: Exception: OKUMA OSP-E100L tool numbers "
         "must be "
         "between 1 and 12",
         true},
        {"OKUMA", "OSP-P200L", 5, "{}", "T05\nM06"},
        {"OKUMA", "OSP-P200L", 5,
         R"({"lengthCompensation": 5, "radiusCompensation": "left", "approachMode": "SAFE", "machiningNavi": true})",
         "T05\nM06\nG43 H5\nG41 D5\nG107\nG120"},
        {"OKUMA", "OSP-P200L", 5, R"({"approachMode": "Direct", "machiningNavi": 1})", "T05\nM06\nG108"},
        {"OKUMA", "OSP-P300L", 5, R"({"liveToolOrientation": true, "radiusCompensation": "right"})",
         "T05\nG42 D5\nM143"},
        {"OKUMA", "OSP-P300L", 41, "{}",
         "Failed to generate OKUMA OSP-P300L tool change command: Exception: OKUMA OSP-P300L tool numbers "
         "must be "
         "between 1 and 40",
         true},
        {"OKUMA", "GENOS", 5, R"({"lengthCompensation": 3, "highSpeed": true})", "M06.1 T05"},
        {"OKUMA", "GENOS", 5, R"({"lengthCompensation": 3})", "M06 T05\nG43.4 H3"},
        {"OKUMA", "GENOS", 201, "{}", "Invalid tool number for GENOS: 201", true},
        {"OKUMA", "MULTUS", 5, R"({"turret": "SUB"})", "T1005"},
        {"OKUMA", "MULTUS", 5, R"({"turret": "sub", "liveTool": true})", "T1005\nG43.4 H5"},
        {"OKUMA", "MULTUS", 200, R"({"liveTool": true})", "T200\nG43.4 H200"},
        {"OKUMA", "OSP-U100L", 5, R"({"lengthCompensation": 2})", "M06 T05\nG43 H2"},
        {"OKUMA", "OSP-U100L", 100, "{}", "Invalid tool number for OSP-U100L: 100", true},
        // OSP's length offset is G56 H.
        {"OKUMA", "OSP-P300M", 5, R"({"lengthCompensation": 9})", "M06 T05\nG56 H05"},
        {"OKUMA", "OSP-P500 5AX", 5, "{}", "M06 T05\nG56 H05"},
    };
    for (const ToolCase& c : cases)
        check(c);
}

TEST(ToolChange, SinumerikModels)
{
    // Most forms put the option lines between T and M6; the 828D Mill and 5AX forms put M6 right
    // after T and the D line later. On 840D sl 5AX the transformation is switched off before the
    // change and on again after it, and skipTraori removes the D line along with both. A
    // radiusCompensation other than "left" gives G42 on those two models, but "centre" adds
    // nothing on 840D sl. dValue is pasted behind the D as it stands, so "D9" becomes DD9, and an
    // absent operation is written as "null".
    const ToolCase cases[] = {
        {"SIEMENS", "808D", 7, R"({"lengthCompensation": 2})", "T7\nG43 H2\nM6"},
        {"SIEMENS", "808D", 51, "{}", "808D tool numbers must be between 1 and 50", true},
        {"SIEMENS", "808D ADVANCED", 7, R"({"lengthCompensation": 1, "toolMonitoring": false})",
         "T7\nG54 T7 D1\nTMON ; Tool monitoring\nM6"},
        {"SIEMENS", "808D ADVANCED", 101, "{}",
         "Failed to generate 808D ADVANCED tool change command: Exception: 808D ADVANCED tool numbers must "
         "be between "
         "1 and 100",
         true},
        {"SIEMENS", "810D", 7, R"({"lengthCompensation": 1, "radiusCompensation": "right"})",
         "T07\nG43 H1\nG42\nM6"},
        {"SIEMENS", "810D", 100, "{}",
         "Failed to generate 810D legacy tool change command: Exception: 810D legacy tool numbers must be "
         "between 1 "
         "and 99",
         true},
        {"SIEMENS", "828D", 7, "{}", "T07\nM6"},
        {"SIEMENS", "828D", 7, R"({"toolMonitoring": true, "radiusCompensation": "left", "dValue": 3})",
         "T07\nG41 D3\nTMON_828\nM6"},
        {"SIEMENS", "828D Mill", 7, "{}", "T7\nM6\nD1 ; Tool length compensation"},
        {"SIEMENS", "828D Mill", 7, R"({"dOffset": 2, "radiusCompensation": "centre"})",
         "T7\nM6\nD2\nG42 D1"},
        {"SIEMENS", "828D Mill", 7, R"({"radiusCompensation": "left", "dValue": "D9"})",
         "T7\nM6\nD1 ; Tool length compensation\nG41 DD9"},
        {"SIEMENS", "840D", 7, R"({"radiusCompensation": "left"})", "T007\nG41 D1\nM6"},
        {"SIEMENS", "840D", 201, "{}", "840D legacy tool numbers must be between 1 and 200", true},
        {"SIEMENS", "840D sl", 7, R"({"lengthCompensation": 1, "radiusCompensation": "left"})",
         "T007\nG54 T007 D1\nG41 D1\nM6"},
        {"SIEMENS", "840D sl", 7, R"({"radiusCompensation": "centre"})", "T007\nM6"},
        {"SIEMENS", "840D sl", 7, R"({"toolMonitoring": true})", "T007\nTMON\nM6"},
        {"SIEMENS", "840D sl 5AX", 7, "{}",
         "TRAFOOF ; Deactivate 5-axis transformation\nT7\nM6\nTRAORI(1) ; Activate RTCP (TRAORI)"},
        {"SIEMENS", "840D sl 5AX", 7, R"({"dOffset": 4, "radiusCompensation": "centre"})",
         "TRAFOOF ; Deactivate 5-axis transformation\nT7\nM6\nTRAORI(1) ; Activate RTCP (TRAORI)\n"
         "D4 ; Tool length compensation\nG42 D1"},
        {"SIEMENS", "840D sl 5AX", 7, R"({"skipTraori": true, "dOffset": 4})", "T7\nM6"},
        {"SIEMENS", "840D sl 5AX", 501, "{}",
         "Failed to generate 840D sl 5AX tool change: Exception: 840D sl tool numbers must be between 1 and "
         "500",
         true},
        {"SIEMENS", "SINUMERIK ONE", 3, R"({"aiToolSelection": true, "material": "steel"})",
         "AI_TOOL_SELECT(MATERIAL=\"steel\", OPERATION=\"null\")\nT3\nM6"},
        {"SIEMENS", "SINUMERIK ONE", 3,
         R"({"digitalTwinVerification": 1, "predictiveMonitoring": 1, "aiCompensation": 1})",
         "T3\nDTWIN_VERIFY T3\nPTMON T3 ON\nAI_COMP T3 AUTO\nM6"},
        {"SIEMENS", "SINUMERIK ONE", 10000, "{}",
         "Failed to generate SINUMERIK ONE tool change command: Exception: SINUMERIK ONE tool numbers must "
         "be between "
         "1 and 9999",
         true},
    };
    for (const ToolCase& c : cases)
        check(c);
}

TEST(ToolChange, FixedFormsOfTheOtherModels)
{
    // The number is padded to two or three digits and repeated in the offset: 7 gives H07 or H007,
    // and 123 fills the field. NGC does not read lengthCompensation, so text in it is no error, in
    // contrast to the models above. On CELOS the speed is 5000 unless rpm is given.
    const ToolCase cases[] = {
        {"VEXMOR", "KWL 2AX", 7, "{}", "T0707"},
        {"VEXMOR", "KWM 3AX", 7, "{}", "T07 M06\nG43 H07"},
        {"DMG MORI", "CELOS", 7, "{}", "TOOL CALL 7 Z S5000"},
        {"DMG MORI", "CELOS", 7, R"({"rpm": 3000})", "TOOL CALL 7 Z S3000"},
        {"DMG MORI", "CELOS X", 7, "{}", "T007 M06"},
        {"DMG MORI", "CELOS X", 7, R"({"ai_optimized": true})", "T007 M06 AI_OPT"},
        {"DMG MORI", "DMU 5AX", 7, "{}", "T007 M06\nG43 H007"},
        {"DMG MORI", "MAPPS", 7, "{}", "T007 M06"},
        {"DMG MORI", "SIEMENS 840D", 7, "{}", "T=007 M06"},
        // A mill's tool change, not a lathe turret's T0707.
        {"DMG MORI", "DMC 3AX", 7, "{}", "T07 M06\nG43 H07"},
        {"Haas", "UMC-750 5AX", 7, "{}", "T07 M06\nG43.4 H07"},
        {"Haas", "NGC", 7, R"({"lengthCompensation": "ignored"})", "T07 M06\nG43 H07"},
        {"Haas", "Mini Mill", 7, "{}", "T07M06"},
        {"Mazak", "SmoothX 5AX", 7, "{}", "T007 M06\nG43.4 H007"},
        {"Mazak", "Matrix", 7, "{}", "T007 M06\nG43 H007"},
        {"Mazak", "Fusion 640", 7, "{}", "T007 M06"},
        {"Mazak", "T-Plus", 7, "{}", "T007"},
        {"Mitsubishi", "E70", 7, "{}", "E007 (Electrode change)"},
        {"Mitsubishi", "E80", 7, "{}", "E007 (AI Electrode change)"},
        {"Mitsubishi", "M800W 5AX", 123, "{}", "T123 M06\nG43.4 H123"},
    };
    for (const ToolCase& c : cases)
        check(c);
}

TEST(ToolChange, LogsWhatTheFullModelsGenerated)
{
    // Declared before the sink, whose lambda refers to it, so that it is still alive when the sink
    // is taken down.
    std::vector<std::string> lines;
    dorvilex::core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    // ASSERT is used for the calls that follow too: a call with the wrong outcome would change the
    // log, and the final comparison would then only repeat that failure.
    ASSERT_TRUE(ControlCodes("FANUC", "0i-D").generateToolChange(5, {{"lengthCompensation", 5}}).ok());
    ASSERT_TRUE(ControlCodes("SIEMENS", "SINUMERIK ONE")
                    .generateToolChange(3, {{"digitalTwinVerification", true}})
                    .ok());
    ASSERT_TRUE(ControlCodes("SIEMENS", "828D Mill").generateToolChange(7).ok());
    // This call and the next succeed but leave no line, so their absence from the expected list is
    // part of the test.
    ASSERT_TRUE(ControlCodes("SIEMENS", "808D").generateToolChange(7).ok());
    ASSERT_TRUE(ControlCodes("OKUMA", "OSP-P300L").generateToolChange(7).ok());
    // Tool 50 is above the limit of 24. The refusal adds no line either, since the message is
    // about a generated command.
    ASSERT_FALSE(ControlCodes("FANUC", "0i-D").generateToolChange(50).ok());
    // One entry stands for one log call, even where the command inside it contains line breaks.
    // The features list names the option that was used, and the 828D Mill entry gives the tool
    // without the command.
    const std::vector<std::string> expected = {
        "FANUC 0i-D: Generated tool change command - {tool: 5, command: T05M06\nG43 H5}",
        "SIEMENS SINUMERIK ONE: Generated SINUMERIK ONE tool change command - {tool: 3, command: "
        "T3\nDTWIN_VERIFY "
        "T3\nM6, features: [digitalTwinVerification]}",
        "SIEMENS 828D Mill: Generated 828D Mill tool change - {tool: 7}",
    };
    // Compares order and number as well as text, so an extra line from one of the silent calls
    // fails here.
    EXPECT_EQ(lines, expected);
}

}  // namespace
