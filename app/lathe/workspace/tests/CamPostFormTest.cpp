#include "app/lathe/workspace/CamPostForm.h"
#include "app/lathe_cam/post/tests/ProfileSegments.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::workspace {
namespace {

CamPostDialogInputs inputs(bool channel2 = false)
{
    CamPostDialogInputs in;
    in.maxDiameter = 50.0;
    in.rawLength = 100.0;
    in.bore1 = 0.0;
    in.bore2 = 12.5;
    in.hasChannel2 = channel2;
    return in;
}

TEST(CamPostForm, ProgramNamesArePaddedAndKeptAsTyped)
{
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {{"12", "O0012"},  {"", "O0000"},   {"12345", "O12345"},
                 {" 7 ", "O0007"}, {"1A", "O001A"}, {"0001", "O0001"}};
    for (const Case& c : cases)
        EXPECT_EQ(camProgramName(QString::fromUtf8(c.text)), c.name) << c.text;
}

TEST(CamPostForm, FirstTextsShowCompactNumbers)
{
    EXPECT_EQ(formatCompactNumber(40.0), "40");
    EXPECT_EQ(formatCompactNumber(40.5), "40.50");
    CamPostDialogInputs in = inputs();
    in.maxDiameter = 40.5;
    const CamPostFieldTexts t = camPostFirstTexts(in);
    EXPECT_EQ(t.at("rawD"), "40.50");
    EXPECT_EQ(t.at("rawL"), "100");
    EXPECT_EQ(t.at("programNumber"), "0001");
    // Every field of the dialog has its first text.
    for (const CamPostField& f : camPostFields())
        EXPECT_TRUE(t.count(f.id)) << f.id;
}

TEST(CamPostForm, ADepthFeedOrSpeedOfZeroOrLessIsRefusedWhereItsSectionIsShown)
{
    EXPECT_EQ(camPostRefusedField(camPostFirstTexts(inputs()), inputs()), std::nullopt);
    CamPostDialogInputs all = inputs();
    all.hasThreads = all.hasInternal = all.hasRadialHoles = all.hasRadialSlots = true;
    struct Case {
        const char* id;
        const char* text;
        bool sectionsShown;
        std::optional<std::string> refused;
    } cases[] = {
        {"passDepth", "0", false, "passDepth"},
        {"passDepth", "-1,5", false, "passDepth"},
        {"fRough", "0", false, "fRough"},
        {"fFinish", "-0.1", false, "fFinish"},
        {"sRough", "0", false, "sRough"},
        {"sFinish", "-250", false, "sFinish"},
        {"fRough", "0,01", false, std::nullopt},
        {"sRough", "abc", false, std::nullopt},  // unreadable: the default
        {"sThread", "-600", true, "sThread"},
        {"sThread", "-600", false, std::nullopt},  // no thread in the job
        {"internalPassDepth", "0", true, "internalPassDepth"},
        {"fBoreRough", "-0.15", true, "fBoreRough"},
        {"sBoreFinish", "0", true, "sBoreFinish"},
        {"sBoreFinish", "0", false, std::nullopt},  // no inner profile
        {"holeFeed", "0", true, "holeFeed"},
        {"holeRpm", "-2000", true, "holeRpm"},
        {"slotPass", "0", true, "slotPass"},
        {"slotFeed", "0", false, std::nullopt},  // no radial slot
        {"tRough", "0", true, std::nullopt},  // a tool number is no cut
        {"subPickupZ", "-5", true, std::nullopt},  // a position may be negative
    };
    for (const Case& c : cases) {
        const CamPostDialogInputs in = c.sectionsShown ? all : inputs();
        CamPostFieldTexts t = camPostFirstTexts(in);
        t[c.id] = QString::fromUtf8(c.text);
        EXPECT_EQ(camPostRefusedField(t, in), c.refused) << c.id << " = " << c.text;
    }
    // The first in the dialog's order is named.
    CamPostFieldTexts t = camPostFirstTexts(all);
    t["sFinish"] = QStringLiteral("0");
    t["fRough"] = QStringLiteral("0");
    EXPECT_EQ(camPostRefusedField(t, all), "fRough");
}

TEST(CamPostForm, UntouchedFieldsGiveTheTableDefaults)
{
    const CamPostSettings s = camPostSettingsFrom(camPostFirstTexts(inputs()), false, inputs());
    EXPECT_EQ(s.programName, "O0001");
    EXPECT_EQ(s.rawDiameter, 50.0);
    EXPECT_EQ(s.rawLength, 100.0);
    const lathe_cam::LatheCamOptions& o = s.camOptions;
    EXPECT_EQ(o.roughTool, 1);
    EXPECT_EQ(o.roughFeed, 0.25);
    EXPECT_EQ(o.roughSpeed, 200);
    EXPECT_EQ(o.depthOfCut, 2.0);
    EXPECT_EQ(o.finishTool, 2);
    EXPECT_EQ(o.finishFeed, 0.1);
    EXPECT_EQ(o.finishSpeed, 250);
    EXPECT_EQ(o.threadTool, 3);
    EXPECT_EQ(o.threadRpm, 600);
    EXPECT_EQ(o.workOffset, 54);
    EXPECT_EQ(o.drillTool, 10);
    EXPECT_EQ(o.boringTool, 11);
    EXPECT_EQ(o.drillFeed, 0.05);
    EXPECT_EQ(o.boringFeed, 0.08);
    EXPECT_EQ(o.boringSpeed, 150);
    EXPECT_EQ(s.internal.roughTool, 11);
    EXPECT_EQ(s.internal.finishFeed, 0.08);
    EXPECT_EQ(s.radialHoles.drillTool, 10);
    EXPECT_EQ(s.radialHoles.tapTool, 0);
    EXPECT_EQ(s.radialHoles.feed, 60.0);
    EXPECT_EQ(s.radialSlots.liveToolRpm, 3000);
    EXPECT_EQ(s.radialSlots.depthPerPass, 2.0);
    EXPECT_EQ(s.subPickupZ, 5.0);
}

TEST(CamPostForm, TypedValuesAreReadByKind)
{
    struct Case {
        const char* field;
        const char* text;
        double expected;
    } cases[] = {
        {"fRough", "0,3", 0.3},  // a comma as the decimal point
        {"tRough", "1.0", 1},  // not a whole number: the default
        {"tRough", "4", 4},          {"sRough", "abc", 200}, {"passDepth", "", 2.0},
        {"passDepth", "1,25", 1.25}, {"rawD", "x", 50.0},  // the job's largest diameter
        {"holeFeed", "75,5", 75.5},
    };
    for (const Case& c : cases) {
        CamPostFieldTexts t = camPostFirstTexts(inputs());
        t[c.field] = QString::fromUtf8(c.text);
        const CamPostSettings s = camPostSettingsFrom(t, false, inputs());
        const std::map<std::string, double> read{{"fRough", s.camOptions.roughFeed},
                                                 {"tRough", double(s.camOptions.roughTool)},
                                                 {"sRough", double(s.camOptions.roughSpeed)},
                                                 {"passDepth", s.camOptions.depthOfCut},
                                                 {"rawD", s.rawDiameter},
                                                 {"holeFeed", s.radialHoles.feed}};
        EXPECT_DOUBLE_EQ(read.at(c.field), c.expected) << c.field << " = " << c.text;
    }
}

TEST(CamPostForm, SecondChannelOnlyWhenTheMachineHasOneAndItIsTicked)
{
    CamPostFieldTexts t = camPostFirstTexts(inputs(true));
    EXPECT_EQ(t.at("bore2"), "12.50");
    const CamPostSettings on = camPostSettingsFrom(t, true, inputs(true));
    EXPECT_TRUE(on.channel2Enabled);
    EXPECT_EQ(on.bore2, 12.5);
    const CamPostSettings unticked = camPostSettingsFrom(t, false, inputs(true));
    EXPECT_FALSE(unticked.channel2Enabled);
    EXPECT_EQ(unticked.bore2, 0.0);
    const CamPostSettings none = camPostSettingsFrom(t, true, inputs(false));
    EXPECT_FALSE(none.channel2Enabled);
    EXPECT_EQ(none.bore2, 0.0);
}

using lathe_cam::ln;

// One channel's program for the answer read from `texts`.
std::string programFrom(const CamPostFieldTexts& texts)
{
    CamPostDialogInputs all = inputs();
    all.hasThreads = all.hasInternal = all.hasRadialHoles = all.hasRadialSlots = true;
    lathe_cam::LathePostInput in;
    in.dialect = "fanuc";
    in.geometry.elements = {ln(0, 0, 36, 0), ln(36, 0, 40, -2), ln(40, -2, 40, -60), ln(40, -60, 50, -60)};
    in.date = {2026, 3, 3};
    applyCamPostSettings(camPostSettingsFrom(texts, false, all), 1, in);
    const auto text = lathe_cam::LathePostProcessor(in).generate();
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

TEST(CamPostForm, ATextThatDoesNotReadGivesTheValueTheDialogOpensWith)
{
    const CamPostFieldTexts first = camPostFirstTexts(inputs());
    CamPostFieldTexts unreadable = first;
    for (auto& [id, text] : unreadable)
        if (id != "programNumber")
            text = QStringLiteral("?");
    EXPECT_EQ(programFrom(unreadable), programFrom(first));
    // Not a program that ignores what is typed.
    CamPostFieldTexts faster = first;
    faster["fRough"] = QStringLiteral("0.3");
    EXPECT_NE(programFrom(faster), programFrom(first));
}

TEST(CamPostForm, TheAnswerReachesTheProgramThePostWrites)
{
    CamPostFieldTexts t = camPostFirstTexts(inputs());
    t["programNumber"] = "42";
    t["fRough"] = "0,3";
    t["fFinish"] = "0,05";
    t["passDepth"] = "1,5";
    const CamPostSettings s = camPostSettingsFrom(t, false, inputs());
    lathe_cam::LathePostInput in;
    in.dialect = "fanuc";
    in.geometry.elements = {ln(0, 0, 36, 0), ln(36, 0, 40, -2), ln(40, -2, 40, -60), ln(40, -60, 50, -60)};
    in.date = {2026, 3, 3};
    applyCamPostSettings(s, 1, in);
    lathe_cam::LathePostProcessor post(in);
    const auto text = post.generate();
    ASSERT_TRUE(text) << text.error();
    EXPECT_TRUE(text->starts_with("O0042")) << text->substr(0, 40);
    EXPECT_NE(text->find("(STOCK: D50.0 x L100.0)"), std::string::npos);
    // Roughing: depth 1.5 and feed 0.3; finishing at 0.05.
    EXPECT_NE(text->find("F0.300"), std::string::npos) << *text;
    EXPECT_NE(text->find("G70 P1100 Q1200 F0.050"), std::string::npos) << *text;
    EXPECT_NE(text->find("U1.500"), std::string::npos) << *text;
}

}  // namespace
}  // namespace dorvilex::lathe::workspace
