#include "app/lathe/workspace/CamExportJob.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::workspace {
namespace {

using Json = nlohmann::ordered_json;

Json pt(double x, double z) { return {{"x", x}, {"z", z}}; }
Json line(Json a, Json b) { return {{"type", "line"}, {"start", a}, {"end", b}}; }
Json arc(Json a, Json b, Json c, bool clockwise)
{
    return {{"type", "arc"}, {"start", a}, {"end", b}, {"center", c}, {"clockwise", clockwise}};
}

// A face, a step and a corner rounding R5, drawn from x 0 towards +x, and
// the same part drawn from x 100 towards -x.
Json profile(bool mirrored)
{
    const auto X = [mirrored](double x) { return mirrored ? 100.0 - x : x; };
    return Json::array({line(pt(X(0), 0), pt(X(0), 10)), line(pt(X(0), 10), pt(X(10), 10)),
                        arc(pt(X(10), 10), pt(X(15), 15), pt(X(15), 10), !mirrored),
                        line(pt(X(15), 15), pt(X(40), 15))});
}

TEST(CamTrace, AProfileAndItsMirrorGiveTheSameLatheSegments)
{
    const auto a = CamTrace::fromExport(profile(false));
    const auto b = CamTrace::fromExport(profile(true));
    ASSERT_TRUE(a && *a && b && *b);
    EXPECT_EQ((*a)->direction, 1);
    EXPECT_EQ((*b)->direction, -1);
    ASSERT_EQ((*a)->segments.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*a)->segments[i].toJson(), (*b)->segments[i].toJson()) << i;
    const cad::ContourSegment& r = (*a)->segments[2];
    EXPECT_EQ(r.type, cad::ContourSegmentType::arc);
    EXPECT_DOUBLE_EQ(r.startX, 20);
    EXPECT_DOUBLE_EQ(r.startZ, -10);
    EXPECT_DOUBLE_EQ(r.endX, 30);
    EXPECT_DOUBLE_EQ(r.endZ, -15);
    EXPECT_DOUBLE_EQ(*r.centerX, 20);
    EXPECT_DOUBLE_EQ(*r.centerZ, -15);
    EXPECT_DOUBLE_EQ(*r.radius, 5);  // from the centre, none given
    // The page's clockwise one, drawn towards +x: counter-clockwise here.
    EXPECT_EQ(r.clockwise, false);
    EXPECT_EQ((*a)->zRange(), std::make_pair(-40.0, 0.0));
}

