/*
 * Checks the milling emitter by the text it writes: small projects are built in memory, turned
 * into G-code and compared with the expected program, block or fault. Some tests run the whole
 * generation, while others ask for a single contour, pocket or drilling block and so leave out the
 * header and footer. The helpers set the date, the plate and the program name; the rest comes from
 * the default settings, so many expected numbers (tool diameter 10, plunge feed 150, safe height
 * 10) change with those defaults. The last test reads settings from JSON.
 */
#include "app/milling_cam/emit/MillingGcodeEmitter.h"
#include "app/milling_cam/emit/MillingSettingsJson.h"
#include "app/milling_cam/emit/tests/CamLayers.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace dorvilex::milling_cam {
namespace {

using milling_cad::LayerType;
using milling_cad::MillingCamLayer;
using milling_cad::MillingCamProject;
using milling_cad::MillingOperation;

// The date is passed in rather than read from the clock, so the header can be compared as fixed
// text. Day and month are different single digits, which shows both the order (day first) and the
// zero padding.
const QDate kDate(2026, 3, 5);

// Builds on camLayer and sets what the emitter tests vary. The compensation is G41 unless told
// otherwise, so a test that wants a contour without leads passes G40.
MillingCamLayer layerOf(std::string name, LayerType type, std::vector<cnc::PlanePoint> mc,
                        MillingOperation op, double depth, std::string comp = "G41")
{
    // The name is copied here and moved into the id on the next line. In the other order camLayer
    // would get a string already moved from.
    MillingCamLayer l = camLayer(name, type, std::move(mc));
    l.id = std::move(name);
    l.operation = op;
    l.depthZ = depth;
    l.toolCompensation = std::move(comp);
    return l;
}

MillingCamProject plate(double w = 100, double h = 80, double d = 10)
{
    MillingCamProject p;
    p.name = "Prova";
    p.workpieceWidth = w;
    p.workpieceHeight = h;
    p.workpieceDepth = d;
    return p;
}

MillingGcodeSettings settings()
{
    MillingGcodeSettings s;
    s.programName = "PROVA";
    return s;
}

// Runs the whole generation and records a test failure, with the emitter's message, when it is
// refused. It then returns an empty text, so the caller goes on to its own comparisons instead of
// reading a result that holds no program.
std::string generated(const MillingCamProject& p, const MillingGcodeSettings& s = settings(),
                      bool italian = true)
{
    const auto out = MillingGcodeEmitter(p, s, kDate, italian).generate();
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return out ? *out : std::string();
}

// Blank lines within the text are kept as empty strings; a newline at the very end adds no extra
// entry.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

TEST(MillingGcodeEmitter, AWholeProgramHasTheFixedTextForms)
{
    MillingCamProject p = plate();
    p.layers.push_back(
        layerOf("Linea 1", LayerType::line, {{10, 10}, {50, 10}}, MillingOperation::contour, -2, "G40"));
    MillingCamLayer hole = layerOf("Cerchio 2", LayerType::circle, {{30, 40}}, MillingOperation::drill, -6);
    // A drilled circle is a hole at its centre: neither the radius of 3 nor the default G41 leaves
    // a trace in the G81 line, even with a tool of diameter 10.
    hole.arcRadius = 3;
    p.layers.push_back(hole);
    // The whole text is compared, blank lines included, so a change to a fixed line shows here.
    // The contour has G40 and starts on its first point without leads: rapid over (10, 10), rapid
    // down to Z2, feed at 150 to Z-2, then the cut at 500. Layers are grouped under a heading for
    // their operation, and the drilled one is named at the end of its cycle line.
    EXPECT_EQ(generated(p), "O0001\n"
                            "( PROVA )\n"
                            "( DATA: 05/03/2026 )\n"
                            "( GREZZO: 100.0 x 80.0 x 10.0 mm )\n"
                            "( UTENSILE: D10.0 )\n"
                            "( VC: 3000 RPM  F: 500 mm/min )\n"
                            "( OFFSET: G54 )\n"
                            "%\n"
                            "G91 G28 Z0.\n"
                            "G91 G28 X0. Y0.\n"
                            "G90 G40 G49 G80\n"
                            "G54\n"
                            "T01 M06\n"
                            "G43 H01 ( CORREZIONE LUNGHEZZA )\n"
                            "S3000 M03\n"
                            "G00 Z10.000\n"
                            "( F=500 )\n"
                            "\n"
                            "( === CONTORNATURA === )\n"
                            "( LAYER: Linea 1 - G40 )\n"
                            "( PASSATA 1 - Z-2.000 )\n"
                            "G00 X10.000 Y10.000\n"
                            "G00 Z2.000\n"
                            "G01 Z-2.000 F150\n"
                            "G01 X50.000 Y10.000 F500\n"
                            "G00 Z10.000\n"
                            "\n"
                            "\n"
                            "( === FORATURA === )\n"
                            "G98 G81 X30.000 Y40.000 Z-6.000 R2.000 F150 ( Cerchio 2 )\n"
                            "G80\n"
                            "G00 Z10.000\n"
                            "\n"
                            "\n"
                            "G00 Z10.000 M05\n"
                            "G91 G28 Z0. M09\n"
                            "G91 G28 X0. Y0.\n"
                            "G90\n"
                            "M30\n"
                            "%\n");
}

TEST(MillingGcodeEmitter, EnglishCommentsAndTheToolsNumberInHAndD)
{
    MillingCamProject p = plate(120, 80, 20);
    p.layers.push_back(
        layerOf("L", LayerType::line, {{0, 0}, {10, 0}}, MillingOperation::contour, -1, "G41"));
    MillingGcodeSettings s = settings();
    // The tool number is used as typed: T7 gives T7, H7 and D7, where the default settings give
    // T01, H01 and D01.
    s.toolName = "T7";
    s.toolDiameter = 6;
    // Speeds and feeds are written as whole numbers: 4500.4 becomes S4500, and the feed of 799.5
    // below becomes F=800.
    s.spindleSpeed = 4500.4;
    s.feedXY = 799.5;
    s.workOffset = "G55";
    const std::string text = generated(p, s, false);
    // Each text is searched with a newline on both sides, so it must fill a line by itself;
    // otherwise G55 would already be found inside the offset comment. The tool length comment
    // stays Italian in the English program too.
    for (const char* expected : {"( DATE: 05/03/2026 )", "( STOCK: 120.0 x 80.0 x 20.0 mm )",
                                 "( TOOL: D6.0 )", "( VC: 4500 RPM  F: 800 mm/min )", "( OFFSET: G55 )",
                                 "G55", "T7 M06", "G43 H7 ( CORREZIONE LUNGHEZZA )", "S4500 M03", "( F=800 )",
                                 "( === CONTOURING === )", "( PASS 1 - Z-1.000 )", "G41 D7"})
        EXPECT_NE(text.find(std::string("\n") + expected + "\n"), std::string::npos) << expected;
}

// Each layer's passes go to its own depth, not through the plate.
TEST(MillingGcodeEmitter, PassesStopAtTheLayersDepth)
{
    // With depth -5 and step 2 the passes go to -2 and -4, and the third is held at -5 instead of
    // -6. A step larger than the depth gives one pass at the depth itself. Depth 0 gives no
    // plunge, yet the program is still generated.
    const struct {
        double depth;
        double step;
        std::vector<std::string> words;
    } rows[] = {
        {-5, 2, {"Z-2.000", "Z-4.000", "Z-5.000"}},
        {-3, 2, {"Z-2.000", "Z-3.000"}},
        {-1, 2, {"Z-1.000"}},
        {-0.5, 0.25, {"Z-0.250", "Z-0.500"}},
        {0, 2, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.depth);
        MillingCamProject p = plate(100, 80, 20);
        p.layers.push_back(
            layerOf("L", LayerType::line, {{0, 0}, {10, 0}}, MillingOperation::contour, r.depth, "G40"));
        MillingGcodeSettings s = settings();
        s.stepDown = r.step;
        std::vector<std::string> plunges;
        // A plunge is a line that begins with G01 Z. Its word is cut from index 4, the Z, up to
        // the next space: in "G01 Z-2.000 F150" that space is at 11, so 7 characters are taken,
        // "Z-2.000".
        for (const std::string& l : linesOf(generated(p, s)))
            if (l.rfind("G01 Z", 0) == 0)
                plunges.push_back(l.substr(4, l.find(' ', 4) - 4));
        EXPECT_EQ(plunges, r.words);
    }
}

// An open line is cut once: in along the tangent on the tool's side, the
// line, out along the tangent with the compensation cancelled on the way.
TEST(MillingGcodeEmitter, AnOpenLineIsCutOnceWithLeadsAndSeparateWords)
{
    MillingCamProject p = plate();
    p.layers.push_back(
        layerOf("L", LayerType::line, {{10, 10}, {50, 10}}, MillingOperation::contour, -2, "G41"));
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(block);
    // The cut runs towards +X, so its left is +Y: the tool comes down 5 mm before (10, 10) and 5
    // mm to the left, at (5, 15), and leaves to (55, 15). G41 follows the plunge and is taken up
    // during the lead-in, so the offset is in place when the line itself begins. The G40 on the
    // lead-out removes it while moving away from the part.
    EXPECT_EQ(*block, "( LAYER: L - G41 )\n"
                      "( PASSATA 1 - Z-2.000 )\n"
                      "G00 X5.000 Y15.000\n"
                      "G00 Z2.000\n"
                      "G01 Z-2.000 F150\n"
                      "G41 D01\n"
                      "G01 X10.000 Y10.000 F500\n"
                      "G01 X50.000 Y10.000 F500\n"
                      "G40 G01 X55.000 Y15.000 F500\n"
                      "G00 Z10.000");
    // G42 keeps the tool on the right: the leads come from below.
    p.layers[0].toolCompensation = "G42";
    // The sideways 5 mm now goes down from the line, to Y5 instead of Y15, on the way in and on
    // the way out.
    const auto right = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(right);
    EXPECT_NE(right->find("G00 X5.000 Y5.000\n"), std::string::npos);
    EXPECT_NE(right->find("G42 D01\n"), std::string::npos);
    EXPECT_NE(right->find("G40 G01 X55.000 Y5.000 F500"), std::string::npos);
}

// The compensation is the layer's own; a project value does not override it.
TEST(MillingGcodeEmitter, TheCompensationIsTheLayers)
{
    // The text must match exactly: lower case or a trailing space counts as no compensation, just
    // as G40 and an empty text do.
    const struct {
        const char* text;
        const char* word;
    } rows[] = {{"G41", "G41"}, {"G42", "G42"}, {"G40", ""}, {"", ""}, {"g41", ""}, {"G41 ", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(compensationWord(r.text), r.word) << r.text;

    MillingCamProject p = plate();
    // The project asks for G42 and the layer for G40, so a compensation call with a D word in the
    // program would show that the project's value had been used.
    p.toolCompensation = "G42";
    p.layers.push_back(
        layerOf("L", LayerType::line, {{10, 10}, {50, 10}}, MillingOperation::contour, -2, "G40"));
    const std::string text = generated(p);
    EXPECT_EQ(text.find("G41 D"), std::string::npos);
    EXPECT_EQ(text.find("G42 D"), std::string::npos);
}

// An arc layer is its arc from start to end, never a pie slice from the
// centre; its flag (a negative sweep on the y-down canvas) turns it
// counter-clockwise on the drawing, G03.
TEST(MillingGcodeEmitter, AnArcLayerIsCutAsItsArc)
{
    MillingCamProject p = plate();
    // The points are centre, start and end: a quarter turn of radius 10 about (50, 40), from (60,
    // 40) to (50, 50).
    MillingCamLayer arc
        = layerOf("A", LayerType::arc, {{50, 40}, {60, 40}, {50, 50}}, MillingOperation::contour, -2, "G40");
    arc.arcRadius = 10;
    arc.arcClockwise = true;
    p.layers.push_back(arc);
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, "( LAYER: A - G40 )\n"
                      "( PASSATA 1 - Z-2.000 )\n"
                      "G00 X60.000 Y40.000\n"
                      "G00 Z2.000\n"
                      "G01 Z-2.000 F150\n"
                      "G03 X50.000 Y50.000 I-10.000 J0.000 F500\n"
                      "G00 Z10.000");
    p.layers[0].arcClockwise = false;
    const auto cw = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(cw);
    EXPECT_NE(cw->find("G02 X50.000 Y50.000 I-10.000 J0.000 F500"), std::string::npos);
}

// A rectangle's contour goes round its four sides (no diagonal), from the
// middle of its longest side when compensated; a circle round its rim.
TEST(MillingGcodeEmitter, ClosedShapesAreCutRoundTheirOutline)
{
    MillingCamProject p = plate();
    p.layers.push_back(
        layerOf("R", LayerType::rectangle, {{10, 10}, {70, 30}}, MillingOperation::contour, -2, "G41"));
    const auto rect = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(rect);
    // Clockwise travel keeps the tool's left side outside. The top, (10, 30) to (70, 30), is a
    // longest side, so the path starts at its middle, X40, and that side is cut in two halves, one
    // first and one last. Both leads lie 5 mm outside it at Y35: in from X35, out to X45.
    EXPECT_EQ(*rect, "( LAYER: R - G41 )\n"
                     "( PASSATA 1 - Z-2.000 )\n"
                     "G00 X35.000 Y35.000\n"
                     "G00 Z2.000\n"
                     "G01 Z-2.000 F150\n"
                     "G41 D01\n"
                     "G01 X40.000 Y30.000 F500\n"
                     "G01 X70.000 Y30.000 F500\n"
                     "G01 X70.000 Y10.000 F500\n"
                     "G01 X10.000 Y10.000 F500\n"
                     "G01 X10.000 Y30.000 F500\n"
                     "G01 X40.000 Y30.000 F500\n"
                     "G40 G01 X45.000 Y35.000 F500\n"
                     "G00 Z10.000");

    MillingCamLayer circle
        = layerOf("C", LayerType::circle, {{50, 40}}, MillingOperation::contour, -2, "G40");
    circle.arcRadius = 12;
    p.layers = {circle};
    const auto rim = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(rim);
    // The rim is two half turns, from the top (50, 52) to the bottom (50, 28) and back, with the
    // centre 12 below and then 12 above each start. With G40 there are no leads, and the cut
    // begins where the layer's outline does.
    EXPECT_EQ(*rim, "( LAYER: C - G40 )\n"
                    "( PASSATA 1 - Z-2.000 )\n"
                    "G00 X50.000 Y52.000\n"
                    "G00 Z2.000\n"
                    "G01 Z-2.000 F150\n"
                    "G02 X50.000 Y28.000 I0.000 J-12.000 F500\n"
                    "G02 X50.000 Y52.000 I0.000 J12.000 F500\n"
                    "G00 Z10.000");
}

// A slot's outline clockwise from the middle of its upper side, G41 keeping
// the tool outside: arcs about the end centres, I and J from each arc's start.
TEST(MillingGcodeEmitter, ASlotContourRunsRoundItsStadium)
{
    MillingCamProject p = plate();
    MillingCamLayer slot
        = layerOf("S", LayerType::slot, {{30, 40}, {70, 40}}, MillingOperation::contour, -2, "G41");
    slot.arcRadius = 15;
    p.layers.push_back(slot);
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(block);
    // Radius 15 about (30, 40) and (70, 40) puts the straight sides at Y55 and Y25, and the path
    // starts halfway along the upper one, at X50. Each end is one G02 half turn: from (70, 55) the
    // centre is 15 below, J-15; from (30, 25) it is 15 above, J15.
    EXPECT_EQ(*block, "( LAYER: S - G41 )\n"
                      "( PASSATA 1 - Z-2.000 )\n"
                      "G00 X45.000 Y60.000\n"
                      "G00 Z2.000\n"
                      "G01 Z-2.000 F150\n"
                      "G41 D01\n"
                      "G01 X50.000 Y55.000 F500\n"
                      "G01 X70.000 Y55.000 F500\n"
                      "G02 X70.000 Y25.000 I0.000 J-15.000 F500\n"
                      "G01 X30.000 Y25.000 F500\n"
                      "G02 X30.000 Y55.000 I0.000 J15.000 F500\n"
                      "G01 X50.000 Y55.000 F500\n"
                      "G40 G01 X55.000 Y60.000 F500\n"
                      "G00 Z10.000");
}

TEST(MillingGcodeEmitter, APointIsPlungedAndANearlyClosedPolygonNotClosedAgain)
{
    MillingCamProject p = plate();
    // One point is too few for a line, so the layer has no path elements; the tool plunges at the
    // point and lifts again. The comment still names G41, but with no cut to lead into, no
    // compensation is switched on.
    p.layers.push_back(layerOf("P", LayerType::line, {{20, 30}}, MillingOperation::contour, -1, "G41"));
    const auto point = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, "( LAYER: P - G41 )\n"
                      "( PASSATA 1 - Z-1.000 )\n"
                      "G00 X20.000 Y30.000\n"
                      "G00 Z2.000\n"
                      "G01 Z-1.000 F150\n"
                      "G00 Z10.000");
    // The last vertex 0.005 from the first: the outline is closed already.
    p.layers[0] = layerOf("T", LayerType::polygon, {{0, 0}, {40, 0}, {0, 30}, {0.005, 0}},
                          MillingOperation::contour, -1, "G40");
    const auto triangle = MillingGcodeEmitter(p, settings(), kDate, true).contourBlock(p.layers[0]);
    ASSERT_TRUE(triangle);
    // No cut back to X0.000 follows the last vertex: the remaining gap of 0.005 mm counts as
    // closed, so the path ends at X0.005.
    EXPECT_EQ(*triangle, "( LAYER: T - G40 )\n"
                         "( PASSATA 1 - Z-1.000 )\n"
                         "G00 X0.000 Y0.000\n"
                         "G00 Z2.000\n"
                         "G01 Z-1.000 F150\n"
                         "G01 X40.000 Y0.000 F500\n"
                         "G01 X0.000 Y30.000 F500\n"
                         "G01 X0.005 Y0.000 F500\n"
                         "G00 Z10.000");
}

TEST(MillingGcodeEmitter, DrillingStartsOnTheFirstHole)
{
    MillingCamProject p = plate();
    p.layers.push_back(layerOf("H1", LayerType::circle, {{10, 10}}, MillingOperation::drill, -5));
    // The hidden hole lies between two visible ones and is handed to drillingBlock with the rest,
    // so it is the block itself that has to skip it.
    MillingCamLayer hidden = layerOf("H2", LayerType::circle, {{20, 10}}, MillingOperation::drill, -5);
    hidden.isVisible = false;
    p.layers.push_back(hidden);
    p.layers.push_back(layerOf("H3", LayerType::circle, {{30, 10}}, MillingOperation::drill, -5));
    p.layers.push_back(
        layerOf("H4", LayerType::rectangle, {{40, 10}, {50, 20}}, MillingOperation::drill, -8));
    // The pointers lead into p.layers, so they are taken after the last push_back, which could
    // move the layers in memory.
    std::vector<const MillingCamLayer*> drills;
    for (const auto& l : p.layers)
        drills.push_back(&l);
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).drillingBlock(drills);
    ASSERT_TRUE(block);
    // The drilling cycle is modal: the first hole carries G81 with Z, R and F, and later lines
    // repeat only what changes. H3 has the depth of H1 and needs no Z word; H4 goes to -8 and gets
    // one. H4 is a rectangle and is drilled at its first point, (40, 10). G80 ends the cycle
    // before the tool lifts.
    EXPECT_EQ(*block, "G98 G81 X10.000 Y10.000 Z-5.000 R2.000 F150 ( H1 )\n"
                      "X30.000 Y10.000 ( H3 )\n"
                      "X40.000 Y10.000 Z-8.000 ( H4 )\n"
                      "G80\n"
                      "G00 Z10.000");
    // No hole to drill: no cycle at all, not one in the air.
    const auto none = MillingGcodeEmitter(p, settings(), kDate, true).drillingBlock({&p.layers[1]});
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, "");
}

