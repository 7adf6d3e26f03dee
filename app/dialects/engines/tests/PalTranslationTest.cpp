#include "app/dialects/engines/PalTranslation.h"

#include "app/dialects/engines/tests/TranslationCases.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::dialects;
using namespace dorvilex::dialects::testing;

namespace {

struct Translator {
    PalModalState modal;
    double feedInForce = 0.25;

    core::Result<IsoLines, FormatError> operator()(std::string_view line)
    {
        return translatePalBlock(PalTokenizer().tokenize(line), modal, feedInForce);
    }
};

}  // namespace

TEST(PalTranslation, BlocksAndCyclesBecomeTheirIsoLines)
{
    const TranslationCase cases[] = {
        {"N10 G0 XA40 ZA2", "G00 X40.0 Z2.0"},
        {"G1 XI-2 F0.2", "G01 U-2.0 F0.2"},
        {"G1 X30 Z-20 RN2", "G01 X30.0 Z-20.0 ,R2.0"},
        {"G1 X30 RN-1", "G01 X30.0 ,C1.0"},
        {"G4 F1.5", "G04 P1500"},
        {"G4 H2", "G04 P2000"},
        {"G1 X10 H2", "G01 X10.0"},
        {"T3 M3 S800", "T0303 | S800.0 M03"},
        {"T12", "T1212"},
        {"G92 S3000", "G50 S3000.0"},
        {"G14", "G00 X100.0 Z50.0"},
        {"G53 G96 S200", "G54 G96 S200.0"},
        {"G94 G95 G97", "G98 G99 G97"},
        {"G2 X20 Z-10 R5", "G02 X20.0 Z-10.0 R5.0"},
        {"G1 XA20 CI30", "G01 X20.0 H30.0"},
        {"G80", ""},
        {"G31 XA18.2 ZA-20 F1.5", "G76 P010060 Q50 R0.02 | G76 X16.361 Z-20.0 P920 Q230 F1.5"},
        {"G31 X20 Z-20 F2 D1 Q4", "G76 P010060 Q50 R0.02 | G76 X18.0 Z-20.0 P1000 Q400 F2.0"},
        {"G84 ZA-30 D5 F0.1", "G83 Z-30.0 Q5000 F0.1"},
        {"G84 Z-30 U0.5", "G83 Z-30.0 P500 F0.25"},
        {"G86 XA30 ZA-15 ET2 EB3", "G75 R0.5 | G00 X32.0 Z-18.0 | G75 X26.0 P2000 F0.08"},
        {"G86 XA30 ZA-15 ET2 EO1 D0.5 F0.05", "G75 R0.5 | G00 X32.0 Z-16.0 | G75 X26.0 P500 F0.05"},
    };
    expectIsoLines<Translator>(cases);
}

TEST(PalTranslation, IncrementalModeStaysUntilG90)
{
    Translator translate;
    EXPECT_EQ(joined(*translate("G91")), "");
    EXPECT_EQ(joined(*translate("G1 X-2 Z-5")), "G01 U-2.0 W-5.0");
    // The indexing axis too: G91 C30 steps the bolt circle on.
    EXPECT_EQ(joined(*translate("C30")), "H30.0");
    EXPECT_EQ(joined(*translate("G1 XA10")), "G01 X10.0");
    EXPECT_EQ(joined(*translate("G90")), "G90");
    EXPECT_EQ(joined(*translate("G1 X-2 Z-5")), "G01 X-2.0 Z-5.0");
}

TEST(PalTranslation, UntranslatedConstructsAreFormatErrors)
{
    const TranslationCase cases[] = {
        {"G2 X20 Z-10 I5 K0", "arco con I (centro PAL): da verificare sul manuale, usare R = raggio"},
        {"G17", "G17 (scelta del piano) non ancora tradotto"},
        {"G83", "G83 non previsto dalla tabella PAL del tornio"},
        {"G22", "G22 (sottoprogramma) non ancora tradotto"},
        {"G29", "G29 (salto condizionato) non ancora tradotto"},
        {"G30", "G30 (ripresa sul contromandrino) non ancora tradotto"},
        {"G87", "G87 (scarico/gole a contorno) non ancora tradotto"},
        {"G92", "G92 (limite di giri) vuole S"},
        {"G31 XA18 ZA-20", "G31 vuole F = passo del filetto"},
        {"G31 XA18 F1.5", "G31 vuole XA e ZA = fine del filetto"},
        {"G84 D5", "G84 vuole ZA = fondo del foro"},
        {"G86 XA30 ZA-15", "G86 vuole XA, ZA e ET = profondità"},
        {"G86 XA30 ZA-15 ET2 LE2", "G86 LE2 (gola interna) non ancora tradotto"},
        {"G1 X10 Y5", "parola \"Y\" non tradotta"},
    };
    expectFormatErrors<Translator>(cases);
}
