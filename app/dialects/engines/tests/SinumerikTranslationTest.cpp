#include "app/dialects/engines/SinumerikTranslation.h"

#include "app/dialects/engines/tests/TranslationCases.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::dialects;
using namespace dorvilex::dialects::testing;

namespace {

struct Translator {
    VariableMap parameters;
    SinumerikModalState modal;
    double spindleSpeed = 600;

    core::Result<IsoLines, FormatError> operator()(std::string_view line)
    {
        const SinumerikBlock block = SinumerikTokenizer().tokenize(line);
        applyDiameterKeywords(block, modal);
        return translateSinumerikBlock(block, modal, DialectVariables(parameters), spindleSpeed);
    }
};

}  // namespace

TEST(SinumerikTranslation, BlocksBecomeTheirIsoLines)
{
    const TranslationCase cases[] = {
        {"G1 X40 Z-20 F0.2", "G01 X40.0 Z-20.0 F0.2"},
        {"G0 X=IC(2) Z=AC(5)", "G00 U2.0 Z5.0"},
        {"G1 Z-30 RND=2", "G01 Z-30.0 ,R2.0"},
        {"G1 X50 CHF=2.8284", "G01 X50.0 ,C2.0"},
        {"G1 X50 CHR=1 RND=0.5", "G01 X50.0 ,C1.0 ,R0.5"},
        {"G2 X40 Z-30 CR=5", "G02 X40.0 Z-30.0 R5.0"},
        {"M3 S1000", "S1000.0 M03"},
        {"M2", "M30"},
        {"RET", "M30"},
        {"G96 S180 LIMS=2500", "G50 S2500.0 | G96 S180.0"},
        {"G4 F1.5", "G04 P1500"},
        {"G4 S10", "G04 P1000"},
        // A G33 pass is FANUC's G32 from where the tool stands, K the lead
        // along Z, a taper with X.
        {"G33 Z-30 K1.5", "G32 Z-30.0 F1.5"},
        {"G33 X24 Z-30 K1.5", "G32 X24.0 Z-30.0 F1.5"},
        {"G33 Z=IC(-25) X=IC(3) K2", "G32 U3.0 W-25.0 F2.0"},
        {"G75 X0 Z0 M5", "G28 U0 W0 M05"},
        {"G74", "G28 U0 W0"},
        {"G500", "G54"},
        {"G64", ""},
        {"G70 G71 G94 G95", "G20 G21 G98 G99"},
        {"T3 D1", "T3"},
        {"TRANS Z10", "Z10.0"},
        {"PROC MAIN", ""},
        {"DEF REAL A", ""},
        {"G1 X10 K2", "G01 X10.0 K2.0"},
        {"C=AC(90)", "C90.0"},
    };
    expectIsoLines<Translator>(cases);
}

TEST(SinumerikTranslation, ModesAndParametersCarryFromLineToLine)
{
    Translator translate;
    EXPECT_EQ(joined(*translate("G91")), "");
    EXPECT_EQ(joined(*translate("G1 X2 Z=AC(5)")), "G01 U2.0 Z5.0");
    // An incremental indexing step moves the C axis, modal or written IC().
    EXPECT_EQ(joined(*translate("C30")), "H30.0");
    EXPECT_EQ(joined(*translate("G90 C=IC(30)")), "H30.0");
    EXPECT_EQ(joined(*translate("C30")), "C30.0");

    EXPECT_EQ(joined(*translate("DIAMOF")), "");
    EXPECT_EQ(joined(*translate("G1 X20")), "G01 X40.0");
    EXPECT_EQ(joined(*translate("G1 U1")), "G01 U2.0");
    EXPECT_EQ(joined(*translate("DIAM90 G91")), "");
    EXPECT_EQ(joined(*translate("G1 X1")), "G01 U2.0");
    EXPECT_EQ(joined(*translate("G1 X=AC(20)")), "G01 X20.0");
    EXPECT_EQ(joined(*translate("DIAMON G90")), "");
    EXPECT_EQ(joined(*translate("G1 X20")), "G01 X20.0");

    translate.parameters[1] = 10;
    EXPECT_EQ(joined(*translate("G1 X=R1*2")), "G01 X20.0");
    EXPECT_EQ(joined(*translate("G1 X=R7")), "G01 X0.0");
    translate.spindleSpeed = 0;
    EXPECT_EQ(joined(*translate("G4 S10")), "G04 P0");
}

TEST(SinumerikTranslation, UnsupportedConstructsAreFormatErrors)
{
    const TranslationCase cases[] = {
        {"G33 K1.5", "G33 vuole Z e K (filetto assiale)"},
        {"G1 X10 RPL=5", "parola RPL= non supportata"},
        {"G1 X10 ANG=30", "ANG= fuori da un contorno: non supportato"},
        {"G5", "G5 non supportato sul simulatore"},
        {"G1 X=1/0", "divisione per zero"},
    };
    expectFormatErrors<Translator>(cases);
}
