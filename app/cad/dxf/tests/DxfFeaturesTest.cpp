/*
 * Checks the DXF output for holes, slots, threads, texts, balloons, frames and marks by writing
 * small JSON records and reading the file text back. Records go through writeDxfR12, entitiesOf
 * splits the ENTITIES section into Written items, and sameLines, textsOf and first then compare
 * lines, labels and single entities with hand-computed values. Some tests also call the segment
 * functions directly or look at the write result itself, and the last one sends the bytes through
 * parseDxf and toEntityRecords instead. The tests share no state; each builds its own records, and
 * many expected offsets scale with a text height H that follows from the largest distance to the
 * axis in the drawing.
 */
#include "app/cad/dxf/DxfFeatures.h"
#include "app/cad/dxf/DxfReader.h"
#include "app/cad/dxf/DxfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

namespace {

Json pt(double x, double z) { return Json{{"x", x}, {"z", z}}; }

// One entity of the ENTITIES section: its type and its groups.
struct Written {
    // The value of the group 0 that opened the entity, such as LINE; that group is not repeated in
    // the map below.
    std::string type;
    // A multimap, since a DXF entity may repeat a group code; a plain map would drop the later
    // values.
    std::multimap<int, std::string> groups;

    // A missing code gives an empty string, so a test cannot tell it from a group written with an
    // empty value. Where a code is repeated, which of its values comes back is not fixed, so ask
    // only for codes that occur once.
    std::string text(int code) const
    {
        const auto it = groups.find(code);
        return it == groups.end() ? std::string() : it->second;
    }
    // std::stod throws on the empty string that a missing group yields, so a LINE without one of
    // its coordinates ends the test as a failure instead of being compared as 0.
    double number(int code) const { return std::stod(text(code)); }
};

// Returns the entities in file order, without the leading axis line. A refused write is recorded
// as a failure but does not stop the helper: it goes on with an empty file and returns an empty
// list, which is why callers that index the result assert its size first.
std::vector<Written> entitiesOf(const Json& records)
{
    const DxfWriteResult r = writeDxfR12(records);
    EXPECT_TRUE(r.bytes) << r.error;
    std::vector<std::string> lines;
    const std::string file = r.bytes.value_or(std::string());
    // Keeps only text that ends in a newline; a last piece without one is dropped.
    for (std::size_t at = 0, nl; (nl = file.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(file.substr(at, nl - at));
    std::vector<Written> out;
    std::size_t i = 0;
    // DXF alternates a code line with a value line, so i must move by two to stay on a code.
    // Moving by one would take values for codes and make std::stoi throw on names.
    while (i + 1 < lines.size() && lines[i + 1] != "ENTITIES")
        i += 2;
    // The first step skips the ENTITIES pair itself. If the section was not found, i is already at
    // the end and the loop body does not run.
    for (i += 2; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        if (code == 0) {
            if (lines[i + 1] == "ENDSEC")
                break;
            // A group 0 starts a new entity; the groups that follow go to the entity added last,
            // until the next group 0.
            out.push_back({lines[i + 1], {}});
        } else if (!out.empty()) {
            out.back().groups.emplace(code, lines[i + 1]);
        }
    }
    // The axis line comes first in every file with a point.
    if (!out.empty() && out.front().text(8) == "ASSE" && out.front().type == "LINE")
        out.erase(out.begin());
    return out;
}

// End points in drawing coordinates. The z of a record is what the file carries as its second
// coordinate, in groups 20 and 21.
struct Seg {
    double x1, z1, x2, z2;
};

::testing::AssertionResult sameLines(const std::vector<Written>& got, const std::string& layer,
                                     const std::vector<Seg>& want)
{
    // Only LINE entities on the given layer are compared, so arcs, texts and lines on other layers
    // need checks of their own. Order and direction count: a line from (0, 5) to (10, 5) does not
    // match one from (10, 5) to (0, 5).
    std::vector<Seg> lines;
    for (const Written& w : got)
        if (w.type == "LINE" && w.text(8) == layer)
            lines.push_back({w.number(10), w.number(20), w.number(11), w.number(21)});
    // Comparing the counts first keeps lines[k] in range below, and makes an empty want list mean
    // that the layer holds no lines.
    if (lines.size() != want.size())
        return ::testing::AssertionFailure()
               << lines.size() << " lines on " << layer << ", want " << want.size();
    // The file holds decimal text, so the numbers are compared with a tolerance and not exactly.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    for (std::size_t k = 0; k < want.size(); ++k) {
        const Seg& a = lines[k];
        const Seg& b = want[k];
        if (!near(a.x1, b.x1) || !near(a.z1, b.z1) || !near(a.x2, b.x2) || !near(a.z2, b.z2))
            return ::testing::AssertionFailure()
                   << "line " << k << " on " << layer << " is (" << a.x1 << ", " << a.z1 << ")-(" << a.x2
                   << ", " << a.z2 << "), want (" << b.x1 << ", " << b.z1 << ")-(" << b.x2 << ", " << b.z2
                   << ")";
    }
    return ::testing::AssertionSuccess();
}

// Texts come in file order, and a TEXT with an empty string still takes a place in the list.
std::vector<std::string> textsOf(const std::vector<Written>& got)
{
    std::vector<std::string> out;
    for (const Written& w : got)
        if (w.type == "TEXT")
            out.push_back(w.text(1));
    return out;
}

// The pointer leads into got, so the vector must be a named variable that outlives it; passing a
// temporary is fine only within one expression. Null when no entity has the type.
const Written* first(const std::vector<Written>& got, const std::string& type)
{
    for (const Written& w : got)
        if (w.type == type)
            return &w;
    return nullptr;
}

}  // namespace

// Half section: only the wall above the axis is expected. For d 10 and depth 20 the wall runs at z
// 5 up to 20 - 3.0045 = 16.9955, then the point falls to the axis at x 20. With depth 2 the point
// would be longer than the hole, so a single line goes from the edge straight to (2, 0).
TEST(DxfFeatures, AxialHolesInHalfSection)
{
    struct Case {
        const char* name;
        Json hole;
        double x0;
        std::vector<Seg> lines;
    };
    // A 118° point is 0.6009 r long: 3.0045 for a radius of 5.
    const Case cases[] = {
        {"blind", {{"d", 10}, {"depth", 20}}, 0, {{0, 5, 16.9955, 5}, {16.9955, 5, 20, 0}}},
        {"shallower than its point", {{"d", 10}, {"depth", 2}}, 0, {{0, 5, 2, 0}}},
        {"through", {{"d", 10}, {"depth", 20}, {"through", true}}, 5, {{5, 5, 25, 5}}},
        {"through toward smaller x",
         {{"d", 10}, {"depth", 20}, {"through", true}, {"dir", -1}},
         5,
         {{5, 5, -15, 5}}},
        {"dir other than -1", {{"d", 10}, {"depth", 20}, {"through", true}, {"dir", -2}}, 5, {{5, 5, 25, 5}}},
        {"through only when true", {{"d", 10}, {"depth", 2}, {"through", 1}}, 0, {{0, 5, 2, 0}}},
        {"no depth", {{"d", 10}}, 0, {}},
        {"no diameter", {{"depth", 10}}, 0, {}},
    };
    for (const Case& c : cases) {
        const Json record{{"type", "hole"}, {"pts", {pt(c.x0, 0)}}, {"hole", c.hole}};
        const auto got = entitiesOf(Json::array({record}));
        EXPECT_TRUE(sameLines(got, "INTERNO", c.lines)) << c.name;
        // Nothing besides the walls may be written, on whatever layer, so a hole without depth or
        // diameter must leave no entity at all.
        EXPECT_EQ(got.size(), c.lines.size()) << c.name;
        // The segment function and the writer have to agree on the number of lines.
        EXPECT_EQ(axialHoleSegments(record).size(), c.lines.size()) << c.name;
    }
    EXPECT_TRUE(axialHoleSegments(Json{{"type", "hole"}, {"pts", {pt(0, 0)}}}).empty());
}

// The circle takes its radius from drillD before d, 6.8 / 2 = 3.4, and the three-quarter arc takes
// nominal, 8 / 2 = 4. The label is trimmed and sits at x 10 + 4 + 0.3 = 14.3 and z 6 + 4 = 10.
TEST(DxfFeatures, PlateHolesWithTheirTappedCircle)
{
    // Within 12 of the axis the text height is 1.
    const Json tapped{{"type", "hole"},
                      {"pts", {pt(10, 6)}},
                      {"hole",
                       {{"plate", true},
                        {"d", 8},
                        {"drillD", 6.8},
                        {"designation", " M8 "},
                        {"nominal", 8},
                        {"depth", 12}}}};
    const auto got = entitiesOf(Json::array({tapped}));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, "CIRCLE");
    EXPECT_EQ(got[0].text(8), "PROFILO");
    EXPECT_EQ(got[0].text(40), "3.4");
    EXPECT_EQ(got[1].type, "ARC");
    EXPECT_EQ(got[1].text(8), "QUOTE");
    EXPECT_EQ(got[1].text(40), "4");
    EXPECT_EQ(got[1].text(50), "0");
    EXPECT_EQ(got[1].text(51), "270");
    EXPECT_EQ(got[2].text(1), "M8 DEPTH 12");
    EXPECT_EQ(got[2].text(10), "14.3");
    EXPECT_EQ(got[2].text(20), "10");

