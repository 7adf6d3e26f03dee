/*
 * Pins down how the service's JSON is read into a StepAnalysis and how numbers are shown. The
 * tests feed literal answers to the fromJson functions, with no network or file involved, and many
 * inputs are deliberately odd: numbers as strings, wrong types in lists, missing parts. Together
 * they fix which source wins when two give the same figure and what a malformed value falls back
 * to.
 */
#include "app/cad/step/StepAnalysis.h"

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

using Json = nlohmann::ordered_json;

// value_or() lets a test go on with an empty analysis after a failed read, so the failure is
// reported with its input instead of dereferencing an empty optional.
StepAnalysis parsed(const char* text)
{
    const auto a = StepAnalysis::fromJson(Json::parse(text));
    EXPECT_TRUE(a.has_value()) << text;
    return a.value_or(StepAnalysis{});
}

TEST(StepAnalysisModel, OutcomeComesFromEsitoElseFromTheVerdictsFlags)
{
    // The match on "esito" is exact: "Tornito" is not recognised, so the flags decide and
    // importabile gives tornitoConRiserva. Among the flags assieme beats tornito, and tornito
    // false differs from an absent one, which is sconosciuto.
    const std::pair<const char*, StepOutcome> cases[] = {
        {R"({"verdetto":{"esito":"tornitoConRiserva"}})", StepOutcome::tornitoConRiserva},
        {R"({"verdetto":{"esito":"troppoGrande"}})", StepOutcome::troppoGrande},
        {R"({"verdetto":{"esito":"Tornito","importabile":true}})", StepOutcome::tornitoConRiserva},
        {R"({"verdetto":{"assieme":true,"tornito":true}})", StepOutcome::assieme},
        {R"({"verdetto":{"tornito":true}})", StepOutcome::tornito},
        {R"({"verdetto":{"tornito":false}})", StepOutcome::nonTornito},
        {R"({"verdetto":{}})", StepOutcome::sconosciuto},
    };
    for (const auto& [text, outcome] : cases)
        EXPECT_EQ(parsed(text).outcome, outcome) << text;
    // A verdict that is no object, or none at all, makes the whole answer unreadable, even though
    // "corpi" is present.
    EXPECT_FALSE(StepAnalysis::fromJson(Json::parse(R"({"verdetto":[1]})")));
    EXPECT_FALSE(StepAnalysis::fromJson(Json::parse(R"({"corpi":[]})")));
}