TEST(CamTrace, ClosedProfileRunsPlusAndBadSegmentsAreErrors)
{
    const auto closed
        = CamTrace::fromExport(Json::array({line(pt(5, 0), pt(5, 10)), line(pt(5, 10), pt(5, 0))}));
    ASSERT_TRUE(closed && *closed);
    EXPECT_EQ((*closed)->direction, 1);
    const auto none = CamTrace::fromExport(Json::array({7, "x"}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_FALSE(CamTrace::fromExport(Json::array({{{"start", 3}, {"end", pt(0, 0)}}})));
    EXPECT_FALSE(CamTrace::fromExport(Json::array({{{"start", pt(0, 0)}, {"end", {{"x", "a"}, {"z", 1}}}}})));
}

Json job(Json extra = Json::object())
{
    Json e = {{"trace1", profile(false)},
              {"zMin", 0},
              {"zMax", 40},
              {"maxDiameter", 30},
              {"internal", {{"boreFront", 8}, {"boreRear", 6}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

TEST(CamExportJob, FacingPickedAtTheStartFaceShiftsTheWholeChannel)
{
    struct Case {
        double z, start, stop, stock;
        bool taken;
    } cases[] = {
        {0.6, 40, 0, 1.5, false}, {0.5, 40, 0, 1.5, true}, {0, 30, 30, 1.5, false}, {0, -40, 0, 1.5, true}};
    for (const Case& c : cases) {
        const Json e = job({{"facings", Json::array({{{"z", c.z},
                                                      {"startDiameter", c.start},
                                                      {"stopDiameter", c.stop},
                                                      {"stock", c.stock}}})}});
        const auto j = CamExportJob::fromExport(e);
        ASSERT_TRUE(j && *j) << c.z;
        EXPECT_EQ((*j)->facing1.has_value(), c.taken) << c.z << " " << c.start;
    }
    const Json e = job({{"facings", Json::array({{{"z", 0}, {"startDiameter", 40}, {"stock", 1.5}}})},
                        {"trace1Int", Json::array({line(pt(0, 3), pt(20, 3))})},
                        {"threads", Json::array({{{"z1", 15}, {"z2", 35}, {"diameter", 30}}})}});
    const auto j = CamExportJob::fromExport(e);
    ASSERT_TRUE(j && *j);
    const CamExportJob& cj = **j;
    EXPECT_DOUBLE_EQ(cj.trace1.segments[0].startZ, -1.5);
    EXPECT_DOUBLE_EQ(cj.trace1.segments[3].endZ, -41.5);
    EXPECT_DOUBLE_EQ(*cj.trace1.segments[2].centerZ, -16.5);
    ASSERT_TRUE(cj.internal1);
    EXPECT_DOUBLE_EQ(cj.internal1->segments[0].endZ, -21.5);
    EXPECT_DOUBLE_EQ(cj.suggestedRawLength(), 41.5);
    const auto threads = cj.trace1.externalThreads(e["threads"]);
    ASSERT_TRUE(threads);
    ASSERT_EQ(threads->size(), 1u);
    EXPECT_DOUBLE_EQ((*threads)[0].zStart, -16.5);
    EXPECT_DOUBLE_EQ((*threads)[0].zEnd, -36.5);
    // No stock: no shift at all.
    const auto flat = CamExportJob::fromExport(
        job({{"facings", Json::array({{{"z", 0}, {"startDiameter", 40}, {"stock", 0}}})}}));
    EXPECT_DOUBLE_EQ((*flat)->trace1.segments[0].startZ, 0.0);
    EXPECT_DOUBLE_EQ((*flat)->trace1.zShift, 0.0);
}

TEST(CamExportJob, ThreadsNamedAndSharedByOverlap)
{
    const auto trace = **CamTrace::fromExport(profile(false));
    const Json threads = Json::array({
        {{"z1", 10}, {"z2", 30}, {"diameter", 19.6}, {"pitch", 2}},
        {{"z1", 10}, {"z2", 30}, {"diameter", 20}},
        {{"z1", 10}, {"z2", 30}, {"diameter", 20}, {"internal", true}},
        {{"z1", 60}, {"z2", 80}, {"diameter", 20}},  // beyond the part
        {{"z1", 0}, {"z2", 5}, {"diameter", 16}, {"designation", "M16x1.5 LH"}},
    });
    const auto t = trace.externalThreads(threads);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 3u);
    EXPECT_EQ((*t)[0].designation, "M20x2.0");
    EXPECT_EQ((*t)[1].designation, "M20x1.5");
    EXPECT_DOUBLE_EQ((*t)[1].pitch, 1.5);
    EXPECT_EQ((*t)[2].designation, "M16x1.5 LH");
    EXPECT_FALSE(trace.externalThreads(Json::array({{{"z1", 1}}})));
}

TEST(CamExportJob, SummaryForTheDialog)
{
    EXPECT_FALSE(*CamExportJob::fromExport(Json::array()));
    EXPECT_FALSE(*CamExportJob::fromExport(Json{{"trace2", profile(false)}}));
    Json e = job({{"trace2", profile(true)}, {"radialHoles", Json::array({Json::object()})}});
    const auto j = CamExportJob::fromExport(e);
    ASSERT_TRUE(j && *j);
    const CamPostDialogInputs in = (*j)->dialogInputs();
    EXPECT_TRUE(in.hasChannel2);
    EXPECT_TRUE(in.hasRadialHoles);
    EXPECT_FALSE(in.hasRadialSlots);
    EXPECT_FALSE(in.hasThreads);
    EXPECT_FALSE(in.hasInternal);
    EXPECT_DOUBLE_EQ(in.maxDiameter, 30);
    EXPECT_DOUBLE_EQ(in.rawLength, 40);
    // Channel 1 starts at the front (x 0 = zMin), channel 2 at the rear (x 100).
    EXPECT_DOUBLE_EQ(in.bore1, 8);
    EXPECT_DOUBLE_EQ(in.bore2, 6);
}

TEST(ProgramEnd, SectionsGoBeforeTheEndLine)
{
    struct Case {
        const char* program;
        std::vector<std::string> sections;
        const char* result;
    } cases[] = {
        // What followed the end line keeps its own line break before it.
        {"G0 X10\nM30 (FINE)\n%\n", {"(INT)", "", "(HOLES)"}, "G0 X10\n(INT)\n(HOLES)\nM30\n\n%\n"},
        {"G0 X10\n\nM30\n", {"(HOLES)"}, "G0 X10\n(HOLES)\nM30\n"},
        {"G0 X10\n", {"(S)"}, "G0 X10\n(S)\nM30\n"},
        {"M300\nG0\n", {"(S)"}, "M300\nG0\n(S)\nM30\n"},
        {"G0 X10\nM30\n", {"", ""}, "G0 X10\nM30\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertBeforeProgramEnd(c.program, c.sections), c.result) << c.program;
}

TEST(CamPrograms, EachChannelThroughTheLathePost)
{
    const auto j = CamExportJob::fromExport(job({{"trace2", profile(true)}}));
    ASSERT_TRUE(j && *j);
    PostContext context;
    context.dialect = "fanuc";
    CamPostSettings settings
        = camPostSettingsFrom(camPostFirstTexts((*j)->dialogInputs()), true, (*j)->dialogInputs());
    const auto both = generateCamPrograms(context, settings, **j);
    ASSERT_TRUE(both) << both.error();
    EXPECT_TRUE(both->channel1.starts_with("O0001.01 (CAD CAM - CHANNEL 1)")) << both->channel1.substr(0, 40);
    ASSERT_TRUE(both->channel2);
    EXPECT_TRUE(both->channel2->starts_with("O0012.02 (CAD CAM - CHANNEL 2)"))
        << both->channel2->substr(0, 40);
    // The rounding R5 on both channels' profiles.
    EXPECT_NE(both->channel1.find("Z-15.000"), std::string::npos);
    settings.channel2Enabled = false;
    const auto one = generateCamPrograms(context, settings, **j);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->channel2);
}

// The date line is the day the context names and the comments speak its
// language (they were the post's default day and English whatever the
// application's language).
TEST(CamPrograms, TheDateLineAndCommentsFollowTheContext)
{
    const auto j = CamExportJob::fromExport(job({}));
    ASSERT_TRUE(j && *j);
    const CamPostSettings settings
        = camPostSettingsFrom(camPostFirstTexts((*j)->dialogInputs()), false, (*j)->dialogInputs());
    const struct {
        lathe_cam::PostDate date;
        dialects::PostLanguage language;
        const char* header;
        const char* dateLine;
    } cases[] = {
        {{2026, 12, 28},
         dialects::PostLanguage::italian,
         "O0001.01 (CAD CAM - CANALE 1)",
         "(DATA: 28/12/2026)"},
        {{2027, 3, 5},
         dialects::PostLanguage::english,
         "O0001.01 (CAD CAM - CHANNEL 1)",
         "(DATE: 05/03/2027)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateLine);
        PostContext context;
        context.dialect = "fanuc";
        context.date = c.date;
        context.language = c.language;
        const auto programs = generateCamPrograms(context, settings, **j);
        ASSERT_TRUE(programs) << programs.error();
        EXPECT_TRUE(programs->channel1.starts_with(c.header)) << programs->channel1.substr(0, 80);
        EXPECT_NE(programs->channel1.find(c.dateLine), std::string::npos)
            << programs->channel1.substr(0, 120);
    }
}

TEST(CamPrograms, TheInnerTraceIsTurnedFromTheBoreOrDrilledNeverBoth)
{
    // The page's bore: Ø12 to 25 deep, its bottom down to the bar's Ø8 bore.
    const auto j = CamExportJob::fromExport(
        job({{"trace1Int", Json::array({line(pt(0, 6), pt(25, 6)), line(pt(25, 6), pt(25, 4))})}}));
    ASSERT_TRUE(j && *j);
    PostContext context;
    context.dialect = "fanuc";
    CamPostSettings settings
        = camPostSettingsFrom(camPostFirstTexts((*j)->dialogInputs()), false, (*j)->dialogInputs());
    settings.bore1 = 8;
    const auto turned = generateCamPrograms(context, settings, **j);
    ASSERT_TRUE(turned) << turned.error();
    const std::string& text = turned->channel1;
    const auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
    // From Ø8 in steps of 1.5 while 0.2 inside Ø12: 9.5 and 11, each 0.1
    // short of the bottom at Z-25; the dialog's bars, feeds and speeds.
    EXPECT_TRUE(has("T1111 (BARENO SGROSSATURA INTERNO)\nG96 S150 M04"));
    EXPECT_TRUE(has("G01 X9.500 Z-24.900 F0.150"));
    EXPECT_TRUE(has("G01 X11.000 Z-24.900 F0.150"));
    EXPECT_FALSE(has("PASSATA 3"));
    EXPECT_TRUE(has("T1212 (BARENO FINITURA INTERNO)\nG96 S200 M04"));
    EXPECT_TRUE(has("G01 X12.000 Z-25.000 F0.080\nG01 X8.000 Z-25.000 F0.080\n"));
    EXPECT_FALSE(has("PILOT DRILLING"));
    // Before the end group, not after the door opened.
    EXPECT_LT(text.find("TORNITURA INTERNA"), text.find("TOOL CHANGE POSITION"));
    EXPECT_LT(text.find("TORNITURA INTERNA"), text.find("M84"));
    // A solid bar is drilled and bored instead, never both.
    settings.bore1 = 0;
    const auto drilled = generateCamPrograms(context, settings, **j);
    ASSERT_TRUE(drilled) << drilled.error();
    EXPECT_NE(drilled->channel1.find("PILOT DRILLING"), std::string::npos);
    EXPECT_EQ(drilled->channel1.find("TORNITURA INTERNA"), std::string::npos);
    // A pass depth of 0 from the dialog is an error, not a program without end.
    settings.bore1 = 8;
    settings.internal.passDepth = 0;
    const auto endless = generateCamPrograms(context, settings, **j);
    ASSERT_FALSE(endless);
    EXPECT_NE(endless.error().find("pass depth"), std::string::npos) << endless.error();
}

TEST(CamPrograms, RadialHolesAndSlotsOfTheTraceBeforeTheEndGroup)
{
    // The trace runs from page x 0 to 40, lathe Z 0 to -40: a hole at x 20
    // is at Z-20; one at x 60 lies on no trace and is left out.
    const Json hole
        = {{"angles", Json::array({0, 90, "x"})}, {"d", 6}, {"z", 20}, {"surfDiameter", 30}, {"depth", 5}};
    const Json outside
        = {{"angles", Json::array({0})}, {"d", 6}, {"z", 60}, {"surfDiameter", 30}, {"depth", 5}};
    const Json slot = {{"angles", Json::array({180})}, {"z1", 10},  {"z2", 20}, {"w", 6},
                       {"surfDiameter", 30},           {"depth", 2}};
    const auto j = CamExportJob::fromExport(
        job({{"radialHoles", Json::array({hole, outside})}, {"radialSlots", Json::array({slot})}}));
    ASSERT_TRUE(j && *j);
    const auto holes = (*j)->trace1.radialHoles((*j)->exportJson["radialHoles"]);
    ASSERT_TRUE(holes) << holes.error();
    ASSERT_EQ(holes->size(), 1u);
    EXPECT_DOUBLE_EQ((*holes)[0].z, -20.0);
    EXPECT_EQ((*holes)[0].angles, (std::vector<double>{0, 90}));
    const auto cut = (*j)->trace1.radialSlots((*j)->exportJson["radialSlots"]);
    ASSERT_TRUE(cut) << cut.error();
    ASSERT_EQ(cut->size(), 1u);
    EXPECT_DOUBLE_EQ((*cut)[0].zLow, -20.0);
    EXPECT_DOUBLE_EQ((*cut)[0].zHigh, -10.0);

    PostContext context;
    context.dialect = "fanuc";
    const CamPostSettings settings
        = camPostSettingsFrom(camPostFirstTexts((*j)->dialogInputs()), false, (*j)->dialogInputs());
    const auto programs = generateCamPrograms(context, settings, **j);
    ASSERT_TRUE(programs) << programs.error();
    const std::string& text = programs->channel1;
    // Ø6 drilled 5 deep from Ø30, the 118° point adding 3 x 0.6009 = 1.803:
    // down to Ø30 - 2 x 6.803 = 16.395, at the dialog's 60 mm/min.
    EXPECT_NE(text.find("(RADIAL HOLE 1: D6 DEPTH 5 Z-20 x2)"), std::string::npos) << text;
    EXPECT_NE(text.find("G00 X34.000 Z-20.000\nG01 X16.395 F60.000\n"), std::string::npos);
    EXPECT_EQ(text.find("Z-60"), std::string::npos);
    const auto holesAt = text.find("(=== RADIAL HOLES [LIVE TOOL] ===)");
    const auto slotsAt = text.find("(=== RADIAL SLOTS [LIVE MILL] ===)");
    ASSERT_NE(holesAt, std::string::npos);
    ASSERT_NE(slotsAt, std::string::npos);
    EXPECT_LT(holesAt, slotsAt);
    EXPECT_LT(slotsAt, text.find("TOOL CHANGE POSITION"));
    // A hole whose diameter is no number fails the generation.
    const auto bad
        = CamExportJob::fromExport(job({{"radialHoles", Json::array({{{"angles", {0}}, {"d", "6"}}})}}));
    ASSERT_TRUE(bad && *bad);
    EXPECT_FALSE(generateCamPrograms(context, settings, **bad));
}

}  // namespace
}  // namespace dorvilex::lathe::workspace