    // Each variant copies the full record and changes one key, so a failure points at that key.
    // Here the depth of 12 is still present and through has to win over it in the label.
    Json through = tapped;
    through["hole"]["through"] = true;
    EXPECT_EQ(textsOf(entitiesOf(Json::array({through}))), std::vector<std::string>{"M8 THRU"});
    Json plain = tapped;
    plain["hole"].erase("designation");
    // Without a designation both the arc and the label go, not the label alone.
    const auto circleOnly = entitiesOf(Json::array({plain}));
    ASSERT_EQ(circleOnly.size(), 1u);
    EXPECT_EQ(circleOnly[0].type, "CIRCLE");
    Json small = tapped;
    // A nominal of 6 is smaller than the drilled 6.8, so there is no outer circle to show and the
    // label goes with it.
    small["hole"]["nominal"] = 6;
    EXPECT_EQ(entitiesOf(Json::array({small})).size(), 1u);
    Json noDrill = tapped;
    noDrill["hole"].erase("drillD");
    // With drillD gone the radius falls back to d, 8 / 2 = 4.
    EXPECT_EQ(entitiesOf(Json::array({noDrill}))[0].text(40), "4");
}

// The walls stand at x 30 - 3 and 30 + 3 and run from z 20 to 20 - 4 = 16. The hole at 180° is the
// same figure with z negated, the one at 90° has no lines, and the angle "x" is passed over
// without stopping the write. The count of 4 shows up only in the label; the lines follow the
// angles.
TEST(DxfFeatures, RadialHolesFaceTheViewerOrHide)
{
    // Radius 20: 0° above the axis, 90° seen end on, 180° below.
    const Json blind{{"type", "rhole"},
                     {"pts", {pt(30, 20), pt(40, 30)}},
                     {"rhole", {{"d", 6}, {"depth", 4}, {"count", 4}, {"angles", {0, 90, 180, "x"}}}}};
    const auto got = entitiesOf(Json::array({blind}));
    // The point of the drill lies 0.6009 * 3 = 1.8027 beyond the full depth, so at 14.1973.
    const double tip = 16 - 0.6009 * 3;
    EXPECT_TRUE(sameLines(got, "INTERNO",
                          {{27, 20, 27, 16},
                           {33, 20, 33, 16},
                           {27, 16, 30, tip},
                           {33, 16, 30, tip},
                           {27, -20, 27, -16},
                           {33, -20, 33, -16},
                           {27, -16, 30, -tip},
                           {33, -16, 30, -tip}}));
    EXPECT_EQ(textsOf(got), std::vector<std::string>{"%%c6 DEPTH 4 x4"});

    struct Label {
        Json rhole;
        const char* text;
    };
    // A count of 1 adds no suffix, sizes are cut to three decimals (6.12345 gives 6.123), a
    // designation replaces the diameter, and a missing diameter is written as 0. The %%c is the
    // DXF code for the diameter sign.
    const Label labels[] = {
        {{{"d", 6}, {"through", true}, {"count", 1}}, "%%c6 THRU"},
        {{{"d", 6.12345}, {"depth", 2.5}}, "%%c6.123 DEPTH 2.5"},
        {{{"d", 6}, {"depth", 3}, {"designation", "M6"}, {"count", 2}}, "M6 DEPTH 3 x2"},
        // The label is written even where no angle draws.
        {{{"d", 6}, {"depth", 3}, {"angles", {90}}}, "%%c6 DEPTH 3"},
        {{{"depth", 3}}, "%%c0 DEPTH 3"},
    };
    for (const Label& l : labels) {
        const auto w = entitiesOf(
            Json::array({{{"type", "rhole"}, {"pts", {pt(0, 20), pt(5, 25)}}, {"rhole", l.rhole}}}));
        EXPECT_EQ(textsOf(w), std::vector<std::string>{l.text}) << l.rhole.dump();
    }
    // Through: the walls cross the whole part.
    const Json through{{"type", "rhole"}, {"pts", {pt(0, 20)}}, {"rhole", {{"d", 6}, {"through", true}}}};
    EXPECT_TRUE(
        sameLines(entitiesOf(Json::array({through})), "INTERNO", {{-3, 20, -3, -20}, {3, 20, 3, -20}}));
}

