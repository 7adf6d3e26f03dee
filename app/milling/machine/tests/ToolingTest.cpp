/*
 * Checks the tooling model on plain objects, with no window or page: the tool table and its
 * carousel pockets, spindle and coolant, vises, work offsets, cutter profiles and the description
 * a tool gets for the viewer. Each test builds its own objects, so the tests can run in any order.
 * Those that exercise the tool manager or the spindle first install a log sink, which drops the
 * lines or collects them to be compared. Two small helpers build tool records and reduce a table
 * to its numbers.
 */
#include "app/milling/machine/MillingTooling.h"
#include "app/milling/machine/tests/MillingFixture.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace dorvilex::milling {
namespace {

// Sets the number, type and diameter only. Length, flute length and the other fields keep
// MillingTool's defaults, and the envelope checks further down start from those.
MillingTool tool(int n, MillingToolType type = MillingToolType::endMill, double d = 10)
{
    MillingTool t;
    t.number = n;
    t.type = type;
    t.diameter = d;
    return t;
}

// Keeps the table's order, so one comparison of the result shows both a wrong order and a
// duplicate.
std::vector<int> numbers(const MillingToolManager& m)
{
    std::vector<int> out;
    for (const auto& t : m.toolTable())
        out.push_back(t.number);
    return out;
}

TEST(ToolManager, TableStaysSortedWithoutDuplicates)
{
    core::ScopedLogSink sink([](std::string_view) {});
    MillingToolManager m;
    for (const MillingTool& t : defaultMillingTools())
        m.upsertTool(t);
    // Number 2 is already in the table, so this upsert has to replace that record: the numbers
    // stay 1, 2, 3 and a lookup gives the new description.
    MillingTool replacement = tool(2);
    replacement.description = "Candela D8";
    m.upsertTool(replacement);
    EXPECT_EQ(numbers(m), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.find(2)->description, "Candela D8");
    // Zero is accepted as a table entry and sorts to the front.
    m.upsertTool(tool(0));
    EXPECT_EQ(numbers(m), (std::vector<int>{0, 1, 2, 3}));

    // Loading takes two steps: prepareTool names the pending tool, then loadPendingTool moves it
    // to the spindle.
    m.prepareTool(3);
    m.loadPendingTool();
    ASSERT_EQ(m.activeTool(), m.find(3));
    m.removeTool(3);
    // Tool 0 is in the table by now, yet an active number of 0 still reads as an empty spindle.
    EXPECT_EQ(m.activeToolNumber(), 0);
    EXPECT_FALSE(m.toolLoaded());
    EXPECT_EQ(m.pockets()[3], 0) << "the tool left its pocket for the spindle";
    EXPECT_EQ(m.pockets()[2], 2) << "pockets keep numbers of tools that no longer exist";
}

TEST(ToolManager, PocketsFindToolsAndFreePlaces)
{
    core::ScopedLogSink sink([](std::string_view) {});
    MillingToolManager m;
    // A new manager has number n in pocket n, from 1 to 50, even where the table has no such tool,
    // as with 7 here.
    EXPECT_EQ(m.pocketOf(7), 7);
    EXPECT_FALSE(m.pocketOf(0));
    EXPECT_FALSE(m.pocketOf(-3));
    EXPECT_FALSE(m.pocketOf(51)) << "not in the carousel";
    // Zero is the answer for no place: 60 has no pocket of its own and none is empty.
    EXPECT_EQ(m.pocketForTool(60), 0) << "all 50 pockets full";

    m.upsertTool(tool(12));
    m.prepareTool(12);
    m.loadPendingTool();  // pocket 12 empties into the spindle
    EXPECT_EQ(m.activeToolNumber(), 12);
    // Pocket 12 is now the only empty one.
    EXPECT_EQ(m.pocketForTool(0), 12) << "the spindle tool goes back to its own pocket";

    m.upsertTool(tool(60));
    m.prepareTool(60);
    // Tool 60 is in no pocket, so the caller names the one it comes from. Pocket 12, emptied by
    // the first load, holds 12 again afterwards.
    m.loadPendingTool(12);  // from pocket 12: the spindle's tool 12 goes there in exchange
    EXPECT_EQ(m.activeToolNumber(), 60);
    EXPECT_EQ(m.pockets()[12], 12);
    EXPECT_TRUE(m.toolLoaded());
}

TEST(ToolManager, LoadingAToolMissingFromTheTableSaysSo)
{
    core::ScopedLogSink sink([](std::string_view) {});
    std::vector<std::string> crumbs;
    MillingToolManager m;
    m.setBreadcrumbs([&](std::string_view a) { crumbs.emplace_back(a); });
    // Number 9 has a pocket but no table record. The load still makes it the active number, while
    // toolLoaded stays false and a single breadcrumb is left.
    m.prepareTool(9);
    m.loadPendingTool();
    EXPECT_EQ(m.activeToolNumber(), 9);
    EXPECT_FALSE(m.toolLoaded());
    EXPECT_EQ(crumbs, (std::vector<std::string>{"setup.tool"}));
}

TEST(Spindle, SettersClampToTheirRanges)
{
    core::ScopedLogSink sink([](std::string_view) {});
    MillingSpindleState s;
    s.setSpeed(80000);
    EXPECT_EQ(s.speed(), 50000);
    s.setGear(0);
    EXPECT_EQ(s.gear(), 1);
    s.setGear(9);
    EXPECT_EQ(s.gear(), 4);
    s.setRapidOverride(120);
    EXPECT_EQ(s.rapidOverride(), 100);
    s.setFeedOverride(-5);
    EXPECT_EQ(s.feedOverride(), 0);
    s.setSpindleOverride(200);
    EXPECT_EQ(s.spindleOverride(), MillingSpindleState::kMaxSpindleOverride);
    // Comparisons with NaN are false, so a plain clamp to a range would not catch it. The setter
    // answers with 100, not with the 0 left by the call above.
    s.setFeedOverride(std::nan(""));
    EXPECT_EQ(s.feedOverride(), 100);
    s.setFeedRate(1e9);
    EXPECT_EQ(s.feedRate(), 100000);
    s.setSpeed(1000);
    s.setSpindleOverride(50);
    // 1000 RPM at 50 % gives 500; the programmed speed and the override stay separate values.
    EXPECT_EQ(s.effectiveSpeed(), 500);
}

TEST(Spindle, CommandsLogAsTheControlDoes)
{
    std::vector<std::string> lines;
    core::ScopedLogSink sink([&](std::string_view l) { lines.emplace_back(l); });
    MillingSpindleState s;
    MillingCoolantState c;
    // The speed is rounded in the log text, 1234.6 to 1235. Setting it logs nothing itself: the
    // seven lines below belong to the seven commands that follow.
    s.setSpeed(1234.6);
    s.startCW();
    s.startCCW();
    s.stop();
    s.orient();
    c.externalOn();
    c.mistOn();
    c.allOff();
    EXPECT_EQ(lines, (std::vector<std::string>{"🔄 Mandrino CW — 1235 RPM (M3)",
                                               "🔄 Mandrino CCW — 1235 RPM (M4)", "⏹ Mandrino STOP (M5)",
                                               "📐 Mandrino orientato (M19)", "💧 Refrigerante esterno ON (M8)",
                                               "💨 Refrigerante nebulizzato ON (M7)",
                                               "💧 Tutti refrigeranti OFF (M9)"}));
    EXPECT_FALSE(c.anyOn());
}

// The stock sits on the vise's jaws seat; clamps and none hold it on the table.
TEST(Vise, EachTypeSeatsTheStockAtItsOwnHeight)
{
    const std::pair<MillingViseType, double> cases[] = {
        {MillingViseType::none, 0.0},       {MillingViseType::mechanical, 60.0},
        {MillingViseType::pneumatic, 60.0}, {MillingViseType::hydraulic, 65.0},
        {MillingViseType::magnetic, 50.0},  {MillingViseType::wedgeClamps, 0.0},
        {MillingViseType::clamps, 0.0},     {MillingViseType::vacuum, 20.0},
    };
    for (const auto& [type, height] : cases)
        EXPECT_EQ(MillingVise::seatHeightOf(type), height) << static_cast<int>(type);
    EXPECT_EQ(MillingVise::seatHeightOf(static_cast<MillingViseType>(kMillingViseTypeCount)), 0.0)
        << "a type past the list seats nothing";
}

TEST(ViewerTool, DescriptionFallsBackAndOmitsUnsetShapes)
{
    using Json = nlohmann::ordered_json;
    // No tool still gives a complete description, with type none and zero sizes.
    EXPECT_EQ(millingToolForViewer(nullptr), (Json{{"type", "none"}, {"diamMM", 0.0}, {"lengthMM", 0.0}}));
    // A diameter of 0 and a length of -1 are no usable sizes, so the description falls back to 10
    // and 60 mm. An unset corner radius is written as 0, but an unset cusp angle is left out
    // altogether.
    MillingTool t = tool(4, MillingToolType::parabolicMill, 0);
    t.length = -1;
    t.segmentRadius = 40;
    const Json j = millingToolForViewer(&t);
    EXPECT_EQ(j["type"], "parabolicMill");
    EXPECT_EQ(j["diamMM"], 10.0);
    EXPECT_EQ(j["lengthMM"], 60.0);
    EXPECT_EQ(j["cornerR"], 0.0);
    EXPECT_FALSE(j.contains("cuspDeg"));
    EXPECT_EQ(j["segR"], 40.0);
}

TEST(WorkOffsets, ActiveOffsetIsTheExtendedOneWhenSelected)
{
    MillingWorkOffsets o;
    // G54 is index 0, so G57 is index 3. The refused code 60 below leaves that index alone.
    EXPECT_TRUE(o.selectByCode(57));
    EXPECT_EQ(o.active().name, "G57");
    EXPECT_FALSE(o.selectByCode(60));
    EXPECT_EQ(o.activeIndex, 3);
    EXPECT_FALSE(o.selectExtended(49));
    // Extended offsets count from 1 to 48 and are stored from 0, so number 48 is element 47. While
    // one is selected, setActiveOffset writes there and G57 keeps its zero vector.
    EXPECT_TRUE(o.selectExtended(48));
    o.setActiveOffset({1, 2, 3});
    EXPECT_EQ(o.extended[47].vector, (Point3{1, 2, 3}));
    EXPECT_EQ(o.offsets[3].vector, Point3{});
    o.setActive(6);
    EXPECT_EQ(o.activeExt, 48) << "outside G54 … G59: nothing changes";
    // A valid base index also ends the extended selection.
    o.setActive(0);
    EXPECT_FALSE(o.activeExt);
    EXPECT_EQ(o.active().name, "G54");
}

TEST(CutterProfile, HeightsOfTheCommonCutters)
{
    // r is the distance from the tool's axis and expected the height of the cutting surface there
    // above the tip; tip is an angle in degrees.
    struct Case {
        MillingToolType type;
        double r, radius, corner, tip, expected;
    };
    // The ball of radius 5 at r = 3 stands at 5 - sqrt(25 - 9) = 1. The end mill with corner
    // radius 2 is flat out to r = 3; at r = 4 it is 1 mm into the corner, so 2 - sqrt(4 - 1),
    // about 0.27.
    const Case cases[] = {
        {MillingToolType::ballEndMill, 5, 5, 0, 0, 5},
        {MillingToolType::ballEndMill, 3, 5, 0, 0, 1},
        {MillingToolType::chamferMill, 2, 5, 0, 0, 2},  // 90° without a tip angle
        {MillingToolType::drillBit, 2, 5, 0, 118, 2 / std::tan(59 * std::numbers::pi / 180)},
        {MillingToolType::endMill, 3, 5, 0, 0, 0},
        {MillingToolType::endMill, 4, 5, 2, 0, 2 - std::sqrt(3.0)},  // on the corner radius
        {MillingToolType::faceMill, 4, 5, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cutterProfileHeight(c.type, nullptr, c.r, c.radius, c.corner, c.tip), c.expected, 1e-9)
            << valueName(c.type) << " at " << c.r;
    // Without a tip angle the drill still gets a cone: 0.6 at r = 1 agrees with a 118° tip, 1 /
    // tan 59° = 0.601.
    EXPECT_NEAR(cutterProfileHeight(MillingToolType::drillBit, nullptr, 1, 5, 0, 0), 0.6, 0.01);

    MillingTool barrel = tool(7, MillingToolType::parabolicMill, 10);
    EXPECT_EQ(envelopeHeight(barrel), 40);
    barrel.fluteLength = 22;
    EXPECT_EQ(envelopeHeight(barrel), 22);
    MillingTool drill = tool(8, MillingToolType::drillBit);
    drill.length = 100;
    EXPECT_EQ(envelopeHeight(drill), 60);
    const cnc::ToolEnvelope e = toolEnvelopeFor(barrel);
    // At the rim, r equal to the radius, the barrel's profile reaches the top of its envelope. The
    // cases above need no envelope and pass null.
    EXPECT_EQ(cutterProfileHeight(MillingToolType::parabolicMill, &e, 5, 5, 0, 0), e.height());
}

TEST(Vise, SeatsAndClampingBoxes)
{
    struct Case {
        MillingViseType type;
        double seat;
        std::size_t boxes;
    };
    for (const Case& c : {Case{MillingViseType::none, 0, 0}, Case{MillingViseType::mechanical, 60, 3},
                          Case{MillingViseType::hydraulic, 65, 3}, Case{MillingViseType::magnetic, 50, 1},
                          Case{MillingViseType::wedgeClamps, 0, 2}, Case{MillingViseType::clamps, 0, 4},
                          Case{MillingViseType::vacuum, 20, 1}}) {
        MillingVise v;
        v.type = c.type;
        EXPECT_EQ(v.seatHeight(), c.seat) << valueName(c.type);
        EXPECT_EQ(v.collisionBoxes(100, 80, 30, -50, -40, -30).size(), c.boxes) << valueName(c.type);
    }
    // The jaws of the mechanical vise stand on its body beside the stock, up to the grip.
    MillingVise v;
    // The stock measures 100 x 80 x 30 from its corner at -50, -40, -30, so it spans y -40 to 40
    // and z -30 to 0. The jaws begin at those y faces and end 5 mm below the top; the body starts
    // a 60 mm seat height below the stock, at -90.
    const auto boxes = v.collisionBoxes(100, 80, 30, -50, -40, -30);
    EXPECT_DOUBLE_EQ(boxes[1].y0, 40);
    EXPECT_DOUBLE_EQ(boxes[1].z1, -5);
    EXPECT_DOUBLE_EQ(boxes[2].y1, -40);
    EXPECT_DOUBLE_EQ(boxes[0].z0, -90);
}

}  // namespace
}  // namespace dorvilex::milling
