/*
 * Runs table rows of control model, program line and expected verdict through
 * ControlCodes::validateLine and compares the debug lines logged meanwhile with the text the row
 * names. A row goes from its table to check, which builds the codes for the row's model, catches
 * the log while the line is judged and compares both results. Many rows sit on either side of a
 * limit, so a moved limit fails one of them. The last test needs no table: it walks the list from
 * controllerModels with the empty line.
 */
#include "app/controllers/generation/tests/GenerationRows.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using dorvilex::controllers::ControlCodes;

namespace {

// The first three strings of a row fill the ModelRow base through brace elision, then line, valid
// and log follow. A new field ahead of line would shift the initializers.
struct LineCase : dorvilex::controllers::test::ModelRow {
    std::string line;
    bool valid;
    // Empty means that nothing may be logged, which also covers refusals that are silent. The
    // pointer is borrowed, so text built at run time must outlive the table.
    const char* log = "";  // the one debug line of a logged refusal
};

void check(const LineCase& c)
{
    std::vector<std::string> lines;
    // The sink must be in place before validateLine runs. lines is declared first so that it is
    // destroyed last and the lambda cannot write to a dead vector. Each view is copied into a
    // string, as its text may not outlast the callback.
    dorvilex::core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(c.codes().validateLine(c.line), c.valid) << c << " '" << c.line << "'";
    // Gives a list of one line or none: M43 on 0i-F expects one, while #100=1 is refused there
    // with an empty list. Comparing whole lists also catches an extra line.
    const std::vector<std::string> expected
        = *c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{};
    EXPECT_EQ(lines, expected) << c << " '" << c.line << "'";
}

TEST(LineValidation, IsoAndFanucRules)
{
    // The log shortens a code: G05.1 Q1 is refused as G5, without the leading zero and the decimal
    // part, yet the same line passes on 32i. In V3 an unclosed parenthesis or one closed before it
    // opens is refused, but ([)] passes, so crossing with square brackets is allowed. Three blanks
    // pass in V3 and are refused in V1 and V11.
    const LineCase cases[] = {
        {"V1", "DMG MORI", "CELOS", "Q200=2 ;SET-UP", true},
        {"V1", "DMG MORI", "CELOS", "   ", false},
        {"V2", "VEXMOR", "KWL 2AX", "G01 X10 Z-5 F0.2", true},
        {"V2", "VEXMOR", "KWM 5AX", "dtwn_sync(1)", true},
        {"V2", "VEXMOR", "KWL 2AX", "#100=1", false},
        {"V3", "FANUC", "0i-F", "G05.1 Q1", false, "FANUC 0i-F: Invalid G-code detected - {code: G5}"},
        {"V3", "FANUC", "0i-F", "M98 P1001", true},
        {"V3", "FANUC", "0i-F", "M43", false, "FANUC 0i-F: Invalid M-code detected - {code: M43}"},
        {"V3", "FANUC", "18i", "M43", true},
        {"V3", "FANUC", "PMC-15i", "G73", false, "FANUC PMC-15i: Invalid G-code detected - {code: G73}"},
        {"V3", "FANUC", "32i", "G05.1 Q1", true},
        {"V3", "FANUC", "31i-A", "G189", false, "FANUC 31i-A: Invalid G-code detected - {code: G189}"},
        {"V3", "FANUC", "0i-F", "g01 x10", true},
        {"V3", "FANUC", "0i-F", "(SETUP)", true},
        {"V3", "FANUC", "0i-F", "#100=1", false},
        {"V3", "FANUC", "0i-F", "G01 (X10", false},
        {"V3", "FANUC", "0i-F", "G01 X10)(", false},
        {"V3", "FANUC", "0i-F", "([)]", true},
        {"V3", "FANUC", "0i-F", "   ", true},
        {"V3", "FANUC", "0i-F", "G65 P1001 A10.0 B20.0", true},
        {"V4", "FANUC", "31i-B", "G01 X10 Y20", true},
        {"V4", "FANUC", "31i-B", "G999 X10", false, "FANUC 31i-B: Invalid G-code detected - {code: G999}"},
        {"V4", "FANUC", "31i-B", "G432 M325", true},
        {"V4", "FANUC", "31i-B", "G01 M17", false, "FANUC 31i-B: Invalid M-code detected - {code: M17}"},
        {"V5", "FANUC", "31i-MB", "G999 X10", true},
        {"V5", "FANUC", "31i-MB", "G01;", false},
        {"V6", "Haas", "ST Series", "G01 X10 Z-5 F0.2", true},
        {"V6", "Haas", "ST Series", "T0101", false},
        {"V10", "Mazak", "Fusion 640", "G81 X10 Y20 Z-5 R2 F200", true},
        {"V10", "Mazak", "M-Plus", "(COMMENT)", false},
        {"V11", "Mazak", "Matrix", "CALL O1001 A10.0", true},
        {"V11", "Mazak", "Matrix", "   ", false},
        {"V11", "Mitsubishi", "M80", "G01;", false},
        {"V12", "Mitsubishi", "E70", "G84 Z-5", false,
         "Mitsubishi E70: Invalid G-code detected - {code: G84}"},
        {"V12", "Mitsubishi", "E70", "G71 U1 R0.5 M999", true},
        {"V13", "Mitsubishi", "E80", "G120 M150", true},
        {"V13", "Mitsubishi", "E80", "G5", false, "Mitsubishi E80: Invalid G-code detected - {code: G5}"},
        {"V13", "OKUMA", "OSP-P300M", "M31", false, "OKUMA OSP-P300M: Invalid M-code detected - {code: M31}"},
        // An OSP mill assigns with "=", the values a CALL passes among them; other wide-list models do not.
        {"V13", "OKUMA", "OSP-P300M", "CALL OS1001 PX=70.0 PZ=-3.0 (O1001 NAMED OS1001)", true},
        {"V13", "OKUMA", "OSP-P500 5AX", "G1 X=PX Z=[PZ-1] F200", true},
        {"V13", "OKUMA", "OSP-P500 5AX", "VC1=2 M31", false,
         "OKUMA OSP-P500 5AX: Invalid M-code detected - {code: M31}"},
        {"V13", "Mitsubishi", "E80", "CALL O1001 PX=70.0", false},
        {"V14", "OKUMA", "MULTUS", "G12.1", true},
        {"V14", "OKUMA", "MULTUS", "G125", false, "OKUMA MULTUS: Invalid G-code detected - {code: G125}"},
        {"V14", "Mitsubishi", "M800W 5AX", "G43.4 H1 M999", true},
        {"V15", "OKUMA", "OSP-E100L", "G73", false},
        {"V15", "OKUMA", "OSP-E100L", "G84 X10 Z-5", true},
        {"V15", "OKUMA", "OSP-P300L", "G115", true},
        {"V15", "OKUMA", "OSP-P300L", "G116", false},
        {"V15", "OKUMA", "OSP-U100L", "G116", false},
        {"V15", "OKUMA", "GENOS", "G143 M999", true},
    };
    for (const LineCase& c : cases)
        check(c);
}

TEST(LineValidation, HeidenhainRules)
{
    // The prefix has 3 characters, so 3 + 510 = 513 is one more than V8 accepts; the row with 509
    // makes 512 and passes.
    const std::string numbered513 = "12 " + std::string(510, 'X');
    // The refusal quotes the whole command, so the text is built from the same string. It must
    // outlive the table, whose row keeps only the c_str() pointer.
    const std::string tnc7Log
        = "HEIDENHAIN TNC7: Command too long for TNC7 - {command: " + numbered513 + ", length: 513}";
    const LineCase cases[] = {
        {"V7", "HEIDENHAIN", "TNC 426", "L X+10 Y+5", true},
        {"V7", "HEIDENHAIN", "TNC 426", "CYCL DEF 200 DRILLING", false},
        {"V7", "HEIDENHAIN", "TNC 426", "12 CYCL DEF 200 DRILLING", true},
        {"V7", "HEIDENHAIN", "iTNC 530", "TOOL CALL 5 Z S3000", true},
        {"V7", "HEIDENHAIN", "iTNC 530", "M130", false},
        {"V7", "HEIDENHAIN", "TNC 320", "; comment", true},
        {"V8", "HEIDENHAIN", "TNC7", "L X+10 Y+5", true},
        {"V8", "HEIDENHAIN", "TNC7", "CYCL DEF 200 DRILLING", false},
        {"V8", "HEIDENHAIN", "TNC7", "12 CYCL DEF 200 DRILLING", true},
        {"V8", "HEIDENHAIN", "TNC7", "12 " + std::string(509, 'X'), true},
        {"V8", "HEIDENHAIN", "TNC7", numbered513, false, tnc7Log.c_str()},
        {"V9", "HEIDENHAIN", "TNC7 go", "CYCL DEF 200 DRILLING", true},
        {"V9", "HEIDENHAIN", "TNC 640", "CALL LBL 1", true},
        {"V9", "HEIDENHAIN", "TNC 640", "Q200=2", false},
    };
    for (const LineCase& c : cases)
        check(c);
}

TEST(LineValidation, SinumerikRules)
{
    // Neighbouring codes fix the upper ends: G50 and G51 in V17, M50 and M51 in V18, M99 and M100
    // in V19. V20 accepts M100, so that limit is not shared. For length, "G1 X" has 4 characters:
    // 4 + 1020 = 1024 passes and 1025 is refused, here without a log line.
    const LineCase cases[] = {
        {"V16", "SIEMENS", "808D ADVANCED", "G90 G54 X0", true},
        {"V16", "SIEMENS", "808D ADVANCED", "G111", false,
         "SIEMENS 808D ADVANCED: G-code not supported by 808D ADVANCED - {code: G111}"},
        {"V17", "SIEMENS", "808D", "G50", true},
        {"V17", "SIEMENS", "808D", "G51", false,
         "SIEMENS 808D: G-code not supported by basic 808D - {code: G51}"},
        {"V18", "SIEMENS", "810D", "G81", false,
         "SIEMENS 810D: G-code not supported by legacy 810D - {code: G81}"},
        {"V18", "SIEMENS", "810D", "G80 M50", true},
        {"V18", "SIEMENS", "810D", "M51", false,
         "SIEMENS 810D: M-code not supported by legacy 810D - {code: M51}"},
        {"V19", "SIEMENS", "828D", "G99 M99", true},
        {"V19", "SIEMENS", "828D", "G100", false,
         "SIEMENS 828D: G-code not supported by 828D - {code: G100}"},
        {"V19", "SIEMENS", "828D", "M100", false,
         "SIEMENS 828D: M-code not supported by 828D - {code: M100}"},
        {"V20", "SIEMENS", "828D Mill", "G100", false,
         "SIEMENS 828D Mill: G-code not supported by 828D Mill - {code: G100}"},
        {"V20", "SIEMENS", "828D Mill", "M100", true},
        {"V21", "SIEMENS", "840D", "G153", true},
        {"V21", "SIEMENS", "840D", "G500", false,
         "SIEMENS 840D: G-code not supported by legacy 840D - {code: G500}"},
        {"V22", "SIEMENS", "840D sl", "G500", true},
        {"V22", "SIEMENS", "840D sl", "G1000", false},
        {"V22", "SIEMENS", "SINUMERIK ONE", "G153", false,
         "SIEMENS SINUMERIK ONE: Invalid G-code detected - {code: G153}"},
        {"V22", "SIEMENS", "SINUMERIK ONE", "G64 M88", true},
        {"V22", "SIEMENS", "840D sl 5AX", "M120", false,
         "SIEMENS 840D sl 5AX: Invalid M-code detected - {code: M120}"},
        {"V22", "SIEMENS", "840D sl", "CYCLE81(RTP=2, RFP=0, SDIS=2, DP=-5) ; drill", true},
        {"V22", "SIEMENS", "840D sl", "G1 X10 #1", false},
        {"V22", "SIEMENS", "840D sl", "G1 X" + std::string(1020, '1'), true},
        {"V22", "SIEMENS", "840D sl", "G1 X" + std::string(1021, '1'), false},
        {"V19", "SIEMENS", "828D", "G1 X" + std::string(1021, '1'), false},
    };
    for (const LineCase& c : cases)
        check(c);
}

TEST(LineValidation, AnEmptyLineIsRefusedByEveryModel)
{
    std::size_t count = 0;
    const auto* models = dorvilex::controllers::controllerModels(count);
    // ASSERT ends the test before the loop when the count is off. A model added to or removed from
    // the list fails here until the number changes with it.
    ASSERT_EQ(count, 84u);
    dorvilex::core::ScopedLogSink sink(dorvilex::core::discardLog);
    // Length zero is a case apart from blanks: V3 accepts a line of three blanks but must still
    // refuse this one.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_FALSE(ControlCodes(models[i].brand, models[i].model).validateLine("")) << models[i].model;
}

}  // namespace