// The first two points are the ends of the slot and the third places the label. The cross slot is
// labelled with its extent along x, 22.5 - 10 = 12.5, and not with its w of 6.
TEST(DxfFeatures, RadialSlotsAndTheirLabels)
{
    const Json cross{{"type", "rslot"},
                     {"pts", {pt(10, 15), pt(22.5, 15), pt(15, 25)}},
                     {"rslot", {{"w", 6}, {"through", true}, {"kind", "across"}}}};
    const auto a = entitiesOf(Json::array({cross}));
    EXPECT_TRUE(sameLines(a, "INTERNO", {{10, 15, 10, -15}, {22.5, 15, 22.5, -15}}));
    EXPECT_EQ(textsOf(a), std::vector<std::string>{"CROSS SLOT 12.5 THRU"});

    // The ends are given from larger to smaller x and with z of both signs, yet the lines run from
    // 5 to 25: the order of the ends must not matter. The angle of 180 puts the slot below the
    // axis, its floor at -15 + 3 = -12, and the label pairs w with the length 25 - 5 = 20.
    const Json slot{{"type", "rslot"},
                    {"pts", {pt(25, -15), pt(5, 15), pt(15, 25)}},
                    {"rslot", {{"w", 8}, {"depth", 3}, {"count", 3}, {"angles", {180}}}}};
    const auto b = entitiesOf(Json::array({slot}));
    EXPECT_TRUE(sameLines(b, "INTERNO", {{5, -15, 5, -12}, {25, -15, 25, -12}, {5, -12, 25, -12}}));
    EXPECT_EQ(textsOf(b), std::vector<std::string>{"SLOT 8x20 DEPTH 3 x3"});

    // Without a label point, no label; ends that do not span, no walls.
    Json noLabel = slot;
    noLabel["pts"] = {pt(5, 15), pt(25, 15)};
    EXPECT_TRUE(textsOf(entitiesOf(Json::array({noLabel}))).empty());
    Json flat = slot;
    flat["pts"] = {pt(5, 15), pt(5, 15), pt(0, 0)};
    EXPECT_TRUE(radialSlotSegments(flat).empty());
}

