#include "app/dialects/engines/DinPlusTranslation.h"

#include "app/dialects/engines/tests/TranslationCases.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex;
using namespace dorvilex::dialects;
using namespace dorvilex::dialects::testing;

namespace {

struct Translator {
    DinPlusVariables variables;
    DinPlusModalState modal;
    DinPlusContourStore store;
    std::optional<DinPlusProfile> contour;

    core::Result<IsoLines, FormatError> operator()(std::string_view line)
    {
        auto t = translateDinPlusBlock(DinPlusTokenizer().tokenize(line), modal, variables, store);
        if (!t.ok())
            return core::Result<IsoLines, FormatError>::failure(t.error());
        contour = t->contour;
        return t->isoLines;
    }
    // A FINISHED PART line, stored as the engine stores it.
    void finished(std::string_view line)
    {
        const DinPlusBlock block = DinPlusTokenizer().tokenize(line);
        store[block.blockNumber.value()] = block;
    }
    std::string contourText() const
    {
        std::string out;
        for (const GCodeCommand& c : contour.value().blocks)
            out += (out.empty() ? "" : " | ") + c.raw;
        return out;
    }
};

}  // namespace

TEST(DinPlusTranslation, MachiningBlocksBecomeTheirIsoLines)
{
    const TranslationCase cases[] = {
        {"N10 G0 X100 Z5", "G00 X100.0 Z5.0"},
        {"G4 F2", "G04 P2000"},
        {"N30 G96 S180 G95", "G96 G99 S180.0"},
        {"N40 T3", "T0303"},
        {"T12 G0 X50", "T1212"},
        {"M3", "M03"},
        {"M30", "M30"},
        {"G14", "G00 X100.0 Z50.0"},
        {"G26 S2500", "G50 S2500.0"},
        {"G20 X10", ""},
        {"N60 G71 Z-30", "G81 Z-30.0 R2.0 F0.12 | G80"},
        {"N61 G74 Z-30 P3 F0.1", "G83 Z-30.0 Q3000 F0.1 | G80"},
        {"G74 Z-30", "G83 Z-30.0 Q5000 F0.12 | G80"},
        {"N70 G31 X18.2 Z-20 F1.5", "G76 P011060 Q65 R0.05 | G76 X18.2 Z-20.0 P974 Q325 F1.5"},
        {"M24 P2", "P2.0 M24"},
        {"N80 G2 X40 Z-30 R10 F0.1", "G02 X40.0 Z-30.0 R10.0 F0.1"},
        {"G3 X40 Z-30 I10 K0", "G03 X40.0 Z-30.0 I10.0 K0.0"},
    };
    expectIsoLines<Translator>(cases);
}

TEST(DinPlusTranslation, TheLastFeedAndTheVariablesCarryOver)
{
    Translator translate;
    EXPECT_EQ(joined(*translate("N20 G1 Z-20 F0.2")), "G01 Z-20.0 F0.2");
    EXPECT_EQ(translate.modal.lastFeed, 0.2);
    EXPECT_EQ(joined(*translate("G4 F3")), "G04 P3000");
    EXPECT_EQ(translate.modal.lastFeed, 0.2) << "a dwell's F is no feed";
    EXPECT_EQ(joined(*translate("G71 Z-30")), "G81 Z-30.0 R2.0 F0.2 | G80");

    translate.variables["_D"] = 40;
    EXPECT_EQ(joined(*translate("N50 G1 X[#_D/2]")), "G01 X20.0");
}

