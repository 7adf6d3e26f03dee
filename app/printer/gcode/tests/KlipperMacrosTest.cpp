/*
 * Checks, by exact expected strings, how Klipper macro lines become Marlin G-code. The
 * parameterised cases each send one line through translateKlipperLine, while the plain tests cover
 * whole programs through translateKlipperProgram, the macro table and the helpers that read
 * parameters and numbers. A line whose first word is not a known upper-case macro must come back
 * unchanged.
 */
#include "app/printer/gcode/KlipperMacros.h"

#include <gtest/gtest.h>

namespace dorvilex::printer {
namespace {

// One input line and its whole translation; out may hold several lines joined by \n, without a
// final one.
struct LineCase {
    const char* in;
    const char* out;
};

class KlipperLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(KlipperLine, BecomesTheMarlinLines) { EXPECT_EQ(translateKlipperLine(GetParam().in), GetParam().out); }

// SPEED is a fraction of 255: 0.5 gives 127.5, rounded to 128, 3 is held at 255, and 0 becomes
// M107 instead of M106 S0. An unreadable TARGET counts as 0, and without HEATER no T word is
// written.
INSTANTIATE_TEST_SUITE_P(
    Macros, KlipperLine,
    ::testing::Values(
        LineCase{"SET_HEATER_TEMPERATURE HEATER=extruder1 TARGET=215",
                 "M104 T1 S215 ; SET_HEATER_TEMPERATURE"},
        LineCase{"SET_HEATER_TEMPERATURE HEATER=heater_bed TARGET=60.5",
                 "M140 S60.5 ; SET_HEATER_TEMPERATURE"},
        LineCase{"SET_HEATER_TEMPERATURE TARGET=abc", "M104 S0 ; SET_HEATER_TEMPERATURE"},
        LineCase{"TEMPERATURE_WAIT SENSOR=\"heater_bed\" MINIMUM=58", "M190 S58 ; TEMPERATURE_WAIT"},
        LineCase{"TEMPERATURE_WAIT SENSOR=extruder1 MAXIMUM=220", "M109 T1 S220 ; TEMPERATURE_WAIT"},
        LineCase{"SET_FAN_SPEED SPEED=0.5", "M106 S128 ; SET_FAN_SPEED"},
        LineCase{"SET_FAN_SPEED SPEED=0", "M107 ; SET_FAN_SPEED"},
        LineCase{"SET_FAN_SPEED SPEED=3", "M106 S255 ; SET_FAN_SPEED"},
        LineCase{"TURN_OFF_HEATERS", "M104 S0 ; TURN_OFF_HEATERS\nM140 S0 ; TURN_OFF_HEATERS"},
        LineCase{"PRINT_START BED=60",
                 "; PRINT_START -> start sequence (machine macro, assumed)\nM140 S60 ; PRINT_START\n"
                 "G28 ; PRINT_START\nM190 S60 ; PRINT_START"},
        LineCase{
            "START_PRINT EXTRUDER_TEMP=205 BED_TEMP=55 ; go",
            "; START_PRINT -> start sequence (machine macro, assumed)\nM140 S55 ; START_PRINT\n"
            "M104 S205 ; START_PRINT\nG28 ; START_PRINT\nM190 S55 ; START_PRINT\nM109 S205 ; START_PRINT"},
        LineCase{
            "END_PRINT",
            "; END_PRINT -> end sequence (machine macro, assumed)\nM104 S0 ; END_PRINT\nM140 S0 ; END_PRINT\n"
            "M107 ; END_PRINT\nM84 ; END_PRINT"},
        LineCase{"BED_MESH_CALIBRATE", "G29 ; BED_MESH_CALIBRATE"},
        LineCase{"EXCLUDE_OBJECT_START NAME=part_1", "; EXCLUDE_OBJECT_START (accepted, no effect)"},
        LineCase{"set_fan_speed SPEED=0.5", "set_fan_speed SPEED=0.5"},
        LineCase{"SET_FAN_SPEEDX SPEED=1", "SET_FAN_SPEEDX SPEED=1"}, LineCase{"G1 X1", "G1 X1"}));

TEST(KlipperProgram, UntouchedWithoutMacrosAndJoinedWithLineFeeds)
{
    // With no macro to translate, the program must return byte for byte, its \r\n endings included
    // and no header added.
    const std::string lower = "set_fan_speed SPEED=0.5\r\nG1 X1\r\n";
    EXPECT_EQ(translateKlipperProgram(lower), lower);
    // A single macro is enough to rewrite the program: the header line appears and every \r\n
    // becomes \n.
    EXPECT_EQ(translateKlipperProgram("G28\r\nSET_FAN_SPEED SPEED=1\r\nG1 X1"),
              "; TRANSLATED FROM KLIPPER - machine macros rendered as the usual sequence\n"
              "G28\nM106 S255 ; SET_FAN_SPEED\nG1 X1");
    EXPECT_EQ(klipperMacros().size(), 20u);
    // The lookup is by position, so an entry inserted ahead of this one breaks the check.
    EXPECT_EQ(klipperMacros()[4].marlinEquivalent, "M140 · M104 · G28 · M190 · M109");
}

TEST(KlipperProgram, NumbersAndParams)
{
    EXPECT_EQ(formatKlipperNumber(200), "200");
    EXPECT_EQ(formatKlipperNumber(0.5), "0.5");
    EXPECT_EQ(formatKlipperNumber(-2.25), "-2.25");
    // Quotes keep the space inside a value, blanks around = are dropped, and the semicolon ends
    // the parameters, so A=1 is not counted.
    const auto params = klipperMacroParams("RESPOND MSG=\"hello world\" PREFIX = x ; A=1");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params.at("MSG"), "hello world");
    EXPECT_EQ(params.at("PREFIX"), "x");
    EXPECT_FALSE(klipperNumber(std::string("1.2.3")));
    EXPECT_EQ(klipperNumber(std::string(" 7 ")), 7.0);
}

}  // namespace
}  // namespace dorvilex::printer
