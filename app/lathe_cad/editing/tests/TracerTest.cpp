/*
 * Checks the profile tracer, which turns successive taps into a path over the drawn elements. In
 * the state, tracerPath holds element indices and tracerEntryEnds the end or corner where each one
 * is entered, so the two lists are read in parallel. The tests tap through lines, a groove and a
 * circle, then confirm the path or step back. A reference to the controller's state is kept
 * throughout, so every check sees the state after the latest tap.
 */
#include "app/lathe_cad/editing/tests/EditorFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using testing::EditorRig;
using testing::kPi;

void tapAt(EditorRig& rig, CanvasPoint p) { rig.controller.traceTap(p, p); }

TEST(TracerSteps, GrooveCornersInWalkingOrder)
{
    struct Case {
        int entry, exit;
        std::vector<int> steps;
    };
    // The walk around a groove is 0, 2, 3, 1: down one wall, along the bottom, up the other. The
    // steps list the corner where each side is entered, so the exit corner is left out: 0 to 1
    // gives 0, 2, 3. Entering and leaving at the same corner gives that corner alone.
    const Case cases[] = {{0, 1, {0, 2, 3}}, {2, 0, {2}}, {1, 0, {1, 3, 2}}, {2, 1, {2, 3}}, {3, 3, {3}}};
    for (const Case& c : cases)
        EXPECT_EQ(grooveCornerSteps(c.entry, c.exit), c.steps) << c.entry << "→" << c.exit;
}

TEST(Tracer, LinesDirectAndThroughASharedVertex)
{
    EditorRig rig;
    std::vector<std::string> log;
    rig.controller.onDebugLog = [&](const std::string& line) { log.push_back(line); };
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    rig.drawing.addElement(rig.line({200, 150}, {200, 100}));
    const auto& s = rig.controller.state();

    tapAt(rig, {400, 400});  // nothing within 32 px
    EXPECT_FALSE(s.tracerActive);
    // 3.6 px from the first line's start, so the trace begins there; one tap is a starting point
    // and not yet a path.
    tapAt(rig, {103, 152});
    EXPECT_TRUE(s.tracerActive);
    EXPECT_TRUE(s.tracerPath.empty());
    // The shared vertex counts as the first line's end: the direct path.
    tapAt(rig, {200, 150});
    EXPECT_EQ(s.tracerPath, (std::vector<std::size_t>{0}));
    EXPECT_EQ(s.tracerEntryEnds, (std::vector<int>{0}));
    // The far end of the second line: found by its two ends.
    tapAt(rig, {200, 100});
    EXPECT_EQ(s.tracerPath, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(s.tracerEntryEnds, (std::vector<int>{0, 0}));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back().rfind("PROFILO path=", 0), 0u);

    rig.controller.confirmTrace();
    // The confirmed chain is saved as layer ids and not as indices. The line builder sets no id,
    // so the elements have theirs only once they are in the drawing.
    EXPECT_EQ(rig.drawing.profile.manualChain,
              (std::vector<std::string>{*rig.drawing.elements[0].layerId, *rig.drawing.elements[1].layerId}));
    EXPECT_FALSE(s.tracerActive);
    EXPECT_EQ(rig.controller.tool(), AdvancedDrawingTool::select);
    EXPECT_EQ(rig.snacks.back(), "lathe.pt_pathConfirmed");
}

TEST(Tracer, AGrooveWalkedSideBySide)
{
    EditorRig rig;
    rig.controller.addGroove({160, 150}, {});
    const auto& s = rig.controller.state();
    const CadElement& g = rig.drawing.elements[0];
    tapAt(rig, g.points[0]);
    tapAt(rig, g.points[1]);
    // One groove fills three places in the path, one for each side walked, so an index may repeat.
    EXPECT_EQ(s.tracerPath, (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(s.tracerEntryEnds, (std::vector<int>{0, 2, 3}));
}

TEST(Tracer, TwoTapsOnACircleCutTheUpperArc)
{
    EditorRig rig;
    rig.drawing.addElement(rig.circle({300, 150}, 50));
    const auto& s = rig.controller.state();
    tapAt(rig, {350, 150});  // right
    // 2.8 px from the first tap. If it counted as the second point, a tiny arc would be cut here.
    tapAt(rig, {352, 152});  // under 6 px from the first: ignored
    EXPECT_EQ(rig.drawing.elements.size(), 1u);
    tapAt(rig, {250, 150});  // left
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    EXPECT_EQ(rig.drawing.elements[0].type, ElementType::circle) << "the circle stays";
    const CadElement& arc = rig.drawing.elements[1];
    // The path names the new arc at index 1, not the circle it was cut from.
    EXPECT_EQ(s.tracerPath, (std::vector<std::size_t>{1}));
    EXPECT_EQ(rig.snacks.back(), "lathe.pt_arcAdded");
    // From the right to the left through the top: the negative canvas sweep.
    EXPECT_FALSE(*arc.arcClockwise);
    EXPECT_EQ(rig.drawing.undoStack.size(), 1u);
}

TEST(Tracer, ACustomPointBelowTheCentreKeepsTheLowerArc)
{
    EditorRig rig;
    rig.drawing.addElement(rig.circle({300, 150}, 50));
    // Canvas (300,200), on the circle's bottom: Ø0 Z48.
    rig.controller.customSnapPoints() = {{0, 48}};
    tapAt(rig, {350, 150});
    tapAt(rig, {250, 150});
    ASSERT_EQ(rig.drawing.elements.size(), 2u);
    // From the right through the bottom to the left the canvas angle grows from 0 to pi, which is
    // clockwise because y points down.
    EXPECT_TRUE(*rig.drawing.elements[1].arcClockwise);
}

TEST(Tracer, AfterACirclePointOnlyBothEndsConnect)
{
    EditorRig rig;
    std::vector<std::string> log;
    rig.controller.onDebugLog = [&](const std::string& line) { log.push_back(line); };
    rig.drawing.addElement(rig.circle({300, 300}, 50));
    rig.drawing.addElement(rig.line({100, 150}, {200, 150}));
    tapAt(rig, {350, 300});
    // Both ends of the line are over 200 px from the tapped circle point, so neither can connect
    // to it.
    tapAt(rig, {200, 150});
    EXPECT_TRUE(rig.controller.state().tracerPath.empty());
    EXPECT_EQ(log.back(), "PROFILO WARNING: nessun connettore trovato!");
    EXPECT_EQ(rig.haptics.pulses.back(), HapticPulse::warning);
    // Two taps were made, so taking back two leaves nothing and ends the trace.
    rig.controller.stepBackTrace();
    rig.controller.stepBackTrace();
    EXPECT_FALSE(rig.controller.state().tracerActive);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
