#include "app/lathe_cam/cad_port/LatheCadPost.h"
#include "app/lathe_cam/post/tests/ProfileSegments.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::lathe_cam {
namespace {

// A Ø20 × 20 mm step on a Ø30 × 40 bar.
lathe_cad::LatheCamRequest stepRequest()
{
    lathe_cad::LatheCamRequest r;
    r.outerProfile = {ln(0, 0, 20, 0), ln(20, 0, 20, -20), ln(20, -20, 30, -20)};
    r.rawDiameter = 30;
    r.rawLength = 40;
    r.dialect = "fanuc";
    return r;
}

// The step as the form sends it for `dialect`: program 1234, roughing with
// tool 7 and finishing with tool 4.
lathe_cad::LatheCamRequest numberedStep(const char* dialect)
{
    lathe_cad::LatheCamRequest r = stepRequest();
    r.dialect = dialect;
    r.programNumber = "1234";
    r.roughTool = 7;
    r.finishTool = 4;
    return r;
}

LatheCadPost post()
{
    return LatheCadPost([] { return PostDate{2026, 3, 4}; }, {});
}

TEST(LatheCadPostTest, TheFormsNumberAndToolsReachTheProgram)
{
    const auto outcome = post().generate(numberedStep("fanuc"));
    ASSERT_TRUE(outcome.program) << outcome.error;
    const std::string& text = *outcome.program;
    // Fanuc: O-number with the channel's suffix, T with the tool and its offset.
    EXPECT_EQ(text.rfind("O1234.01 ", 0), 0u) << text;
    EXPECT_NE(text.find("(DATE: 04/03/2026)"), std::string::npos) << text;
    EXPECT_NE(text.find("T0707"), std::string::npos) << text;
    EXPECT_NE(text.find("T0404"), std::string::npos) << text;
}

// The drawing's lathe names its control: a SINUMERIK gets its own program
// name, tool calls, CYCLE95 and its contour after M30; a DIN PLUS its BLANK,
// MACHINING and END sections with G810 and G890. No FANUC word in either.
TEST(LatheCadPostTest, ASiemensOrHeidenhainControlGetsItsOwnProgram)
{
    const struct {
        const char* dialect;
        std::vector<const char*> inOrder;
    } cases[] = {
        {"siemens",
         {"%_N_PROG_1234_MPF\n", "T7 D1",
          "CYCLE95(\"PROF1A:PROF1B\",2.000,0.300,0.300,,0.250,0.250,0.100,1,,,1)", "T4 D1",
          "CYCLE95(\"PROF1A:PROF1B\",2.000,0.300,0.300,,0.250,0.250,0.100,5,,,1)", "M30",
          "PROF1A: G00 X0.000 Z0.000", "PROF1B: G01 X30.000 Z-20.000", "%\n"}},
        {"heidenhain",
         {"BLANK\nN1 G20 X30.000 Z-40.000 K0", "FINISHED PART", "MACHINING\n", "T7 ",
          "G810 NS1100 NE1103 P2.000 I0.600 K0.300", "T4 ", "G890 NS1100 NE1103", "M30", "END"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        const auto outcome = post().generate(numberedStep(c.dialect));
        ASSERT_TRUE(outcome.program) << outcome.error;
        const std::string& text = *outcome.program;
        std::size_t at = 0;
        for (const char* part : c.inOrder) {
            const auto found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
            at = found + 1;
        }
        for (const char* fanuc : {"O1234", "G71 P", "G70 P", "T0707", "G28 "})
            EXPECT_EQ(text.find(fanuc), std::string::npos) << fanuc;
    }
}

TEST(LatheCadPostTest, WhatThePostCannotTakeIsAnErrorAndNoProgram)
{
    const struct {
        const char* what;
        void (*change)(lathe_cad::LatheCamRequest&);
        const char* errorNames;
    } cases[] = {
        {"a block typed into the number", [](lathe_cad::LatheCamRequest& r) { r.programNumber = "12\nM30"; },
         "program number"},
        {"no number", [](lathe_cad::LatheCamRequest& r) { r.programNumber = ""; }, "program number"},
        {"a speed of 0", [](lathe_cad::LatheCamRequest& r) { r.roughSpeed = 0; }, "roughSpeed"},
        {"a bar over 2000 mm", [](lathe_cad::LatheCamRequest& r) { r.rawLength = 2500; }, "raw bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lathe_cad::LatheCamRequest r = stepRequest();
        c.change(r);
        const auto outcome = post().generate(r);
        EXPECT_FALSE(outcome.program);
        EXPECT_NE(outcome.error.find(c.errorNames), std::string::npos) << outcome.error;
    }
}

TEST(LatheCadPostTest, ThePostsWarningsComeBackWithTheProgram)
{
    // ASME B1.1: 1/2" UNC has 13 threads per inch; 12 typed is replaced and said.
    lathe_cad::LatheCamRequest r = stepRequest();
    lathe_cad::ThreadFeature thread;
    thread.designation = "1/2-12 UNC";
    thread.zStart = 0;
    thread.zEnd = -15;
    r.threads = {thread};
    const auto outcome = post().generate(r);
    ASSERT_TRUE(outcome.program) << outcome.error;
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings[0].find("1/2-12 UNC"), std::string::npos) << outcome.warnings[0];
    // Without a thread to correct there is nothing to say.
    EXPECT_TRUE(post().generate(stepRequest()).warnings.empty());
}

}  // namespace
}  // namespace dorvilex::lathe_cam
