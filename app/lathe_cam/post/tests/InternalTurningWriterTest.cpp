// The internal turning section against blocks worked out by hand: passes one
// step wider each, stopping the allowance short of every step and bottom of
// the wall, a finishing pass along the drawn wall, and bounded input.
#include "app/lathe_cam/post/InternalTurningWriter.h"
#include "app/lathe_cam/post/tests/ProfileSegments.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::lathe_cam {
namespace {

using cad::ContourSegment;
using cad::ContourSegmentType;

InternalTurningOptions bore20()
{
    InternalTurningOptions o;
    o.boreDiameter = 20;
    o.passDepth = 1.5;
    return o;
}

std::string write(const char* dialect, std::vector<ContourSegment> profile, InternalTurningOptions o)
{
    auto text = InternalTurningWriter(dialect, "", std::move(profile), o).write();
    EXPECT_TRUE(text) << (text ? "" : text.error());
    return text ? *text : std::string();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(InternalTurningWriter, StraightBoreInIsoForms)
{
    // Ø20 bore opened to Ø30 over 40 mm: passes every 1.5 from Ø21.5 while
    // they stay 0.2 inside Ø30 (29.8): 21.5, 23, 24.5, 26, 27.5, 29. The
    // wall never narrows, so each runs to the drawn end, Z-40, and no further.
    const std::string expected = "(=== TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ===)\n"
                                 "T1111 (BARENO SGROSSATURA INTERNO)\n"
                                 "G96 S150 M04 (CUTTING SPEED 150 m/min)\n"
                                 "G50 S3000 (LIMITE GIRI)\n"
                                 "M08 (COOLANT ON)\n"
                                 "G00 X16.000 Z2.000 (APPROCCIO INIZIALE)\n"
                                 "(PASSATA 1 \xE2\x80\x94 X21.500)\nG00 X21.500 Z2.000\nG01 X21.500 Z-40.000 "
                                 "F0.150\nG00 X21.500 Z2.000\n"
                                 "(PASSATA 2 \xE2\x80\x94 X23.000)\nG00 X23.000 Z2.000\nG01 X23.000 Z-40.000 "
                                 "F0.150\nG00 X23.000 Z2.000\n"
                                 "(PASSATA 3 \xE2\x80\x94 X24.500)\nG00 X24.500 Z2.000\nG01 X24.500 Z-40.000 "
                                 "F0.150\nG00 X24.500 Z2.000\n"
                                 "(PASSATA 4 \xE2\x80\x94 X26.000)\nG00 X26.000 Z2.000\nG01 X26.000 Z-40.000 "
                                 "F0.150\nG00 X26.000 Z2.000\n"
                                 "(PASSATA 5 \xE2\x80\x94 X27.500)\nG00 X27.500 Z2.000\nG01 X27.500 Z-40.000 "
                                 "F0.150\nG00 X27.500 Z2.000\n"
                                 "(PASSATA 6 \xE2\x80\x94 X29.000)\nG00 X29.000 Z2.000\nG01 X29.000 Z-40.000 "
                                 "F0.150\nG00 X29.000 Z2.000\n"
                                 "G00 X16.000 Z2.000 (RITIRO SGROSSATURA)\n"
                                 "M09 (COOLANT OFF)\n"
                                 "\n\n"
                                 "(=== TORNITURA INTERNA \xE2\x80\x94 FINITURA ===)\n"
                                 "T1212 (BARENO FINITURA INTERNO)\n"
                                 "G96 S200 M04 (CUTTING SPEED 200 m/min)\n"
                                 "G50 S3000 (LIMITE GIRI)\n"
                                 "M08 (COOLANT ON)\n"
                                 "G00 X30.000 Z2.000 (APPROCCIO FINITURA)\n"
                                 "G00 X30.000 Z2.000\n"
                                 "G01 X30.000 Z0.000 F0.080\n"
                                 "G01 X30.000 Z-40.000 F0.080\n"
                                 "G00 X16.000 Z2.000 (RITIRO FINITURA)\n"
                                 "M09 (COOLANT OFF)\n"
                                 "\n";
    EXPECT_EQ(write("fanuc", {ln(30, 0, 30, -40)}, bore20()), expected);
}

TEST(InternalTurningWriter, EachDialectsCommentsToolCallAndSpindle)
{
    // The moves are the same everywhere; comments, the tool call and the
    // spindle's speed limit take the dialect's forms.
    const struct {
        const char* dialect;
        const char* head;
        const char* pass;
    } cases[] = {
        {"siemens",
         "; === TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ===\nT11 D1 ; BARENO SGROSSATURA INTERNO\n"
         "G96 S150 M04 ; CUTTING SPEED 150 m/min\nLIMS=3000\nM08 ; COOLANT ON\n"
         "G00 X16.000 Z2.000 ; APPROCCIO INIZIALE\n",
         "; PASSATA 1 \xE2\x80\x94 X21.500\nG00 X21.500 Z2.000\n"},
        {"heidenhain",
         "[=== TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ===]\nT11 [BARENO SGROSSATURA INTERNO]\n"
         "G96 S150 M04 [CUTTING SPEED 150 m/min]\nG26 S3000 [SPEED LIMIT]\nM08 [COOLANT ON]\n"
         "G00 X16.000 Z2.000 [APPROCCIO INIZIALE]\n",
         "[PASSATA 1 \xE2\x80\x94 X21.500]\nG00 X21.500 Z2.000\n"},
        {"pal",
         "(=== TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ===)\nG14 H0\nT11 (BARENO SGROSSATURA INTERNO)\n"
         "G96 S150 M04 (CUTTING SPEED 150 m/min)\nG92 S3000 (SPEED LIMIT)\nM08 (COOLANT ON)\n",
         "(PASSATA 1 \xE2\x80\x94 X21.500)\nG00 X21.500 Z2.000\n"},
        {"okuma",
         "(=== TORNITURA INTERNA \xE2\x80\x94 SGROSSATURA ===)\nT1111 (BARENO SGROSSATURA INTERNO)\n"
         "G96 S150 M04 (CUTTING SPEED 150 m/min)\nG50 S3000 (LIMITE GIRI)\n",
         "(PASSATA 1 \xE2\x80\x94 X21.500)\nG00 X21.500 Z2.000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        const std::string text = write(c.dialect, {ln(30, 0, 30, -40)}, bore20());
        EXPECT_TRUE(text.starts_with(c.head)) << text;
        EXPECT_TRUE(has(text, c.pass));
        EXPECT_TRUE(has(text, "G01 X29.000 Z-40.000 F0.150\n"));
    }
}

TEST(InternalTurningWriter, PassesStopTheAllowanceShortOfStepsAndBottom)
{
    // A Ø16 tube: Ø30 to Z-15, a shoulder down to Ø24, Ø24 to Z-35, then the
    // bottom down to the tube's bore. With 0.2 left on the diameter, passes
    // up to Ø23.8 reach the bottom and stop 0.1 before it (Z-34.9); wider
    // ones stop 0.1 before the shoulder (Z-14.9). Steps of 2 from Ø16:
    // 18, 20, 22 (bottom), 24, 26, 28 (shoulder); 30 is past 29.8.
    InternalTurningOptions o = bore20();
    o.boreDiameter = 16;
    o.passDepth = 2;
    const std::string text = write(
        "fanuc", {ln(30, 0, 30, -15), ln(30, -15, 24, -15), ln(24, -15, 24, -35), ln(24, -35, 16, -35)}, o);
    for (const char* pass : {"G01 X18.000 Z-34.900", "G01 X20.000 Z-34.900", "G01 X22.000 Z-34.900",
                             "G01 X24.000 Z-14.900", "G01 X26.000 Z-14.900", "G01 X28.000 Z-14.900"})
        EXPECT_TRUE(has(text, pass)) << pass;
    EXPECT_FALSE(has(text, "\xE2\x80\x94 X30.000"));
    EXPECT_TRUE(has(text, "(PASSATA 6 \xE2\x80\x94 X28.000)"));
    EXPECT_FALSE(has(text, "PASSATA 7"));
    // Nothing beyond the drawing: not the 2 mm past the deepest segment.
    EXPECT_FALSE(has(text, "Z-37.000"));
    EXPECT_FALSE(has(text, "Z-17.000"));
    // The finish runs the drawn wall itself.
    EXPECT_TRUE(has(text, "G01 X30.000 Z-15.000 F0.080\nG01 X24.000 Z-15.000 F0.080\n"
                          "G01 X24.000 Z-35.000 F0.080\nG01 X16.000 Z-35.000 F0.080\n"));
}

TEST(InternalTurningWriter, NoPassWhenTheProfileIsWithinTheAllowance)
{
    // Ø21.6 drawn over a Ø20 bore: 21.5 is past 21.4, no roughing pass.
    const std::string text = write("fanuc", {ln(21.6, 0, 21.6, -10)}, bore20());
    EXPECT_FALSE(has(text, "PASSATA"));
    EXPECT_TRUE(has(text, "G00 X16.000 Z2.000 (APPROCCIO INIZIALE)\n"
                          "(WARNING: no roughing pass - profile already at boreDiameter)\n"
                          "G00 X16.000 Z2.000 (RITIRO SGROSSATURA)\n"));
}

TEST(InternalTurningWriter, ArcsTakeTheirDirectionAndTheLongWayANegativeRadius)
{
    // From Ø38 Z-2 to Ø34 Z-4 about X34 Z-2 (radius 2 on both ends). Seen
    // from the centre the start lies toward +X, the end toward -Z: turning
    // from +Z toward +X (G03) that is a quarter turn, R2; the other way
    // (G02) three quarters, R-2. A missing direction is G02.
    const struct {
        std::optional<bool> clockwise;
        const char* dialect;
        const char* block;
    } cases[] = {
        {false, "fanuc", "G03 X34.000 Z-4.000 R2.000 F0.080\n"},
        {std::nullopt, "fanuc", "G02 X34.000 Z-4.000 R-2.000 F0.080\n"},
        {true, "siemens", "G2 X34.000 Z-4.000 CR=-2.000 F0.080\n"},
        {false, "okuma", "G03 X34.000 Z-4.000 L2.000 F0.080\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const std::vector<ContourSegment> wall{arc(38, -2, 34, -4, 34, -2, c.clockwise), ln(34, -4, 34, -20)};
        const std::string text = write(c.dialect, wall, bore20());
        // The finish is on the arc's start before it.
        EXPECT_TRUE(has(text, std::string("G01 X38.000 Z-2.000 F0.080\n") + c.block)) << text;
    }
}

TEST(InternalTurningWriter, EmptyProfileIsOneNotice)
{
    EXPECT_EQ(write("fanuc", {}, bore20()), "(NO INTERNAL PROFILE DEFINED)\n");
    auto italian = InternalTurningWriter("pal", "", {}, bore20(), dialects::PostLanguage::italian).write();
    ASSERT_TRUE(italian);
    EXPECT_EQ(*italian, "(NESSUN PROFILO INTERNO DEFINITO)\n");
}

TEST(InternalTurningWriter, UnboundedOrMeaninglessInputIsRefused)
{
    const struct {
        const char* name;
        double bore, pass, feed, maxX;
        const char* message;
    } cases[] = {
        {"zero pass", 20, 0, 0.15, 30, "pass depth"},
        {"negative pass", 20, -1.5, 0.15, 30, "pass depth"},
        {"NaN pass", 20, std::nan(""), 0.15, 30, "pass depth"},
        // (1999.8 - 20) / 0.001: about two million passes.
        {"tiny pass on a huge bore", 20, 0.001, 0.15, 1999.8 + 0.2, "more than 200"},
        // (150 - 0.2 - 20) / 0.5 = 259.6 passes.
        {"too many passes", 20, 0.5, 0.15, 150, "more than 200"},
        {"diameter off the machine", 20, 1.5, 0.15, 5000, "outside the machine"},
        {"bore too small for the bar", 2, 1.5, 0.15, 30, "bore"},
        {"zero feed", 20, 1.5, 0, 30, "feeds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InternalTurningOptions o = bore20();
        o.boreDiameter = c.bore;
        o.passDepth = c.pass;
        o.roughFeed = c.feed;
        auto text = InternalTurningWriter("fanuc", "", {ln(c.maxX, 0, c.maxX, -40)}, o).write();
        ASSERT_FALSE(text);
        EXPECT_TRUE(has(text.error(), c.message)) << text.error();
    }
    // 200 passes are still written: (320.2 - 0.2 - 20) / 1.5 = 200.
    InternalTurningOptions o = bore20();
    const std::string bound = write("fanuc", {ln(320.2, 0, 320.2, -10)}, o);
    EXPECT_TRUE(has(bound, "PASSATA 200 "));
    EXPECT_FALSE(has(bound, "PASSATA 201 "));
}

}  // namespace
}  // namespace dorvilex::lathe_cam