TEST(MillingGcodeEmitter, HiddenLockedAndEngravedLayersAreLeftOut)
{
    MillingCamProject p = plate();
    MillingCamLayer hidden = layerOf("H", LayerType::line, {{0, 0}, {9, 0}}, MillingOperation::contour, -2);
    hidden.isVisible = false;
    MillingCamLayer locked
        = layerOf("K", LayerType::rectangle, {{0, 0}, {30, 30}}, MillingOperation::pocket, -2);
    locked.isLocked = true;
    p.layers
        = {hidden, locked, layerOf("E", LayerType::line, {{0, 0}, {9, 0}}, MillingOperation::engrave, -2)};
    const std::string text = generated(p);
    // The contour and pocket headings still appear, although their layers are hidden or locked and
    // nothing is cut under them; the engraved layer gets no heading. The searched text runs on
    // into the first footer line, which shows that nothing stands between.
    EXPECT_NE(text.find("( === CONTORNATURA === )\n\n( === TASCHE === )\n\nG00 Z10.000 M05\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("LAYER: H"), std::string::npos);
    EXPECT_EQ(text.find("TASCA: K"), std::string::npos);
    EXPECT_EQ(text.find("E )"), std::string::npos);
}

// A name cannot end the comment it is written in.
TEST(MillingGcodeEmitter, NamesStayInsideTheirComments)
{
    MillingCamProject p = plate();
    p.layers.push_back(
        layerOf("a) G00 Z-50 (", LayerType::line, {{0, 0}, {9, 0}}, MillingOperation::contour, -1, "G40"));
    MillingGcodeSettings s = settings();
    // As typed, the bracket would close the comment and the newline would put M30, the end of the
    // program, on a line of its own. Round brackets become square ones and the newline a space, so
    // the name stays in one comment.
    s.programName = "X)\nM30";
    const std::string text = generated(p, s);
    EXPECT_NE(text.find("( X] M30 )\n"), std::string::npos);
    EXPECT_NE(text.find("( LAYER: a] G00 Z-50 [ - G40 )\n"), std::string::npos);
}

// Rings by offsetting the pocket's own outline: the 100 × 40 pocket with a
// D10 is cleared to its ends, the last ring is the wall's finishing pass,
// and nothing goes nearer the wall than the tool radius.
TEST(MillingGcodeEmitter, APocketIsClearedInRingsOfItsOwnOutline)
{
    MillingCamProject p = plate(120, 60, 20);
    p.layers.push_back(layerOf("P", LayerType::rectangle, {{0, 0}, {100, 40}}, MillingOperation::pocket, -2));
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).pocketBlock(p.layers[0]);
    ASSERT_TRUE(block);
    const std::vector<std::string> lines = linesOf(*block);
    // Needed before lines[0], lines[1] and back() are read: on a shorter block the test stops
    // here.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "( TASCA: P )");
    EXPECT_EQ(lines[1], "( TASCA PASSATA 1 - Z-2.000 )");
    EXPECT_EQ(lines.back(), "G00 Z10.000");
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    std::vector<std::string> lastRing;
    // Cuts are the lines that begin with G01 X; plunges begin with G01 Z and are passed over. Each
    // number is read from just after its letter and ends at the next space.
    for (const std::string& l : lines) {
        if (l.rfind("G01 X", 0) != 0)
            continue;
        double x = 0, y = 0;
        std::istringstream(l.substr(5)) >> x;
        std::istringstream(l.substr(l.find('Y') + 1)) >> y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The tool's centre stays one radius from each wall: 0 + 5, 100 - 5 and 40 - 5. The values are
    // read back from text with three decimals, so tiny errors from the offsetting do not disturb
    // the comparison.
    EXPECT_DOUBLE_EQ(minX, 5);
    EXPECT_DOUBLE_EQ(maxX, 95);
    EXPECT_DOUBLE_EQ(minY, 5);
    EXPECT_DOUBLE_EQ(maxY, 35);
    // The last five cuts close the finishing rectangle 5 mm inside the walls.
    const std::string joined = *block;
    for (const char* corner : {"X5.000 Y5.000", "X95.000 Y5.000", "X95.000 Y35.000", "X5.000 Y35.000"})
        EXPECT_NE(joined.rfind(corner), std::string::npos) << corner;
    // Rings 5, 10 and 15 mm in, then the middle line 20 mm in from the long
    // walls, from X20 to X80.
    for (const char* ring : {"X10.000 Y10.000", "X90.000 Y30.000", "X15.000 Y15.000", "X85.000 Y25.000",
                             "X20.000 Y20.000", "X80.000 Y20.000"})
        EXPECT_NE(joined.find(ring), std::string::npos) << ring;
}

TEST(MillingGcodeEmitter, AnIslandIsLeftStanding)
{
    MillingCamProject p = plate();
    p.layers.push_back(layerOf("P", LayerType::rectangle, {{0, 0}, {80, 60}}, MillingOperation::pocket, -2));
    p.layers.push_back(
        layerOf("I", LayerType::rectangle, {{30, 20}, {50, 40}}, MillingOperation::pocket, -2));
    // One emitter with the whole project serves both blocks, because a pocket is an island only by
    // its place inside another: (30, 20) to (50, 40) lies within (0, 0) to (80, 60). The island's
    // own block holds comments and no cuts.
    const MillingGcodeEmitter emitter(p, settings(), kDate, true);
    const auto island = emitter.pocketBlock(p.layers[1]);
    ASSERT_TRUE(island);
    EXPECT_EQ(*island, "( TASCA: I )\n( ISOLA )");
    const auto pocket = emitter.pocketBlock(p.layers[0]);
    ASSERT_TRUE(pocket);
    // No cut comes within a tool radius of the island (30..50 × 20..40).
    for (const std::string& l : linesOf(*pocket)) {
        if (l.rfind("G01 X", 0) != 0)
            continue;
        double x = 0, y = 0;
        std::istringstream(l.substr(5)) >> x;
        std::istringstream(l.substr(l.find('Y') + 1)) >> y;
        // Together dx and dy give the distance to the island's rectangle: each is 0 between its
        // two sides, else the gap to the nearer one. At (25, 30) dx is 5 and dy 0, a distance of
        // 5; at (26, 16) both are 4, which gives about 5.66.
        const double dx = std::max({30 - x, 0.0, x - 50});
        const double dy = std::max({20 - y, 0.0, y - 40});
        // The slack equals kPocketChordTolerance, the most a chord may stand off its arc.
        EXPECT_GE(std::hypot(dx, dy), 5 - 0.002) << l;
    }
}

// Every value the dialog takes is checked: nothing hangs, nothing
// "succeeds" with a program that cuts something else.
TEST(MillingGcodeEmitter, ValuesThatMakeNoProgramAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        std::function<void(MillingCamProject&, MillingGcodeSettings&)> change;
        EmitFaultKind kind;
        const char* subject;
    };
    // NaN is tried beside zero and negative values because it compares false with every number, so
    // a test such as "not above zero" and one such as "zero or below" treat it differently. The
    // safe height of 1 is refused for lying under the approach height of 2, and the program number
    // for lacking its letter O.
    const Row rows[] = {
        {"diameter 0", [](auto&, auto& s) { s.toolDiameter = 0; }, EmitFaultKind::badSetting, "toolDiameter"},
        {"diameter < 0", [](auto&, auto& s) { s.toolDiameter = -4; }, EmitFaultKind::badSetting,
         "toolDiameter"},
        {"step down 0", [](auto&, auto& s) { s.stepDown = 0; }, EmitFaultKind::badSetting, "stepDown"},
        {"feed NaN", [=](auto&, auto& s) { s.feedXY = nan; }, EmitFaultKind::badSetting, "feedXY"},
        {"plunge feed 0", [](auto&, auto& s) { s.feedZ = 0; }, EmitFaultKind::badSetting, "feedZ"},
        {"speed 0", [](auto&, auto& s) { s.spindleSpeed = 0; }, EmitFaultKind::badSetting, "spindleSpeed"},
        {"safe Z below approach", [](auto&, auto& s) { s.safeZ = 1; }, EmitFaultKind::badSetting, "safeZ"},
        {"offset G60", [](auto&, auto& s) { s.workOffset = "G60"; }, EmitFaultKind::badSetting, "workOffset"},
        {"tool X1", [](auto&, auto& s) { s.toolName = "X1"; }, EmitFaultKind::badSetting, "toolName"},
        {"tool T", [](auto&, auto& s) { s.toolName = "T"; }, EmitFaultKind::badSetting, "toolName"},
        {"program 0001", [](auto&, auto& s) { s.programNumber = "0001"; }, EmitFaultKind::badSetting,
         "programNumber"},
        {"plate depth 0", [](auto& p, auto&) { p.workpieceDepth = 0; }, EmitFaultKind::badWorkpiece,
         "workpieceDepth"},
        {"depth above the top", [](auto& p, auto&) { p.layers[0].depthZ = 1; }, EmitFaultKind::badDepth, "L"},
        {"depth NaN", [=](auto& p, auto&) { p.layers[0].depthZ = nan; }, EmitFaultKind::badDepth, "L"},
        {"5000 passes",
         [](auto& p, auto& s) {
             // 5 mm at 0.001 mm a pass makes 5000 passes, which are refused instead of being
             // written out.
             s.stepDown = 0.001;
             p.layers[0].depthZ = -5;
         },
         EmitFaultKind::tooManyPasses, "L"},
        {"point NaN", [=](auto& p, auto&) { p.layers[0].mc[1].u = nan; }, EmitFaultKind::badGeometry, "L"},
        {"slot narrower than the tool",
         [](auto& p, auto&) {
             // The line's two points become the centres of the slot's ends. A radius of 4 makes it
             // 8 mm wide, too narrow for the 10 mm tool.
             p.layers[0].type = LayerType::slot;
             p.layers[0].operation = MillingOperation::pocket;
             p.layers[0].arcRadius = 4;
         },
         EmitFaultKind::toolCannotEnterPocket, "L"},
        {"pocket on a line", [](auto& p, auto&) { p.layers[0].operation = MillingOperation::pocket; },
         EmitFaultKind::pocketNotClosed, "L"},
        {"hole smaller than the tool",
         [](auto& p, auto&) {
             p.layers[0].type = LayerType::circle;
             p.layers[0].mc = {{30, 30}};
             p.layers[0].arcRadius = 4;
             // The rim is cut clockwise, so G42 puts the tool on the right, inside the circle. A
             // tool of radius 5 cannot follow a rim of radius 4 from within.
             p.layers[0].toolCompensation = "G42";
         },
         EmitFaultKind::toolTooLargeForArc, "L"},
        {"circle without radius", [](auto& p, auto&) { p.layers[0].type = LayerType::circle; },
         EmitFaultKind::badGeometry, "L"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MillingCamProject p = plate();
        p.layers.push_back(
            layerOf("L", LayerType::line, {{10, 10}, {50, 10}}, MillingOperation::contour, -2));
        MillingGcodeSettings s = settings();
        r.change(p, s);
        const auto out = MillingGcodeEmitter(p, s, kDate, true).generate();
        // A row that is accepted ends the whole test here, since there is no error to read; the
        // rows after it are not run.
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error().kind, r.kind);
        EXPECT_EQ(out.error().subject, r.subject);
        EXPECT_FALSE(out.error().message().empty());
    }
}

// A pocket exactly the tool's width is still entered (one stroke there and
// back along its middle).
TEST(MillingGcodeEmitter, ASlotAsWideAsTheToolIsCutAlongItsMiddle)
{
    MillingCamProject p = plate();
    MillingCamLayer slot = layerOf("S", LayerType::slot, {{20, 40}, {60, 40}}, MillingOperation::pocket, -1);
    // Radius 5 makes the slot 10 mm wide, so moving its outline in by the tool radius leaves just
    // the line between the end centres, (20, 40) to (60, 40). This is the limit case: with radius
    // 4 the same kind of pocket is refused.
    slot.arcRadius = 5;
    p.layers.push_back(slot);
    const auto block = MillingGcodeEmitter(p, settings(), kDate, true).pocketBlock(p.layers[0]);
    ASSERT_TRUE(block) << block.error().message();
    EXPECT_NE(block->find("X20.000 Y40.000"), std::string::npos) << *block;
    EXPECT_NE(block->find("X60.000 Y40.000"), std::string::npos) << *block;
}

TEST(MillingSettingsJson, KeysReadOverTheDialogsDefaults)
{
    const auto read = settingsFromJson(nlohmann::ordered_json::parse(
        R"({"toolName": "T3", "toolDiameter": 6, "feedXY": 800, "stepDown": 1.5, "workOffset": "G56"})"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->toolName, "T3");
    EXPECT_EQ(read->toolDiameter, 6);
    EXPECT_EQ(read->feedXY, 800);
    EXPECT_EQ(read->stepDown, 1.5);
    EXPECT_EQ(read->workOffset, "G56");
    // From here on the fields were not in the JSON and hold their defaults. approachZ has no key
    // at all: an object that names it would be refused as holding an unknown setting.
    EXPECT_EQ(read->feedZ, 150);
    EXPECT_EQ(read->spindleSpeed, 3000);
    EXPECT_EQ(read->safeZ, 10);
    EXPECT_EQ(read->approachZ, 2);
    EXPECT_EQ(read->programNumber, "O0001");
    // Refused in turn: an array in place of an object, a number given as text, a text given as a
    // number, and a key that differs from toolDiameter only in the case of one letter.
    for (const char* bad :
         {R"([1])", R"({"toolDiameter": "10"})", R"({"toolName": 1})", R"({"tooldiameter": 10})"}) {
        SCOPED_TRACE(bad);
        const auto refused = settingsFromJson(nlohmann::ordered_json::parse(bad));
        ASSERT_FALSE(refused);
        EXPECT_FALSE(refused.error().empty());
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