// An external root lies 0.9201 inside the surface for a pitch of 1.5, 10 - 0.9201 = 9.0799, and
// one short line closes it at each end. The label is built from twice the radius plus the trimmed
// class, and stands at the middle of the thread, 0.5 above the outer line.
TEST(DxfFeatures, ThreadsWithRootLineAndLabel)
{
    // Within 12 of the axis, H is 1.
    const Json external{
        {"type", "thread"}, {"pts", {pt(0, 10), pt(30, 10)}}, {"thread", {{"pitch", 1.5}, {"cls", " 6g "}}}};
    const auto e = entitiesOf(Json::array({external}));
    EXPECT_TRUE(sameLines(e, "PROFILO", {{0, 9.0799, 30, 9.0799}, {0, 10, 0, 9.0799}, {30, 10, 30, 9.0799}}));
    const Written* label = first(e, "TEXT");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(1), "M20-6g");
    EXPECT_EQ(label->text(8), "QUOTE");
    EXPECT_EQ(label->text(10), "15");
    EXPECT_EQ(label->text(20), "10.5");

    Json named = external;
    // A given designation is written as it is; the cls still in the record must not be added a
    // second time.
    named["thread"]["designation"] = "M20x1.5-6g";
    named["layer"] = "int";
    const auto n = entitiesOf(Json::array({named}));
    EXPECT_EQ(textsOf(n), std::vector<std::string>{"M20x1.5-6g"});
    // Thread lines stay on the profile layer whatever the record's layer.
    EXPECT_TRUE(sameLines(n, "INTERNO", {}));

    // An internal thread goes the other way, away from the axis: 8 + 0.676625 for a pitch of 1.25.
    // The label is named after the radius of 8 but stands 0.5 above the deeper line, at 9.176625.
    // Without a class there is no hyphen.
    const Json internal{{"type", "thread"},
                        {"pts", {pt(0, 8), pt(20, 8)}},
                        {"thread", {{"pitch", 1.25}, {"internal", true}}}};
    const auto i = entitiesOf(Json::array({internal}));
    EXPECT_TRUE(
        sameLines(i, "PROFILO", {{0, 8.676625, 20, 8.676625}, {0, 8, 0, 8.676625}, {20, 8, 20, 8.676625}}));
    EXPECT_EQ(first(i, "TEXT")->text(1), "M16");
    EXPECT_EQ(first(i, "TEXT")->text(20), "9.176625");

    // Below the axis the root still lies toward it; without an object the
    // pitch is 1.5 (0.9201 deep).
    const Json below{{"type", "thread"}, {"pts", {pt(0, -10), pt(30, -10)}}, {"thread", "M20"}};
    EXPECT_TRUE(sameLines(entitiesOf(Json::array({below})), "PROFILO",
                          {{0, -9.0799, 30, -9.0799}, {0, -10, 0, -9.0799}, {30, -10, 30, -9.0799}}));
}

