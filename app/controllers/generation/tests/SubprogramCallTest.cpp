#include "app/controllers/generation/tests/GenerationRows.h"

#include <gtest/gtest.h>

using dorvilex::controllers::ControlCodes;
using Json = nlohmann::ordered_json;

namespace {

struct CallCase : dorvilex::controllers::test::ModelRow {
    const char* program;
    const char* arguments;  // JSON
    const char* expected;
};

TEST(SubprogramCall, EveryVariantWithAndWithoutArguments)
{
    const char* ab = R"({"A": 10.0, "B": 20.0})";
    const CallCase cases[] = {
        // Klartext calls a label by its number, a named one in quotes.
        {"S1", "DMG MORI", "CELOS", "O1001", "{}", "CALL LBL 1001"},
        {"S1", "DMG MORI", "CELOS", "O1001", ab, "CALL LBL 1001"},
        {"S1", "DMG MORI", "CELOS", "DRILL", "{}", "CALL LBL \"DRILL\""},
        // A program number alone opens a program: the call is M98, on the
        // SINUMERIK-based models the L name.
        {"S2", "VEXMOR", "KWL 2AX", "O1001", ab, "M98 P1001"},
        {"S2", "DMG MORI", "MAPPS", "O1001", "{}", "M98 P1001"},
        {"S2", "DMG MORI", "SIEMENS 840D", "O1001", "{}", "L1001"},
        {"S2", "DMG MORI", "CELOS X", "POCKET_A", "{}", "POCKET_A"},
        {"S3", "FANUC", "0i-D", "O1001", "{}", "M98 P1001"},
        {"S3", "FANUC", "0i-D", "O1001", ab, "G65 P1001 A10.0 B20.0"},
        {"S3", "FANUC", "16i", "O1001", R"({"a": 1})", "G65 P1001 A1"},
        {"S4", "FANUC", "31i-B", "O1001", "{}", "M98 P1001"},
        {"S4", "FANUC", "31i-B", "O1001", ab, "G65 P1001 A10.0 B20.0"},
        {"S4", "FANUC", "31i-B", "O1001", R"({"#1": 5.0, "Q": 2.0})", "G65 P1001 #15.0 A2.0"},
        {"S4", "FANUC", "31i-B", "O1001", R"({"X": 1.0, "p2": 3.0, "Z": 2.0})", "G65 P1001 A1.0 P23.0 B2.0"},
        {"S5", "HEIDENHAIN", "TNC7", "O1001", "{}", "CALL LBL 1001"},
        {"S5", "HEIDENHAIN", "TNC7", "O1001", ab, "CALL LBL 1001 A10 B20"},
        {"S5", "HEIDENHAIN", "TNC7", "O1001", R"({"A": 10.25})", "CALL LBL 1001 A10.25"},
        {"S5", "HEIDENHAIN", "TNC7", "O1001", R"({"A": 0.00001, "b": "x"})", "CALL LBL 1001 A0 bx"},
        {"S6", "HEIDENHAIN", "TNC7 go", "O1001", ab, "CALL LBL 1001"},
        {"S6", "HEIDENHAIN", "TNC 640", "O1001", "{}", "CALL LBL 1001"},
        {"S6", "HEIDENHAIN", "TNC 640", "CONTOUR", "{}", "CALL LBL \"CONTOUR\""},
        {"S7", "Mazak", "Matrix", "O1001", ab, "M98 P1001"},
        {"S7", "Haas", "NGC", "O1001", "{}", "M98 P1001"},
        // An OSP name has a letter after its O: a program number is called
        // by its name with an S, and the line says so.
        {"S8", "OKUMA", "OSP-P200L", "O1001", "{}", "CALL OS1001 (O1001 NAMED OS1001)"},
        // OSP passes values as variables, "name=value": a name OSP cannot
        // take (a lone address letter) is left out.
        {"S8", "OKUMA", "OSP-P300L", "O1001", ab, "CALL OS1001 (O1001 NAMED OS1001)"},
        {"S8", "OKUMA", "OSP-P200L", "OSUB1", R"({"px": 40.0, "A": 1.0, "VC3": 2, "PZ": "-5"})",
         "CALL OSUB1 PX=40.0 VC3=2 PZ=-5"},
        {"S8", "OKUMA", "OSP-P200L", "O1001", R"({"NA": 1.0, "VC0": 1.0, "P1": 1.0})",
         "CALL OS1001 (O1001 NAMED OS1001)"},
        // The OSP mills pass values as the OSP lathes do.
        {"S8", "OKUMA", "GENOS", "O1001", ab, "CALL OS1001 (O1001 NAMED OS1001)"},
        {"S8", "OKUMA", "GENOS", "OSUB1", "{}", "CALL OSUB1"},
        {"S8", "OKUMA", "GENOS", "sub1", R"({"py": 25.0, "B": 1.0})", "CALL OSUB1 PY=25.0"},
        {"S8", "OKUMA", "OSP-P300M", "O1001", R"({"PX": 70.0, "PZ": -3.0})",
         "CALL OS1001 PX=70.0 PZ=-3.0 (O1001 NAMED OS1001)"},
        {"S8", "OKUMA", "OSP-P500 5AX", "OPOCK", R"({"VC2": 1.5, "A": 2.0, "DEPTH": "-4"})",
         "CALL OPOCK VC2=1.5 DEPTH=-4"},
        {"S9", "OKUMA", "OSP-E100L", "O1001", ab, "CALL OS1001 (O1001 NAMED OS1001)"},
        {"S9", "OKUMA", "OSP-U100L", "OSUB1", R"({"PX": 40.0})", "CALL OSUB1"},
        // "O1001" is no SINUMERIK name (two letters first, or L and digits):
        // the program number is called by its L name.
        {"S10", "SIEMENS", "828D", "O1001", "{}", "L1001"},
        {"S10", "SIEMENS", "828D", "O1001", ab, "L1001(A=10.0, B=20.0)"},
        {"S10", "SIEMENS", "SINUMERIK ONE", "o1001", R"({"a": 1})", "L1001(a=1)"},
        {"S10", "SIEMENS", "828D", "sub1001", "{}", "SUB1001"},
        {"S11", "SIEMENS", "840D", "O1001", ab, "L1001"},
        {"S11", "SIEMENS", "840D", "O1001", R"({"R1": 5.0, "A": 1.0})", "L1001(R1=5.0)"},
        {"S11", "SIEMENS", "810D", "o1001", R"({"r2": 1})", "L1001(r2=1)"},
        {"S12", "SIEMENS", "840D sl", "o1001", "{}", "L1001"},
        {"S12", "SIEMENS", "840D sl", "Sub1001", R"({"R1": 5.0, "A": 1.0})", "Sub1001(R1=5.0)"},
        {"S13", "SIEMENS", "808D", "o1001", ab, "L1001"},
    };
    for (const CallCase& c : cases)
        EXPECT_EQ(c.codes().generateSubprogramCall(c.program, Json::parse(c.arguments)), c.expected)
            << c << " " << c.arguments;
}

TEST(SubprogramCall, NoArgumentMapIsTheEmptyMap)
{
    EXPECT_EQ(ControlCodes("FANUC", "0i-F").generateSubprogramCall("O1001"), "M98 P1001");
    EXPECT_EQ(ControlCodes("SIEMENS", "828D Mill").generateSubprogramCall("O1001", nullptr), "L1001");
}

}  // namespace