TEST(StepAnalysisModel, PlainTextReasonsAreReadByTheirPhraseAndPattern)
{
    // One row per rule: the entry, the verdict's metrics, and the kind and parameters expected.
    // Metrics win over figures in the text, so tettoFacce 4000 replaces the 5000 of the phrase;
    // but with a known code the entry's own parameters stand, so "a" stays 1 and not the 9 of the
    // metrics.
    struct Case {
        Json entry;
        Json metrics;
        StepReasonKind kind;
        std::map<QString, double> params;
    } cases[] = {
        {"Il file contiene 3 corpi separati", Json::object(), StepReasonKind::assembly, {{"corpi", 3}}},
        {"Materiale oltre il profilo: 0.25 mm",
         Json::object(),
         StepReasonKind::beyondProfile,
         {{"mm", 0.25}}},
        {"Nessuna faccia utile", Json::object(), StepReasonKind::other, {}},
        // The metrics win over the text.
        {"12 facce, oltre il tetto di 5000",
         {{"tettoFacce", 4000}},
         StepReasonKind::tooManyFaces,
         {{"facce", 12}, {"tetto", 4000}}},
        {"Di rivoluzione solo il 42.5% dell'area: 7 su 20 non lo sono (13 facce)",
         Json::object(),
         StepReasonKind::lowRevolution,
         {{"perc", 42.5}, {"facce", 20}, {"facceNon", 13}}},
        // The patterns read the text as received: "Solo" is not "solo".
        {"Solo il 42.5% è di rivoluzione",
         Json::object(),
         StepReasonKind::lowRevolution,
         {{"perc", 0}, {"facce", 0}, {"facceNon", 0}}},
        // An object whose code names a kind keeps its own parameters.
        {{{"codice", "noAxis"}, {"testo", "x"}, {"parametri", {{"a", 1}, {"b", "2.5"}, {"c", "no"}}}},
         {{"a", 9}},
         StepReasonKind::noAxis,
         {{"a", 1}, {"b", 2.5}}},
        // One whose code names none is read from its text, parameters from the metrics.
        {{{"codice", "x1"}, {"testo", "Lascerebbe il 12.5% del volume"}, {"parametri", {{"perc", 99}}}},
         Json::object(),
         StepReasonKind::volumeLeft,
         {{"perc", 12.5}}},
        {{{"codice", "x1"}, {"testo", "Lascerebbe il 12.5% del volume"}},
         {{"asportatoDaiRadialiPerc", 40}},
         StepReasonKind::volumeLeft,
         {{"perc", 40}}},
    };
    for (const Case& c : cases) {
        const StepReason r = StepReason::fromJson(c.entry, c.metrics);
        EXPECT_EQ(r.kind, c.kind) << c.entry.dump();
        // The maps are compared whole, so an extra parameter fails as well: "b" is read from the
        // string "2.5", while "c", whose text is no number, must be absent.
        EXPECT_EQ(r.params, c.params) << c.entry.dump();
    }
    EXPECT_EQ(StepReason::fromJson("Nessuna faccia utile", Json::object()).text,
              QStringLiteral("Nessuna faccia utile"));
}

TEST(StepAnalysisModel, BodiesSkipWhatIsNoBodyAndKeepTheirPositionAsIndex)
{
    // The plain string takes position 1 although it is skipped, so the body after it has index 2;
    // the empty object is dropped as well. In the box "30.5" is read as a number and "x" becomes
    // 0, which keeps the later sizes in their places.
    const StepAnalysis a = parsed(R"({"verdetto":{"esito":"assieme"},
        "corpi":["testo",{"nome":"Albero","riquadroGlobale":[30,"30.5","x",120]},{}]})");
    ASSERT_EQ(a.bodies.size(), 1u);
    EXPECT_EQ(a.bodies[0].index, 2);
    EXPECT_EQ(a.bodies[0].name, QStringLiteral("Albero"));
    EXPECT_EQ(a.bodies[0].boundingBox, (std::vector<double>{30, 30.5, 0, 120}));
    // Without "corpiTotali" the total is the number of bodies kept, here 1 of 3 entries.
    EXPECT_EQ(a.totalBodies, 1);
    const StepAnalysis two
        = parsed(R"({"verdetto":{},"corpi":[{"volumeMm3":"12"},{"nome":"B","indice":7}]})");
    // An explicit "indice" replaces the position, so the second body is 7 and not 2, and a body
    // needs no name to be kept.
    EXPECT_EQ(two.totalBodies, 2);
    EXPECT_EQ(two.bodies[0].volumeMm3, 12.0);
    EXPECT_EQ(two.bodies[1].index, 7);
    EXPECT_EQ(parsed(R"({"verdetto":{},"corpi":[],"corpiTotali":"5"})").totalBodies, 5);
}