TEST(DxfFeatures, TextsOfSeveralLines)
{
    // Largest |z| 24 gives H = 2: lines 2.5 apart.
    const auto got
        = entitiesOf(Json::array({{{"type", "text"}, {"pts", {pt(5, 24)}}, {"text", "FIRST\nSECOND"}}}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text(1), "FIRST");
    EXPECT_EQ(got[0].text(20), "24");
    EXPECT_EQ(got[1].text(1), "SECOND");
    EXPECT_EQ(got[1].text(20), "21.5");
    EXPECT_EQ(got[1].text(40), "2");
    EXPECT_EQ(got[1].text(8), "QUOTE");
    // A record without text still writes one entity with an empty string; it is neither skipped
    // nor refused.
    const auto empty = entitiesOf(Json::array({{{"type", "text"}, {"pts", {pt(5, 5)}}}}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text(1), "");
}

// Every kind has a leader from the first point to the centre at the second, and the number at the
// same offset from that centre, 10 - 0.3 and 5 - 0.35. A kind other than critical and note gets
// the circle.
TEST(DxfFeatures, BalloonsByKind)
{
    // H = 1, B = 1.1.
    struct Case {
        const char* kind;
        std::vector<Seg> lines;
        bool circle;
    };
    // Half the diagonal of the diamond, 1.265. The triangle of the note kind scales with B too:
    // its apex is 1.2 * 1.1 = 1.32 above the centre, its base 0.8 * 1.1 = 0.88 below.
    const double d = 1.15 * 1.1;
    const Case cases[] = {
        {"critical",
         {{0, 0, 10, 5},
          {10, 5 + d, 10 + d, 5},
          {10 + d, 5, 10, 5 - d},
          {10, 5 - d, 10 - d, 5},
          {10 - d, 5, 10, 5 + d}},
         false},
        {"note",
         {{0, 0, 10, 5}, {10, 6.32, 11.21, 4.12}, {11.21, 4.12, 8.79, 4.12}, {8.79, 4.12, 10, 6.32}},
         false},
        {"plain", {{0, 0, 10, 5}}, true},
    };
    for (const Case& c : cases) {
        const auto got = entitiesOf(
            Json::array({{{"type", "balloon"}, {"pts", {pt(0, 0), pt(10, 5)}}, {"kind", c.kind}, {"n", 7}}}));
        EXPECT_TRUE(sameLines(got, "QUOTE", c.lines)) << c.kind;
        const Written* circle = first(got, "CIRCLE");
        EXPECT_EQ(circle != nullptr, c.circle) << c.kind;
        if (circle != nullptr) {
            EXPECT_EQ(circle->text(40), "1.1");
        }
        const Written* n = first(got, "TEXT");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(1), "7");
        EXPECT_EQ(n->text(10), "9.7");
        EXPECT_EQ(n->text(20), "4.65");
    }
}

TEST(DxfFeatures, FeatureControlFrames)
{
    // H = 1, F = 1.8: a cell is max(1.8, 0.75 c + 0.72) wide.
    const Json frame{{"type", "gdt"},     {"pts", {pt(0, 0), pt(10, 5)}},
                     {"sym", "position"}, {"dia", true},
                     {"val", 0.05},       {"datum", "A, B"}};
    const auto got = entitiesOf(Json::array({frame}));
    // The list needs its own parentheses, because the preprocessor would otherwise split the macro
    // arguments at the commas between the braces. The datum string is split at its comma and
    // trimmed, one cell for each letter.
    EXPECT_EQ(textsOf(got), (std::vector<std::string>{"POS", "%%c0.05", "A", "B"}));
    // POS 2.97, %%c0.05 5.97, A and B 1.8 each.
    const double x1 = 10 + 2.97;
    const double x2 = x1 + 5.97;
    const double x3 = x2 + 1.8;
    const double x4 = x3 + 1.8;
    EXPECT_TRUE(sameLines(got, "QUOTE",
                          {{10, 5, 0, 0},
                           {10, 4.1, 10, 5.9},
                           {x1, 4.1, x1, 5.9},
                           {x2, 4.1, x2, 5.9},
                           {x3, 4.1, x3, 5.9},
                           {x4, 4.1, x4, 5.9},
                           {10, 4.1, x4, 4.1},
                           {10, 5.9, x4, 5.9}}));
    // The first text follows the leader and the left edge of the frame, so the index 2 depends on
    // the order in which the writer draws.
    EXPECT_EQ(got[2].type, "TEXT");
    EXPECT_EQ(got[2].text(10), "10.36");
    EXPECT_EQ(got[2].text(20), "4.65");

    const auto other = entitiesOf(
        Json::array({{{"type", "gdt"}, {"pts", {pt(0, 0), pt(10, 5)}}, {"sym", "tilt"}, {"val", "0.1"}}}));
    // A symbol without a short form of its own is written in capitals, a value given as a string
    // is kept, and no datum means no further cell.
    EXPECT_EQ(textsOf(other), (std::vector<std::string>{"TILT", "0.1"}));
    // The value cell stays when empty.
    const auto bare
        = entitiesOf(Json::array({{{"type", "gdt"}, {"pts", {pt(0, 0), pt(10, 5)}}, {"sym", "flatness"}}}));
    EXPECT_EQ(textsOf(bare), (std::vector<std::string>{"PLAN", ""}));
}

TEST(DxfFeatures, RoughnessSymbols)
{
    // H = 1, S = 1.4; sin 60° as 0.8660254.
    const double h1 = 0.8660254 * 1.4;
    // The tip of the symbol is at (10, 5). The short leg starts half of S to its left at height
    // h1, and the long leg rises twice as high, ending S to the right; the bar adds 2.2 * 1.4 =
    // 3.08.
    const Seg shortLeg{10 - 0.7, 5 + h1, 10, 5};
    const Seg longLeg{10, 5, 11.4, 5 + 2 * h1};
    const Seg bar{11.4, 5 + 2 * h1, 11.4 + 3.08, 5 + 2 * h1};
    struct Case {
        const char* kind;
        Json from;
        std::vector<Seg> lines;
        bool circle;
    };
    // The start points also probe when a leader is drawn: 0.5 away from the tip there is none, 0.6
    // away there is one, and it runs from the tip to the start point. The removal kind closes the
    // triangle with a line at height h1, while noremoval has a circle of 0.3 * 1.4 = 0.42 instead.
    const Case cases[] = {
        {"removal", pt(10, 0), {{10, 5, 10, 0}, shortLeg, longLeg, bar, {9.3, 5 + h1, 10.7, 5 + h1}}, false},
        {"noremoval", pt(10, 4.5), {shortLeg, longLeg, bar}, true},
        {"any", pt(10, 4.4), {{10, 5, 10, 4.4}, shortLeg, longLeg, bar}, false},
    };
    for (const Case& c : cases) {
        const auto got = entitiesOf(
            Json::array({{{"type", "rough"}, {"pts", {c.from, pt(10, 5)}}, {"kind", c.kind}, {"ra", 1.6}}}));
        EXPECT_TRUE(sameLines(got, "RUGOSITA", c.lines)) << c.kind;
        const Written* circle = first(got, "CIRCLE");
        EXPECT_EQ(circle != nullptr, c.circle) << c.kind;
        if (circle != nullptr) {
            EXPECT_EQ(circle->text(10), "10.21");
            EXPECT_EQ(circle->text(20), "5.7");
            EXPECT_EQ(circle->text(40), "0.42");
        }
        EXPECT_EQ(textsOf(got), std::vector<std::string>{"1.6"}) << c.kind;
    }
}

TEST(DxfFeatures, DatumAndSectionMarks)
{
    // H = 1; the datum points straight up from (10, 0) to (10, 5).
    const auto datum = entitiesOf(Json::array({{{"type", "datum"}, {"pts", {pt(10, 0), pt(10, 5)}}}}));
    // The triangle has its apex on the first point and its base 0.6 further on, the stem runs from
    // that base to the second point, and the box reaches 0.8 to each side of it. The letter is A
    // when the record names none.
    EXPECT_TRUE(sameLines(datum, "QUOTE",
                          {{10, 0, 9.6, 0.6},
                           {9.6, 0.6, 10.4, 0.6},
                           {10.4, 0.6, 10, 0},
                           {10, 0.6, 10, 5},
                           {9.2, 4.2, 10.8, 4.2},
                           {10.8, 4.2, 10.8, 5.8},
                           {10.8, 5.8, 9.2, 5.8},
                           {9.2, 5.8, 9.2, 4.2}}));
    EXPECT_EQ(textsOf(datum), std::vector<std::string>{"A"});
    EXPECT_EQ(first(datum, "TEXT")->text(10), "9.65");

    // A vertical cut at x = 20 seen from larger x: the arrows come from the
    // viewing side's opposite.
    const auto cut = entitiesOf(
        Json::array({{{"type", "section"}, {"pts", {pt(20, -10), pt(20, 10), pt(30, 0)}}, {"letter", "B"}}}));
    // The cutting line shares its layer with the axis line. It is still counted here because
    // entitiesOf removes only the entity in front.
    EXPECT_TRUE(sameLines(cut, "ASSE", {{20, -10, 20, 10}}));
    // The third point, at x 30, tells the viewing side, so both arrow lines start at 20 - 1.8 =
    // 18.2 and end on the cut.
    EXPECT_TRUE(sameLines(cut, "QUOTE", {{18.2, -10, 20, -10}, {18.2, 10, 20, 10}}));
    EXPECT_EQ(textsOf(cut), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(first(cut, "TEXT")->text(10), "16.85");
    EXPECT_EQ(first(cut, "TEXT")->text(20), "-10.35");

    // A cut whose two ends coincide has no direction; it is left out whole, with its arrows and
    // letters, and the write still succeeds.
    EXPECT_TRUE(
        entitiesOf(Json::array({{{"type", "section"}, {"pts", {pt(20, 3), pt(20, 3), pt(30, 0)}}}})).empty());
}

TEST(DxfFeatures, ValuesOfTheWrongKindStopTheWrite)
{
    const Json cases[] = {
        {{"type", "hole"}, {"pts", {pt(0, 0)}}, {"hole", 5}},
        {{"type", "hole"}, {"pts", {pt(0, 0)}}, {"hole", {{"d", "10"}, {"depth", 5}}}},
        {{"type", "hole"},
         {"pts", {pt(0, 0)}},
         {"hole", {{"plate", true}, {"d", 6}, {"nominal", 8}, {"designation", 8}}}},
        {{"type", "rhole"}, {"pts", {pt(0, 10), pt(5, 15)}}, {"rhole", "6"}},
        {{"type", "rhole"}, {"pts", {pt(0, 10)}}, {"rhole", {{"d", 6}, {"angles", 0}}}},
        {{"type", "rhole"}, {"pts", {pt(0, 10), pt(5, 15)}}, {"rhole", {{"d", 6}, {"count", "2"}}}},
        {{"type", "rslot"}, {"pts", {pt(0, 10), pt(5, 10), pt(5, 15)}}, {"rslot", {{"w", true}}}},
        {{"type", "text"}, {"pts", {pt(0, 0)}}, {"text", 12}},
        {{"type", "gdt"}, {"pts", {pt(0, 0), pt(5, 5)}}, {"sym", 1}},
        {{"type", "gdt"}, {"pts", {pt(0, 0), pt(5, 5)}}, {"datum", {"A"}}},
    };
    for (const Json& c : cases) {
        // The bad record comes second, after a good line, so the error must name index 1, counting
        // from 0, and the good line must not lead to a partial file.
        const DxfWriteResult r
            = writeDxfR12(Json::array({{{"type", "line"}, {"pts", {pt(0, 0), pt(1, 1)}}}, c}));
        EXPECT_FALSE(r.bytes) << c.dump();
        EXPECT_TRUE(r.error.starts_with("entity 1: ")) << r.error;
    }
    // Taken as missing rather than refused.
    const Json lenient[] = {
        {{"type", "thread"}, {"pts", {pt(0, 10), pt(30, 10)}}, {"thread", 3}},
        {{"type", "dim_linear"}, {"pts", {pt(0, 0), pt(1, 0), pt(0, 1)}}, {"tol", "H7"}},
        {{"type", "rhole"}, {"pts", {pt(0, 10)}}, {"rhole", "6"}},
        {{"type", "balloon"}, {"pts", {pt(0, 0), pt(5, 5)}}, {"n", Json::array({1})}, {"kind", 3}},
    };
    // The rhole given as "6" passes here but is refused above: the only difference is the second
    // point, which places the label.
    for (const Json& c : lenient)
        EXPECT_TRUE(writeDxfR12(Json::array({c})).bytes) << c.dump();
}

TEST(DxfFeatures, WhatTheWriterDrawsTheReaderReadsBack)
{
    // A drawing with a dimension of its own: the symbols' lines and texts
    // are not taken for exploded dimensions then (a drawing of symbols alone
    // would be searched for them, and a datum box with its letter reads as
    // one).
    const Json drawing = Json::array({
        {{"type", "line"}, {"pts", {pt(0, 20), pt(60, 20)}}},
        {{"type", "dim_diam"}, {"pts", {pt(5, 20), pt(5, 32)}}},
        {{"type", "hole"}, {"pts", {pt(0, 0)}}, {"hole", {{"d", 10}, {"depth", 20}}}},
        {{"type", "hole"},
         {"pts", {pt(40, 30)}},
         {"hole", {{"plate", true}, {"drillD", 6.8}, {"designation", "M8"}, {"nominal", 8}}}},
        {{"type", "rhole"}, {"pts", {pt(30, 20), pt(35, 28)}}, {"rhole", {{"d", 6}, {"through", true}}}},
        {{"type", "rslot"},
         {"pts", {pt(45, 20), pt(55, 20), pt(50, 28)}},
         {"rslot", {{"w", 6}, {"depth", 3}}}},
        {{"type", "thread"}, {"pts", {pt(0, 20), pt(15, 20)}}, {"thread", {{"pitch", 2.5}}}},
        {{"type", "text"}, {"pts", {pt(0, 35)}}, {"text", "NOTE\nSECOND"}},
        {{"type", "balloon"}, {"pts", {pt(20, 20), pt(25, 30)}}, {"n", 1}},
        {{"type", "gdt"},
         {"pts", {pt(60, 20), pt(62, 30)}},
         {"sym", "runout"},
         {"val", 0.02},
         {"datum", "A"}},
        {{"type", "rough"}, {"pts", {pt(10, 20), pt(10, 21)}}, {"kind", "removal"}, {"ra", 1.6}},
        {{"type", "rough"}, {"pts", {pt(50, 20), pt(50, 21)}}, {"kind", "noremoval"}, {"ra", "N7"}},
        {{"type", "datum"}, {"pts", {pt(60, 10), pt(66, 10)}}, {"letter", "B"}},
        {{"type", "section"}, {"pts", {pt(30, -25), pt(30, 25), pt(35, 0)}}},
    });
    const DxfWriteResult written = writeDxfR12(drawing);
    // An ASSERT and not an EXPECT, because the next statement dereferences the bytes and must not
    // run without them.
    ASSERT_TRUE(written.bytes) << written.error;
    const DxfReadResult back = parseDxf(*written.bytes);
    ASSERT_TRUE(back.drawing) << back.error;
    const Json read = toEntityRecords(*back.drawing);

    // The geometry of the part comes back on its layers, the drawn symbols
    // (dimension layer, cutting line) stay out of it, and the roughness
    // symbols come back whole.
    std::map<std::string, int> kinds;
    std::vector<Json> roughs;
    for (const Json& r : read) {
        // Joins the type with both layer names, where an absent one adds nothing: "line/" is a
        // line with neither, "line/int" one with a layer of int.
        const std::string key
            = r["type"].get<std::string>() + "/" + r.value("layer", "") + r.value("dxfLayer", "");
        ++kinds[key];
        if (r["type"] == "rough")
            roughs.push_back(r);
    }
    // 1 profile line + 3 thread lines; the hole's 2 walls, the radial hole's
    // 2 and the slot's 3 on the inner layer; the plate hole's circle.
    const std::map<std::string, int> want{
        {"line/", 4}, {"line/int", 7}, {"circle/", 1}, {"rough/", 2}, {"dim_diam/QUOTE", 1}};
    // Whole maps are compared, so an unexpected kind fails as much as a wrong count. This also
    // shows that the axis line, the notes, the balloon circle and the arc of the plate hole do not
    // come back as records, and that the noremoval circle is not counted as a hole.
    EXPECT_EQ(kinds, want) << read.dump();
    ASSERT_EQ(roughs.size(), 2u);
    EXPECT_EQ(roughs[0]["kind"], "removal");
    // The value returns in the kind it was given, 1.6 as a number and N7 below as a string, and
    // the second point is again the tip of the symbol.
    EXPECT_EQ(roughs[0]["ra"], 1.6);
    EXPECT_NEAR(roughs[0]["pts"][1]["x"].get<double>(), 10, 1e-6);
    EXPECT_NEAR(roughs[0]["pts"][1]["z"].get<double>(), 21, 1e-6);
    EXPECT_EQ(roughs[1]["kind"], "noremoval");
    EXPECT_EQ(roughs[1]["ra"], "N7");
    EXPECT_NEAR(roughs[1]["pts"][1]["x"].get<double>(), 50, 1e-6);
}
