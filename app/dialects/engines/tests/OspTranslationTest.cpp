#include "app/dialects/engines/OspTranslation.h"

#include "app/dialects/engines/tests/TranslationCases.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::dialects;
using namespace dorvilex::dialects::testing;

namespace {

struct Translator {
    VariableMap variables;
    OspModalState modal;

    core::Result<IsoLines, FormatError> operator()(std::string_view line)
    {
        return translateOspBlock(OspTokenizer().tokenize(line), modal,
                                 OspExpression(DialectVariables(variables)));
    }
};

}  // namespace

TEST(OspTranslation, PlainBlocksBecomeTheirIsoLines)
{
    const TranslationCase cases[] = {
        {"G1 X40 Z-20 F0.2", "G01 X40.0 Z-20.0 F0.2"},
        {"G02 X40 Z-30 L5", "G02 X40.0 Z-30.0 R5.0"},
        {"T0101", "T0101"},
        {"T1 G0 X50", "T0101 | G00 X50.0"},
        {"T12", "T1212"},
        {"T030305", "T0303"},
        {"M03 S800", "S800.0 M03"},
        {"M33", ""},
        {"G04 F1.5", "G04 P1500"},
        // A G33 pass is FANUC's G32 from where the tool stands, a taper with X.
        {"G33 Z-30 F1.5", "G32 Z-30.0 F1.5"},
        {"G33 X24 Z-30 F1.5", "G32 X24.0 Z-30.0 F1.5"},
        {"G33 F2 W-25 U3 S600", "G32 U3.0 W-25.0 F2.0"},
        {"G74 Z-25 D5 F0.1", "G83 Z-25.0 Q5000 F0.1"},
        {"G74 Z-25", "G83 Z-25.0 Q25000"},
        {"G71 X27.4 Z-30 F1.5 H0.92", "G76 P011060 Q50 R0.0 | G76 X27.4 Z-30.0 P920 Q230 F1.5"},
        {"G71 X27.4 Z-30 F1.5 H-0.92 D0.3 B29.6 U0.05 A-1",
         "G76 P011030 Q50 R0.05 | G76 X27.4 Z-30.0 P920 Q300 F1.5 R-1.0"},
        {"G71 X27.4 Z-30 F1.5 H0.92 B150", "G76 P011099 Q50 R0.0 | G76 X27.4 Z-30.0 P920 Q230 F1.5"},
        {"G50 S2000", "G50 S2000.0"},
        {"G94 G95 G96 S120", "G98 G99 G96 S120.0"},
        {"G80", ""},
        {"G01 X10 I2 K0", "G01 X10.0 I2.0 K0.0"},
        {"M24 P5", "P5.0 M24"},
    };
    expectIsoLines<Translator>(cases);
}

TEST(OspTranslation, IncrementalModeAndExpressionsCarryFromLineToLine)
{
    Translator translate;
    EXPECT_EQ(joined(*translate("G91")), "");
    EXPECT_TRUE(translate.modal.incremental);
    EXPECT_EQ(joined(*translate("G1 X2 Z-1")), "G01 U2.0 W-1.0");
    // The indexing axis goes on incrementally too, so the bolt-circle step moves it.
    EXPECT_EQ(joined(*translate("C90")), "H90.0");
    EXPECT_EQ(joined(*translate("G33 X1 Z-25 F1.5")), "G32 U1.0 W-25.0 F1.5");
    EXPECT_EQ(joined(*translate("G90 G1 X2")), "G01 X2.0");
    EXPECT_FALSE(translate.modal.incremental);

    translate.variables[1] = 20;
    EXPECT_EQ(joined(*translate("G0 X=V1*2")), "G00 X40.0");
    const auto broken = translate("G0 X=V1*");
    ASSERT_FALSE(broken.ok());
    EXPECT_FALSE(broken.error().message.empty());
}

TEST(OspTranslation, UnsupportedConstructsAreFormatErrors)
{
    const TranslationCase cases[] = {
        {"G01 X40 L5", "L fuori da un arco non supportato"},
        {"G02 X40 Z-30 I5 K0",
         "arco con I/K (centro assoluto OSP): da verificare sul manuale, usare L = raggio"},
        {"G72 X10 Z5", "G72 (ciclo OSP) non ancora supportato sul simulatore"},
        {"G86", "G86 (ciclo OSP) non ancora supportato sul simulatore"},
        {"G81", "G81 non supportato sul simulatore"},
        {"G50 X100", "G50 senza S (preset coordinate) non supportato"},
        {"X10 Y5", "parola Y non supportata"},
        {"X10 Q2", "parola Q fuori da un ciclo non supportata"},
        {"X10 P2", "parola P fuori da un ciclo non supportata"},
        {"G33 X20 F1.5", "G33 vuole Z e F (passo)"},
        {"G74 D5", "G74 vuole la Z del fondo foro"},
        {"G71 X27 F1.5 H1", "G71 (filetto) vuole X di fondo e Z di fine"},
        {"G71 X27 Z-30 H1", "G71 (filetto) vuole F = passo"},
        {"G71 X27 Z-30 F1.5", "G71 (filetto) vuole H = altezza del filetto"},
    };
    expectFormatErrors<Translator>(cases);
}

TEST(OspTranslation, HugeValuesAreWrittenNotCast)
{
    // A dwell or a peck from a runaway expression stays text, never an
    // out-of-range integer conversion.
    Translator translate;
    translate.variables[1] = 1e300;
    const auto dwell = translate("G04 F=V1");
    ASSERT_TRUE(dwell.ok()) << dwell.error().message;
    ASSERT_EQ(dwell->size(), 1u);
    EXPECT_EQ(dwell->front().rfind("G04 P1", 0), 0u) << dwell->front();
    EXPECT_GT(dwell->front().size(), 300u);
    const auto peck = translate("G74 Z=V1");
    ASSERT_TRUE(peck.ok()) << peck.error().message;
    EXPECT_NE(peck->front().find(" Q1"), std::string::npos);
}
