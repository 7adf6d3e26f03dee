// The post's program frame and sections, against the blocks worked by hand
// for small parts; the faults found in the first version stay mended.
#include "app/lathe_cam/post/LathePostProcessor.h"
#include "app/lathe_cam/post/tests/ProfileSegments.h"

#include <gtest/gtest.h>

#include <functional>

namespace dorvilex::lathe_cam {
namespace {

// A Ø50 × 100 bar turned to Ø40 over 60 mm.
LathePostInput shaft(const char* dialect)
{
    LathePostInput in;
    in.dialect = dialect;
    in.geometry.rawDiameter = 50;
    in.geometry.rawLength = 100;
    in.geometry.elements = {ln(0, 0, 36, 0), ln(36, 0, 40, -2), ln(40, -2, 40, -60), ln(40, -60, 50, -60)};
    in.date = {2026, 3, 3};
    return in;
}

std::string post(LathePostInput in)
{
    LathePostProcessor p(std::move(in));
    auto text = p.generate();
    EXPECT_TRUE(text) << (text ? "" : text.error());
    return text ? *text : std::string();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(LathePostProcessor, HeaderAndCyclesPerDialect)
{
    LathePostInput it = shaft("fanuc");
    it.language = dialects::PostLanguage::italian;
    const std::string fanuc = post(it);
    EXPECT_TRUE(
        fanuc.starts_with("O1000.01 (CAD CAM - CANALE 1)\n(DATA: 03/03/2026)\n(GREZZO: D50.0 x L100.0)\n"
                          "(PROFILO MAX: D50.00)\n"));
    EXPECT_TRUE(has(fanuc, "G71 P1100 Q1200 U0.600 W0.300 F0.250"));
    EXPECT_TRUE(has(fanuc, "N1100 G00 X0.000\nG01 Z0.000 F0.100\nG01 X36.000 Z0.000 F0.100\n"));
    EXPECT_TRUE(has(fanuc, "N1200 G01 X50.000 Z-60.000 F0.100\n"));
    EXPECT_TRUE(has(fanuc, "G70 P1100 Q1200 F0.100"));
    EXPECT_TRUE(has(fanuc, "M84 (APRE LA PORTA)\nM30 (FINE PROGRAMMA)\n"));
    const std::string siemens = post(shaft("siemens"));
    EXPECT_TRUE(has(siemens, "CYCLE95(\"PROF1A:PROF1B\",2.000,0.300,0.300,,0.250,0.250,0.100,1,,,1)"));
    // The contour stands after M30, before the closing %.
    const auto m30 = siemens.find("M30 ; PROGRAM END");
    const auto start = siemens.find("PROF1A: G00 X0.000 Z0.000");
    ASSERT_NE(m30, std::string::npos);
    EXPECT_GT(start, m30);
    EXPECT_TRUE(siemens.ends_with("PROF1B: G01 X50.000 Z-60.000 F0.100\n%\n"));
    const std::string okuma = post(shaft("okuma"));
    EXPECT_TRUE(has(okuma, "G85 NLAP1 D2.000 F0.250 U0.600 W0.300"));
    EXPECT_TRUE(has(okuma, "G87 NLAP1 F0.100"));
    const std::string pal = post(shaft("pal"));
    EXPECT_TRUE(has(pal, "G81 D2.000 AX0.600 AZ0.300 H1 F0.250"));
}

TEST(LathePostProcessor, HeidenhainBlankGoesBeforeTheMachiningLineNotTheTitle)
{
    LathePostInput in = shaft("heidenhain");
    in.title = "MACHINING TEST";
    const std::string text = post(in);
    const auto blank = text.find("BLANK\nN1 G20 X50.000 Z-100.000 K0");
    const auto machining = text.find("\nMACHINING\n");
    ASSERT_NE(blank, std::string::npos);
    ASSERT_NE(machining, std::string::npos);
    EXPECT_LT(text.find("[MACHINING TEST]"), blank);
    EXPECT_LT(blank, machining);
    // The start and four segments: N1100 to N1104.
    EXPECT_TRUE(has(text, "N1104 G01 X50.000 Z-60.000 F0.100\n"));
    EXPECT_TRUE(has(text, "G810 NS1100 NE1104 P2.000 I0.600 K0.300"));
}

TEST(LathePostProcessor, FacingRetractsOutsideTheBar)
{
    LathePostInput in = shaft("fanuc");
    in.facing = FacingPass{30, 0, 2, 0.5};  // a start diameter inside the Ø50 bar
    const std::string text = post(in);
    EXPECT_TRUE(has(text, "G00 Z-0.500\nG01 X0.000 F0.250\nG00 Z0.500\nG00 X54.000\n"));
    EXPECT_TRUE(has(text, "G00 Z-2.000\nG01 X0.000 F0.250\nG00 Z-1.000\nG00 X54.000\n"));
    EXPECT_FALSE(has(text, "G00 X30.000"));
}

TEST(LathePostProcessor, ThreadStartsClearOfTheCrest)
{
    // M24x2 from Z-5 to Z-35: h = 1.299, minor 21.402; start X28 Z-2.
    LathePostInput in = shaft("fanuc");
    in.threads = {{-5, -35, 24, 2, "M24x2"}};
    in.language = dialects::PostLanguage::italian;
    const std::string text = post(in);
    EXPECT_TRUE(has(text, "(M24x2 \xC3\x98"
                          "24 passo 2.0 L30)\nG00 X28.000 Z-2.000"));
    EXPECT_TRUE(has(text, "G76 X21.402 Z-35.000 R0.000 P1299 Q300 F2.0000\n\nG00 X34.000 Z-2.000"));
}

TEST(LathePostProcessor, PickupChannelsWaitForEachOther)
{
    LathePostInput one = shaft("fanuc");
    one.pickupZ = -30;
    const std::string ch1 = post(one);
    LathePostInput two = shaft("fanuc");
    two.channel = 2;
    two.pickupZ = -80;
    const std::string ch2 = post(two);
    // Channel 1 gives 1, waits 2, opens, gives 3; channel 2 (started on
    // signal 1) clamps, gives 2, waits 3 and pulls.
    const auto order = [](const std::string& text, std::initializer_list<const char*> parts) {
        std::size_t at = 0;
        for (const char* p : parts) {
            const auto found = text.find(p, at);
            if (found == std::string::npos)
                return false;
            at = found;
        }
        return true;
    };
    EXPECT_TRUE(order(ch1, {"M97 P1", "M96 P2", "M11", "M97 P3", "M30"}));
    EXPECT_TRUE(order(ch2, {"M69", "G00 W80.000", "M68", "M97 P2", "M96 P3", "G00 W110.000"}));
    EXPECT_FALSE(has(ch2, "M96 P1"));
    EXPECT_FALSE(has(ch1, "M84"));
    EXPECT_FALSE(has(ch2, "M85"));
    EXPECT_TRUE(has(ch2, "G28 U0 W0 (RETURN HOME)"));
    // Holes, slots and the bore come before the handoff, while chuck 1 holds the part.
    RadialHole h;
    h.z = -30;
    h.surfDiameter = 40;
    h.diameter = 6;
    h.depth = 5;
    h.angles = {0};
    one.radialHoles = {h};
    one.inner = {ln(20, 0, 20, -20), ln(20, -20, 0, -20)};
    const std::string withHoles = post(one);
    EXPECT_TRUE(order(withHoles, {"INTERNAL ROUGHING", "RADIAL HOLES", "HANDOFF TO SUB-SPINDLE", "M30"}));
}

TEST(LathePostProcessor, TheToolGoesHomeInEachControlsOwnForm)
{
    // Before the handoff and at the sub-spindle's end: SINUMERIK's
    // reference point, the tool change point of DIN PLUS, a rapid to the
    // tool change position on OSP (Ø50 bar: X100 Z50). The chuck opens and
    // the sub-spindle clamps for the dwell in each control's own form: F in
    // seconds but on the ISO controls, P in milliseconds. PAL has no
    // sub-spindle and refuses both programs.
    const struct {
        const char* dialect;
        const char* handoff;
        const char* end;
        const char* openChuck;  // M11 and the dwell after it
        const char* clamp;  // the dwell after M68
    } cases[] = {
        {"fanuc", "G28 U0 W0 (TOOL HOME BEFORE HANDOFF)", "G28 U0 W0 (RETURN HOME)",
         "M11 (OPEN MAIN CHUCK)\nG04 P500\nM97 P3 ", "(CLAMP ON THE PART)\nG04 P1000\nM97 P2 "},
        {"haas", "G28 U0 W0 (TOOL HOME BEFORE HANDOFF)", "G28 U0 W0 (RETURN HOME)",
         "M11 (OPEN MAIN CHUCK)\nG04 P500\nM97 P3 ", "(CLAMP ON THE PART)\nG04 P1000\nM97 P2 "},
        {"siemens", "G74 X1=0 Z1=0 ; TOOL HOME BEFORE HANDOFF", "G74 X1=0 Z1=0 ; RETURN HOME",
         "M11 ; OPEN MAIN CHUCK\nG4 F0.5\nM97 P3 ", "; CLAMP ON THE PART\nG4 F1\nM97 P2 "},
        {"heidenhain", "G14 Q0 [TOOL HOME BEFORE HANDOFF]", "G14 Q0 [RETURN HOME]",
         "M11 [OPEN MAIN CHUCK]\nG4 F0.5\nM97 P3 ", "[CLAMP ON THE PART]\nG4 F1\nM97 P2 "},
        {"okuma", "G00 X100.000 Z50.000 (TOOL HOME BEFORE HANDOFF)", "G00 X100.000 Z50.000 (RETURN HOME)",
         "M11 (OPEN MAIN CHUCK)\nG04 F0.5\nM97 P3 ", "(CLAMP ON THE PART)\nG04 F1\nM97 P2 "},
        {"pal", nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        LathePostInput one = shaft(c.dialect);
        one.pickupZ = -30;
        LathePostInput two = one;
        two.channel = 2;
        if (!c.handoff) {
            for (LathePostInput& in : {std::ref(one), std::ref(two)}) {
                auto r = LathePostProcessor(in).generate();
                ASSERT_FALSE(r);
                EXPECT_TRUE(has(r.error(), "PAL has no sub-spindle")) << r.error();
            }
            continue;
        }
        const std::string ch1 = post(one);
        EXPECT_TRUE(has(ch1, std::string(c.handoff) + "\nG97 S500 "));
        EXPECT_TRUE(has(ch1, c.openChuck));
        const std::string ch2 = post(two);
        EXPECT_TRUE(has(ch2, c.end));
        EXPECT_TRUE(has(ch2, c.clamp));
        const bool iso = c.dialect == std::string("fanuc") || c.dialect == std::string("haas");
        EXPECT_EQ(has(ch1 + ch2, "G28"), iso);
    }
}

// DIN PLUS runs the blocks of its MACHINING section only: the sub-spindle
// takes the part right after the set-up block, before its safe position.
TEST(LathePostProcessor, TheDinPlusPickupStandsInTheMachiningSection)
{
    LathePostInput in = shaft("heidenhain");
    in.pickupZ = -30;
    in.channel = 2;
    const std::string text = post(in);
    const auto machining = text.find("\nMACHINING\n");
    const auto pickup = text.find("=== PICK THE PART FROM SPINDLE 1 ===");
    const auto safe = text.find("[SAFE POSITION]");
    ASSERT_NE(machining, std::string::npos);
    ASSERT_NE(pickup, std::string::npos);
    EXPECT_LT(machining, pickup);
    EXPECT_LT(pickup, safe);
    EXPECT_TRUE(
        has(text,
            "MACHINING\n[WORK OFFSET: ACTIVE ON THE MACHINE]\n[=== PICK THE PART FROM SPINDLE 1 ===]\nM69 "));
}

TEST(LathePostProcessor, BadInputIsRefusedWithAMessage)
{
    const auto fails = [](LathePostInput in) {
        LathePostProcessor p(std::move(in));
        auto r = p.generate();
        return !r && !r.error().empty();
    };
    LathePostInput noBar = shaft("fanuc");
    noBar.geometry.rawDiameter = 0;
    EXPECT_TRUE(fails(noBar));
    LathePostInput arc = shaft("fanuc");
    arc.geometry.elements[1].type = ContourSegmentType::arc;  // no centre
    EXPECT_TRUE(fails(arc));
    LathePostInput tinyStep = shaft("fanuc");
    tinyStep.inner = {ln(20, 0, 20, -30), ln(20, -30, 0, -30)};
    tinyStep.options.depthOfCut = 1e-6;
    EXPECT_TRUE(fails(tinyStep));
    LathePostInput hugeBore = shaft("fanuc");
    hugeBore.inner = {ln(49, 0, 49, -30)};
    EXPECT_TRUE(fails(hugeBore));
    LathePostInput deep = shaft("fanuc");
    deep.inner = {ln(20, 0, 20, -99)};
    EXPECT_TRUE(fails(deep));
}

TEST(LathePostProcessor, BoreStopsAtTheDrawnStepAndDepth)
{
    // Ø30 to Z-10, Ø20 to Z-30, a flat bottom: pilot Ø16, passes on
    // Ø19.4 (the narrow wall less 0.6) and up to Ø29.4; the Ø29.4 pass stops
    // 0.3 before the step at Z-10. The drill's 118° point goes
    // 8 / tan 59° = 4.807 under the bottom so its full Ø16 reaches it.
    LathePostInput in = shaft("fanuc");
    in.inner = {ln(30, 0, 30, -10), ln(30, -10, 20, -10), ln(20, -10, 20, -30), ln(20, -30, 0, -30)};
    const std::string text = post(in);
    EXPECT_TRUE(has(text, "(DRILL D16.0 - T10)"));
    EXPECT_TRUE(has(text, "G83 Z-34.807 Q6.4 F0.050"));
    EXPECT_TRUE(has(text, "G00 X19.400\nG01 Z-29.700 F0.080"));
    EXPECT_TRUE(has(text, "G00 X29.400\nG01 Z-9.700 F0.080"));
    EXPECT_FALSE(has(text, "Z-80.000"));
    // The finishing pass runs on the drawn Ø20, not 0.6 over it.
    EXPECT_TRUE(has(text, "G01 X20.000 Z-30.000 F0.080"));
    EXPECT_FALSE(has(text, "X20.600"));
    // Internal machining comes before the end group.
    EXPECT_LT(text.find("INTERNAL ROUGHING"), text.find("TOOL CHANGE POSITION"));
}

TEST(LathePostProcessor, ATubesBoreIsTurnedFromItNeverDrilled)
{
    // A Ø16 tube: Ø30 to Z-15, then the step down to the bar's bore. The
    // options' boring bar roughs in steps of twice the depth of cut (4 on
    // the diameter): Ø20, 24 and 28, each 0.1 short of the step at Z-15;
    // the internal finishing bar follows the wall.
    LathePostInput in = shaft("fanuc");
    in.rawBore = 16;
    in.inner = {ln(30, 0, 30, -15), ln(30, -15, 16, -15)};
    const std::string text = post(in);
    EXPECT_FALSE(has(text, "PILOT DRILLING"));
    EXPECT_FALSE(has(text, "T1010"));
    EXPECT_TRUE(has(text, "T1111 (BARENO SGROSSATURA INTERNO)\nG96 S150 M04"));
    for (const char* pass :
         {"G01 X20.000 Z-14.900 F0.080", "G01 X24.000 Z-14.900 F0.080", "G01 X28.000 Z-14.900 F0.080"})
        EXPECT_TRUE(has(text, pass)) << pass;
    EXPECT_FALSE(has(text, "PASSATA 4"));
    EXPECT_TRUE(has(text, "T1212 (BARENO FINITURA INTERNO)"));
    EXPECT_TRUE(has(text, "G01 X30.000 Z-15.000 F0.080\nG01 X16.000 Z-15.000 F0.080\n"));
    EXPECT_LT(text.find("TORNITURA INTERNA"), text.find("TOOL CHANGE POSITION"));

    const struct {
        const char* name;
        std::vector<ContourSegment> inner;
        double depthOfCut;
        const char* message;
    } refused[] = {
        {"drawn under the bar's bore", {ln(30, 0, 30, -15), ln(30, -15, 10, -15)}, 2, "bore is wider"},
        {"no wall left", {ln(49, 0, 49, -15), ln(49, -15, 16, -15)}, 2, "no wall"},
        {"no pass depth", {ln(30, 0, 30, -15), ln(30, -15, 16, -15)}, 0, "pass depth"},
        // (29.8 - 16) / 2e-3 = 6900 passes.
        {"a tiny pass depth", {ln(30, 0, 30, -15), ln(30, -15, 16, -15)}, 1e-3, "more than 200"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        LathePostInput bad = in;
        bad.inner = c.inner;
        bad.options.depthOfCut = c.depthOfCut;
        auto r = LathePostProcessor(bad).generate();
        ASSERT_FALSE(r);
        EXPECT_TRUE(has(r.error(), c.message)) << r.error();
    }
}

TEST(LathePostProcessor, SlidingHeadstockSectionsFollowTheProfile)
{
    // Ø30 to Z-100, Ø40 to Z-150 from a Ø44 bar: three sections of 50.
    // Sections 1 and 2 are roughed down to Ø30.6: (44 - 30.6) / 2 = 6.7 in
    // 4 passes of 1.675, Ø40.65, 37.3, 33.95, 30.6; section 3 needs one
    // pass at Ø40.6.
    LathePostInput in;
    in.dialect = "fanuc";
    in.slidingHeadstock = true;
    in.geometry.rawDiameter = 44;
    in.geometry.rawLength = 200;
    in.geometry.elements = {ln(30, 0, 30, -100), ln(30, -100, 40, -100), ln(40, -100, 40, -150)};
    in.facing = FacingPass{50, 0, 1, 0.5};
    const std::string text = post(in);
    EXPECT_TRUE(has(text, "(=== SECTION 1/3 [Z-0.0 a Z-50.0] ===)\nG00 A50.000"));
    // The headstock feeds each section with the tool clear of the bar.
    EXPECT_TRUE(has(text, "(=== SECTION 3/3 [Z-100.0 a Z-150.0] ===)\nG00 X48.000\nG00 A150.000"));
    EXPECT_TRUE(has(text, "G00 X30.600\nG01 Z-49.500 F0.250 (ROUGHING)"));
    EXPECT_TRUE(has(text, "G00 X37.300\n"));
    // Section 3 starts on the Ø40 shoulder: one pass at Ø40.6 over its length.
    const auto third = text.find("SECTION 3/3 [Z");
    ASSERT_NE(third, std::string::npos);
    // In the part's own Z: it comes in 2 mm before Z-100, over section 2's
    // Ø30.6, and runs to 0.5 short of Z-150.
    EXPECT_TRUE(has(text.substr(third), "(Pass 1/1)\nG00 X48.000\nG00 Z-98.000 (APPROACH Z)\nG00 X40.600\n"
                                        "G01 Z-149.500 F0.250 (ROUGHING)"));
    // Section 2's passes under Ø40 stop 0.3 before the shoulder at its end,
    // having come in over section 1's end.
    EXPECT_TRUE(has(text, "G00 Z-48.000 (APPROACH Z)\nG00 X30.600\nG01 Z-99.700 F0.250 (ROUGHING)"));
    // Finishing section 1 runs the drawn Ø30 in its own Z.
    EXPECT_TRUE(
        has(text, "G00 X30.000\nG00 Z2.000 (APPROACH)\nG01 Z0.000 F0.100 (ENTRY)\nG01 X30.000 Z-50.000"));
    // Section 2's finishing picks the finished Ø30 up 2 mm before its start.
    EXPECT_TRUE(has(text, "G00 A100.000 (HEADSTOCK FEEDS SECTION 2)\nG00 Z-48.000 (APPROACH)\nG00 X31.000\n"
                          "G01 X30.000 F0.100 (ENTRY)\nG01 X30.000 Z-100.000"));
    EXPECT_FALSE(has(text, "=== FACING ==="));
    EXPECT_TRUE(has(text, "G00 A0.000 (HEADSTOCK AT ZERO)\nG00 X94.000 (TOOL CHANGE POSITION)"));
}

TEST(LathePostProcessor, SlidingHeadstockWritesOnlyThePassesThatCut)
{
    // A face chamfer from Ø17 to Ø20, then Ø20 to Z-20, from a Ø44 bar:
    // (44 - 17.6) / 2 = 13.2 in 7 passes of 1.886, the last at Ø17.6. It
    // would end on the chamfer before Z0, so 6 passes are written, the
    // last at 44 - 12 × 13.2 / 7 = Ø21.371 to Z-19.7.
    LathePostInput in;
    in.dialect = "fanuc";
    in.slidingHeadstock = true;
    in.geometry.rawDiameter = 44;
    in.geometry.rawLength = 80;
    in.geometry.elements
        = {ln(0, 0, 17, 0), ln(17, 0, 20, -1.5), ln(20, -1.5, 20, -20), ln(20, -20, 44, -20)};
    const std::string text = post(in);
    EXPECT_TRUE(has(text, "(Pass 6/6)\nG00 X48.000\nG00 Z2.000 (APPROACH Z)\nG00 X21.371\n"
                          "G01 Z-19.700 F0.250 (ROUGHING)\n"));
    EXPECT_FALSE(has(text, "/7)"));
}

// A sliding headstock needs the A word that feeds the bar: the ISO and
// SINUMERIK programs write it, a DIN PLUS, OSP or PAL program has none and
// is refused whole, whatever else the part asks. The same controls still
// post the part for a chuck lathe.
TEST(LathePostProcessor, OnlyAControlWithABarFeedPostsASlidingHeadstock)
{
    const struct {
        const char* dialect;
        const char* refusedAs;  // the control the message names; none posts
    } cases[] = {
        {"fanuc", nullptr}, {"haas", nullptr}, {"siemens", nullptr}, {"heidenhain", "DIN PLUS"},
        {"okuma", "OSP"},   {"pal", "PAL"},    {"mazak", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        LathePostInput in = shaft(c.dialect);
        in.slidingHeadstock = true;
        in.threads = {ThreadFeature{0, -20, 40, 1.5, "M40x1.5"}};
        const auto sliding = LathePostProcessor(in).generate();
        if (!c.refusedAs) {
            ASSERT_TRUE(sliding) << sliding.error();
            EXPECT_TRUE(has(*sliding, "G00 A60.000 "));
            EXPECT_FALSE(controlWithoutBarFeed(c.dialect));
            continue;
        }
        ASSERT_FALSE(sliding);
        EXPECT_EQ(sliding.error().find(std::string(c.refusedAs) + " has no bar feed: "), 0u)
            << sliding.error();
        EXPECT_TRUE(has(sliding.error(), "A axis")) << sliding.error();
        EXPECT_EQ(controlWithoutBarFeed(c.dialect), std::optional<std::string>(c.refusedAs));
        in.slidingHeadstock = false;
        EXPECT_TRUE(LathePostProcessor(in).generate());
    }
}

}  // namespace
}  // namespace dorvilex::lathe_cam