TEST(DinPlusTranslation, ValuesAndConditions)
{
    const DinPlusVariables vars{{"_D", 40}, {"_I", 2}};
    struct Case {
        const char* text;
        double value;
    };
    const Case values[] = {
        {"", 0},       {"5", 5},        {"-5", -5},         {"2+3*4", 14},
        {"10-4-3", 3}, {"[#_D/2]", 20}, {"(1+1)*(2+2)", 8}, {"#_D - -2", 42},
        {"2*-3", -6},  {"8/4/2", 1},    {"[(#_I+1)]*2", 6}, {" 1.5 ", 1.5},
    };
    for (const Case& c : values) {
        const auto v = evaluateDinPlus(c.text, vars);
        ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
    // Plain numbers read alike on the quick path and inside brackets.
    for (const char* number : {"5", "-5", "+5", "12.5", ".5", "-.5", "7.", "0.1", "123456789.123456789"}) {
        const auto plain = evaluateDinPlus(number, vars);
        const auto bracketed = evaluateDinPlus(std::string("(") + number + ")", vars);
        ASSERT_TRUE(plain.ok() && bracketed.ok()) << number;
        EXPECT_EQ(*plain, *bracketed) << number;
    }
    for (const char* bad : {"5..", ".", "+-5", "1e5x"})
        EXPECT_FALSE(evaluateDinPlus(bad, vars).ok()) << bad;
    EXPECT_EQ(evaluateDinPlus("1/0", vars).error().message, "divisione per zero");
    EXPECT_EQ(evaluateDinPlus("#_Q+1", vars).error().message, "variabile #_Q usata prima di essere scritta");
    EXPECT_EQ(evaluateDinPlus("-#_D", vars).error().message, "valore \"-#_D\" non capito");
    EXPECT_EQ(evaluateDinPlus(std::string(5000, '(') + "1" + std::string(5000, ')'), vars).ok(), false);

    EXPECT_TRUE(*testDinPlusCondition("#_I < 3", vars));
    EXPECT_FALSE(*testDinPlusCondition("#_I >= 3", vars));
    EXPECT_TRUE(*testDinPlusCondition("#_I == 2.0000000001", vars));
    EXPECT_TRUE(*testDinPlusCondition("#_I <> 3", vars));
    EXPECT_TRUE(*testDinPlusCondition("#_D = 40", vars));
    EXPECT_EQ(testDinPlusCondition("#_I", vars).error().message, "condizione \"#_I\" non capita");
}

TEST(DinPlusTranslation, ContourCyclesRunAgainstTheFinishedPart)
{
    Translator translate;
    EXPECT_EQ(translate("G810 NS1 NE3 P2").error().message, "nessun profilo: manca la sezione FINISHED PART");
    for (const char* line : {"N1 G0 X20 Z0", "N2 G1 Z-20", "N3 G1 X40"})
        translate.finished(line);
    EXPECT_EQ(joined(*translate("G810 NS1 NE3 P2 I0.2 K0.1 F0.3")),
              "G71 U2.0 R1.0 | G71 P1 Q3 U0.2 W0.1 F0.3");
    EXPECT_EQ(translate.contourText(), "G00 X20.0 | G01 Z0.0 | G01 Z-20.0 | G01 X40.0");
    EXPECT_EQ(translate.contour->first, 1);
    EXPECT_EQ(translate.contour->last, 3);
    EXPECT_EQ(joined(*translate("G820 NS1 NE3 P1.5")), "G72 W1.5 R1.0 | G72 P1 Q3 U0.0 W0.0 F0.25");
    EXPECT_EQ(joined(*translate("G890 NS1 NE3")), "G70 P1 Q3 F0.12");
    translate.modal.lastFeed = 0.18;
    EXPECT_EQ(joined(*translate("G890 NS1 NE3")), "G70 P1 Q3 F0.18");

    EXPECT_EQ(translate("G810 NS1 NE3").error().message, "G810/G820 vuole P = profondità di passata");
    EXPECT_EQ(translate("G810 NS1 NE3 P0").error().message, "G810/G820: P deve essere maggiore di zero");
    EXPECT_EQ(translate("G810 NE3 P2").error().message,
              "il ciclo vuole NS e NE = primo e ultimo blocco del profilo");
    EXPECT_EQ(translate("G810 NS7 NE9 P2").error().message, "profilo N7…N9: nessun blocco in FINISHED PART");
    // A block number from a runaway value is bounded, never cast out of range.
    translate.variables["_N"] = 1e300;
    EXPECT_EQ(translate("G810 NS[#_N] NE3 P2").error().message,
              "profilo N2147483647…N3: nessun blocco in FINISHED PART");
    translate.finished("N4 G33 X10");
    EXPECT_EQ(translate("G890 NS1 NE4").error().message, "profilo N4: G33 non è un movimento");
}

TEST(DinPlusTranslation, ContourPointsTaperLinesAndLongArcsKeepTheirShape)
{
    Translator translate;
    // A modal line without a G word is a contour point like any other.
    for (const char* line : {"N1 G0 X20 Z0", "N2 G1 Z-20", "N3 X40"})
        translate.finished(line);
    ASSERT_TRUE(translate("G890 NS1 NE3").ok());
    EXPECT_EQ(translate.contourText(), "G00 X20.0 | G01 Z0.0 | G01 Z-20.0 | G01 X40.0");

    // Only the first line is split into the approach; a later taper stays one feed move.
    Translator taper;
    for (const char* line : {"N1 G0 X20", "N2 G1 X30 Z-10", "N3 G1 Z-20"})
        taper.finished(line);
    ASSERT_TRUE(taper("G890 NS1 NE3").ok());
    EXPECT_EQ(taper.contourText(), "G00 X20.0 | G01 X30.0 Z-10.0 | G01 Z-20.0");

    // I and K from the start: a quarter turn keeps R, three quarters write it negative.
    Translator arcs;
    for (const char* line : {"N1 G1 X20 Z-20", "N2 G2 X40 Z-30 I10 K0"})
        arcs.finished(line);
    ASSERT_TRUE(arcs("G890 NS1 NE2").ok());
    EXPECT_EQ(arcs.contourText(), "G00 X20.0 | G01 Z-20.0 | G02 X40.0 Z-30.0 R10.0");
    arcs.finished("N2 G3 X40 Z-30 I10 K0");
    ASSERT_TRUE(arcs("G890 NS1 NE2").ok());
    EXPECT_EQ(arcs.contourText(), "G00 X20.0 | G01 Z-20.0 | G03 X40.0 Z-30.0 R-10.0");
    // The ISO convention: from X30 Z0, G3 to X40 Z-5 round the centre X30 Z-5 is the short convex corner.
    arcs.finished("N1 G1 X30 Z0");
    arcs.finished("N2 G3 X40 Z-5 I0 K-5");
    ASSERT_TRUE(arcs("G890 NS1 NE2").ok());
    EXPECT_EQ(arcs.contourText(), "G00 X30.0 | G01 Z0.0 | G03 X40.0 Z-5.0 R5.0");
}

TEST(DinPlusTranslation, ArcsWrittenWithTheirRadiusStayArcs)
{
    Translator arcs;
    for (const char* line : {"N1 G1 X20 Z-20", "N2 G2 X40 Z-30 R10", "N3 G1 Z-40"})
        arcs.finished(line);
    ASSERT_TRUE(arcs("G890 NS1 NE3").ok());
    EXPECT_EQ(arcs.contourText(), "G00 X20.0 | G01 Z-20.0 | G02 X40.0 Z-30.0 R10.0 | G01 Z-40.0");
    // A modal arc line keeps its radius too.
    arcs.finished("N3 Z-40 R5");
    ASSERT_TRUE(arcs("G890 NS1 NE3").ok());
    EXPECT_EQ(arcs.contourText(), "G00 X20.0 | G01 Z-20.0 | G02 X40.0 Z-30.0 R10.0 | G02 Z-40.0 R5.0");
    // An arc with neither radius nor centre is refused, not cut straight.
    arcs.finished("N2 G2 X40 Z-30");
    EXPECT_EQ(arcs("G890 NS1 NE3").error().message, "profilo N2: G2/G3 senza R né I/K: arco non definito");
    Translator machining;
    EXPECT_EQ(machining("N10 G3 X40 Z-30").error().message, "G2/G3 senza R né I/K: arco non definito");
    EXPECT_EQ(machining("N10 G1 X40 R2").error().message, "parola R non supportata");
}

TEST(DinPlusTranslation, UnsupportedConstructsAreFormatErrors)
{
    const TranslationCase cases[] = {
        {"N80 G1 X10 H2", "parola H non supportata"},
        {"N90 G49", "G49 (spostamento origine) non supportato sul simulatore"},
        {"G830", "G830 (sgrossatura parallela al profilo) non ancora supportata"},
        {"G869", "G869 (gola a contorno) non ancora supportato sul simulatore"},
        {"G5", "G5 non supportato sul simulatore"},
        {"G1 X10 P2", "parola P fuori da M23/M24 non supportata"},
        {"G71 F0.1", "il ciclo di foratura vuole Z"},
        {"G31 X18 Z-20", "G31 vuole X (fondo), Z (fine) e F (passo)"},
    };
    expectFormatErrors<Translator>(cases);
}