TEST(StepAnalysisModel, MeasuresFacesUnitsAndDocumentCountsAreReadFromTheAnswer)
{
    // The face count exists twice, 12 in the metrics and 99 in the solid, to show which is taken.
    // The entities mix plain geometry, holes, slots and two entries that are no objects.
    const StepAnalysis a = parsed(R"({"verdetto":{"esito":"tornito","metriche":{"facce":12},
          "facceConRiserva":[{"tipo":"piano","areaMm2":"720","z":-50,"raggio":12},3]},
        "solido":{"facce":99},"ingombro":{"lunghezza":"100.5","diametroMax":30},
        "curveNonEsatte":[{},{"tipo":"curva"},"x"],"unita":{"intestazione":"INCH","mmPerUnita":25.4},
        "file":"albero.step","message":"ok",
        "documento":{"format":"dorvilex_cadcam_lathe","entities":[
          {"type":"line"},{"type":"line"},{"type":"arc"},{"type":"rhole","rhole":{"count":4}},{"type":"rslot"},
          {"type":"rhole","rhole":{"count":0}},{"type":"rhole","rhole":{"count":-2}},
          {"type":"rhole","rhole":{"count":"x"}},{"type":"rslot","rslot":{"count":"3"}},7,"line"]}})");
    EXPECT_EQ(a.faceCount, 12);
    ASSERT_EQ(a.reserveFaces.size(), 1u);
    EXPECT_EQ(a.reserveFaces[0].areaMm2, 720.0);
    EXPECT_EQ(a.reserveFaces[0].radius, 12.0);
    EXPECT_EQ(a.reserveFaces[0].angle, 0.0);
    EXPECT_EQ(a.length, 100.5);
    EXPECT_EQ(a.maxDiameter, 30.0);
    // The two objects count, even the empty one; the string does not.
    EXPECT_EQ(a.inexactCurveCount, 2);
    EXPECT_TRUE(a.units.isScaled());
    EXPECT_EQ(a.fileName, QStringLiteral("albero.step"));
    // Two lines and an arc: holes, slots, the 7 and the "line" string are left out.
    EXPECT_EQ(a.entityCount(), 3);
    // The first hole pattern counts 4; those with 0, -2 and "x" count as one hole each.
    EXPECT_EQ(a.holeCount(), 4 + 1 + 1 + 1);
    // A slot without a count is one, and the string "3" is read as three.
    EXPECT_EQ(a.slotCount(), 1 + 3);
    EXPECT_TRUE(a.hasLatheProfile());
    // With no metrics the solid's own figure is used.
    EXPECT_EQ(parsed(R"({"verdetto":{},"solido":{"facce":9}})").faceCount, 9);

    // A profile needs both the lathe format and at least one entity; the two checks each leave one
    // of them out.
    EXPECT_FALSE(parsed(R"({"verdetto":{},"documento":{"format":"dorvilex_cadcam_lathe","entities":[]}})")
                     .hasLatheProfile());
    EXPECT_FALSE(
        parsed(R"({"verdetto":{},"documento":{"format":"altro","entities":[{}]}})").hasLatheProfile());
    const StepHeader plain = parsed(R"({"verdetto":{}})").units;
    EXPECT_FALSE(plain.isScaled());
    EXPECT_TRUE((StepHeader{QStringLiteral("M"), 0.001}).isScaled());
}

TEST(StepAnalysisModel, NumbersAreShownWithTheirDecimalsLessTrailingZeros)
{
    // Trailing zeros go only after the decimal point, so 30 with no decimals stays "30", and -0.04
    // rounded to one decimal loses its minus sign too.
    const std::tuple<double, int, const char*> cases[] = {
        {40.0, 3, "40"}, {12.345, 3, "12.345"}, {1234.56, 1, "1234.6"}, {12.5, 3, "12.5"},
        {30.0, 0, "30"}, {25.4, 4, "25.4"},     {0.001, 4, "0.001"},    {-0.04, 1, "0"},
    };
    for (const auto& [value, decimals, text] : cases)
        EXPECT_EQ(formatStepNumber(value, decimals), QString::fromLatin1(text)) << value;
    // Outer spaces are tolerated, but a decimal comma is not, and a boolean is not taken as 1.
    EXPECT_EQ(looseNumber(Json(" 42 ")), 42.0);
    EXPECT_EQ(looseNumber(Json("4.5")), 4.5);
    EXPECT_FALSE(looseNumber(Json("4,5")));
    EXPECT_FALSE(looseNumber(Json(true)));
}

}  // namespace
}  // namespace dorvilex::cad
