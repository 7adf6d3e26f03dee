/*
 * Follows a sketch export from JSON points to a sliced wall mesh. The cases start with single
 * rings (cleaning, area, inside tests), go on to parsing and nesting, then to the mesh builder,
 * and end with validateExtrudeRequest and the slicer. The helpers square and exportOf build the
 * JSON input, and normal reads the finished mesh back. A mesh is read as flat doubles, nine to a
 * triangle and two triangles to a wall, so the expected sizes and indexes depend on that layout.
 */
#include "app/printer/cad/SketchExtrusion.h"
#include "app/printer/slicer/Slicer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dorvilex::printer {
namespace {

using Json = nlohmann::ordered_json;

Json square(double x0, double y0, double side, bool clockwise = false)
{
    Json ccw = Json::array({Json::array({x0, y0}), Json::array({x0 + side, y0}),
                            Json::array({x0 + side, y0 + side}), Json::array({x0, y0 + side})});
    if (!clockwise)
        return ccw;
    // Corner 0 stays first and the others run backwards: side 10 at the origin gives (0,0),
    // (0,10), (10,10), (10,0), the same area with the opposite winding.
    return Json::array({ccw[0], ccw[3], ccw[2], ccw[1]});
}

Json exportOf(Json rings, Json extra = Json::object())
{
    Json e = {{"rings", std::move(rings)}};
    // Entries of extra are set after the rings, so a "rings" key in it would replace the argument.
    for (auto& [k, v] : extra.items())
        e[k] = v;
    return e;
}

// The normal of triangle t of the mesh (not normalised).
std::array<double, 3> normal(const Mesh& m, std::size_t t)
{
    // Each triangle takes nine doubles, so t has to stay below m.size() / 9; nothing here checks
    // it.
    const double* p = m.data() + t * 9;
    const double ux = p[3] - p[0], uy = p[4] - p[1], uz = p[5] - p[2];
    const double vx = p[6] - p[0], vy = p[7] - p[1], vz = p[8] - p[2];
    // Cross product of the two edges leaving the first corner. It points at the side from which
    // the corners run counter-clockwise, and only its direction is used below.
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

TEST(SketchRing, RepeatsAndTheClosingPointAreDropped)
{
    // Five points leave three corners: the second (10, 0) repeats its neighbour, and the last (0,
    // 0) only closes the ring.
    const SketchRing r = SketchRing::fromPoints({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 0}});
    EXPECT_EQ(r.xs, (std::vector<double>{0, 10, 10}));
    EXPECT_EQ(r.ys, (std::vector<double>{0, 0, 10}));
    // Within a micrometre is the same corner.
    EXPECT_EQ(SketchRing::fromPoints({{0, 0}, {5, 0}, {5, 5e-7}, {5, 5}, {1e-7, 0}}).size(), 3u);
}

TEST(SketchRing, AreaSignInsideAndUsable)
{
    const SketchRing ccw = parseSketchRings(Json::array({square(0, 0, 10)})).front();
    EXPECT_DOUBLE_EQ(ringSignedArea(ccw), 100.0);
    EXPECT_DOUBLE_EQ(ringSignedArea(ccw.reversed()), -100.0);
    EXPECT_TRUE(pointInRing(ccw, 5, 5));
    EXPECT_FALSE(pointInRing(ccw, 11, 5));
    // The clockwise ring shows that the inner side follows the winding; a fixed side of the edge
    // would give a point outside here.
    const auto inner = ringInteriorPoint(ccw.reversed());
    ASSERT_TRUE(inner);
    // The first edge of the reversed ring runs along y = 10: 0.05 mm below its middle.
    EXPECT_NEAR(inner->first, 5.0, 1e-12);
    EXPECT_NEAR(inner->second, 9.95, 1e-12);
    // 0.05 mm² is too small; 0.1 mm² is enough.
    EXPECT_FALSE(isUsableRing(SketchRing::fromPoints({{0, 0}, {0.05, 0}, {0.05, 1}, {0, 1}})));
    EXPECT_TRUE(isUsableRing(SketchRing::fromPoints({{0, 0}, {0.1, 0}, {0.1, 1}, {0, 1}})));
}

TEST(SketchRings, PointsAsListsOrMapsAndBadOnesSkipped)
{
    // In the first ring three of five points survive: "z" stands in for "y" both when "y" is
    // missing and when it is text, while ["n", 2] and [1] are dropped. The second ring has only
    // two points and the third entry is no list, so both go.
    const Json rings = Json::array({
        Json::array({Json{{"x", 0}, {"z", 0}}, Json{{"x", 4}, {"y", 0}}, Json{{"x", 4}, {"y", "a"}, {"z", 3}},
                     Json::array({"n", 2}), Json::array({1})}),
        Json::array({Json::array({0, 0}), Json::array({1, 1})}),
        "not a ring",
    });
    const std::vector<SketchRing> parsed = parseSketchRings(rings);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].xs, (std::vector<double>{0, 4, 4}));
    EXPECT_EQ(parsed[0].ys, (std::vector<double>{0, 0, 3}));
    // A value that is not a list of rings gives an empty result, not an exception.
    EXPECT_TRUE(parseSketchRings(Json("rings")).empty());
}

TEST(SketchRings, NestingMakesHolesAndIslands)
{
    // The squares sit inside 0, 1 and 2 others: the side 30 is an outline, the side 20 its hole,
    // and the side 10 an island with a group of its own.
    const auto groups = groupRingsWithHoles(
        parseSketchRings(Json::array({square(0, 0, 30), square(5, 5, 20), square(10, 10, 10)})));
    ASSERT_EQ(groups.size(), 2u);
    // The absolute value leaves winding out of this check, as grouping is judged by which rings
    // land where.
    EXPECT_DOUBLE_EQ(std::abs(ringSignedArea(groups[0].outer)), 900.0);
    ASSERT_EQ(groups[0].holes.size(), 1u);
    EXPECT_DOUBLE_EQ(std::abs(ringSignedArea(groups[0].holes[0])), 400.0);
    EXPECT_DOUBLE_EQ(std::abs(ringSignedArea(groups[1].outer)), 100.0);
    EXPECT_TRUE(groups[1].holes.empty());
}

TEST(ExtrusionMesh, AClockwiseSquareGetsOutwardWalls)
{
    const ExtrudeMeshResult r
        = buildExtrusionMesh(parseSketchRings(Json::array({square(0, 0, 10, true)})), 5);
    ASSERT_TRUE(r.mesh);
    // Four walls of two triangles with nine numbers each: 4 * 2 * 9 = 72.
    ASSERT_EQ(r.mesh->size(), 72u);
    // Wound counter-clockwise: the first wall runs up x = 10 and faces +X.
    EXPECT_EQ(std::vector<double>(r.mesh->begin(), r.mesh->begin() + 18),
              (std::vector<double>{10, 0, 0, 10, 10, 0, 10, 10, 5, 10, 0, 0, 10, 10, 5, 10, 0, 5}));
    for (std::size_t t = 0; t < 8; ++t) {
        const auto n = normal(*r.mesh, t);
        // For triangle 0 the normal is (50, 0, 0) and the corner (10, 0) lies at (5, -5) from the
        // centre, so the product is 250, which is outward.
        const double* p = r.mesh->data() + t * 9;
        // Outward: from the centre (5, 5) towards the wall.
        EXPECT_GT(n[0] * (p[0] - 5) + n[1] * (p[1] - 5), 0) << "triangle " << t;
        // The walls stand upright, so a normal with any Z part would mean a slanted or misplaced
        // corner.
        EXPECT_DOUBLE_EQ(n[2], 0);
    }
}

TEST(ExtrusionMesh, AHoleIsWoundClockwise)
{
    // Both squares come in counter-clockwise, so the builder itself has to turn the hole round.
    const ExtrudeMeshResult r
        = buildExtrusionMesh(parseSketchRings(Json::array({square(0, 0, 30), square(10, 10, 10)})), 2);
    ASSERT_TRUE(r.mesh);
    // Eight walls of 18 numbers. The outline's walls come first, which is why the hole starts at
    // triangle 8.
    ASSERT_EQ(r.mesh->size(), 144u);
    // The hole's walls (triangles 8..15) face into the opening, towards (15, 15).
    for (std::size_t t = 8; t < 16; ++t) {
        const auto n = normal(*r.mesh, t);
        const double* p = r.mesh->data() + t * 9;
        EXPECT_LT(n[0] * (p[0] - 15) + n[1] * (p[1] - 15), 0) << "triangle " << t;
    }
}

TEST(ExtrusionMesh, Problems)
{
    const auto rings = parseSketchRings(Json::array({square(0, 0, 10)}));
    // NaN compares false with everything and infinity is positive, so a plain "h <= 0" test would
    // let both through.
    for (const double h : {0.0, -1.0, std::nan(""), double(INFINITY)})
        EXPECT_EQ(buildExtrusionMesh(rings, h).problem, ExtrudeProblem::badHeight) << h;
    EXPECT_EQ(buildExtrusionMesh({}, 5).problem, ExtrudeProblem::noRings);
}

TEST(ExtrudeRequest, TableOfExports)
{
    // Here plate is the default height handed to validateExtrudeRequest, and what labels a failing
    // row. Rows that expect an error have top 0, which is not looked at without a mesh.
    struct Case {
        const char* what;
        std::optional<Json> exported;
        double plate;
        std::optional<std::string> errorKey;
        std::string name;
        double top;  // the mesh's highest Z
        int blind;
    };
    // 0.05 by 1 is 0.05 mm², under the 0.1 limit: the ring parses but is not usable, so it ends as
    // "no drawing".
    const Json tiny = Json::array(
        {Json::array({0, 0}), Json::array({0.05, 0}), Json::array({0.05, 1}), Json::array({0, 1})});
    // A height of 0 or -3 falls back to the plate, and the bad height notice appears only when the
    // plate is 0 as well. Names are trimmed, and a blank one gives way to the default. Name and
    // blind holes are filled in on failure too.
    const std::vector<Case> cases = {
        {"no export", std::nullopt, 20, "stampante.extrude_noDrawing", "Pezzo", 0, 0},
        {"not a map", Json::array({1}), 20, "stampante.extrude_noDrawing", "Pezzo", 0, 0},
        {"its own height and name",
         exportOf(Json::array({square(0, 0, 10)}), {{"height", 7.5}, {"name", "  Staffa "}}), 20,
         std::nullopt, "Staffa", 7.5, 0},
        {"height 0: the plate", exportOf(Json::array({square(0, 0, 10)}), {{"height", 0}, {"name", "   "}}),
         20, std::nullopt, "Pezzo", 20, 0},
        {"negative height: the plate", exportOf(Json::array({square(0, 0, 10)}), {{"height", -3}}), 12.5,
         std::nullopt, "Pezzo", 12.5, 0},
        {"no usable height at all", exportOf(Json::array({square(0, 0, 10)}), {{"height", 0}}), 0,
         "stampante.extrude_badHeight", "Pezzo", 0, 0},
        {"too small to print", exportOf(Json::array({tiny})), 20, "stampante.extrude_noDrawing", "Pezzo", 0,
         0},
        {"blind holes truncated", exportOf(Json::array({square(0, 0, 10)}), {{"blindHoles", 2.7}}), 20,
         std::nullopt, "Pezzo", 20, 2},
        {"no rings, blind holes still told", exportOf(Json::array(), {{"blindHoles", 1}, {"name", "A"}}), 20,
         "stampante.extrude_noDrawing", "A", 0, 1},
    };
    for (const Case& c : cases) {
        const ExtrudeResult r = validateExtrudeRequest(c.exported, "Pezzo", c.plate);
        EXPECT_EQ(r.errorKey, c.errorKey) << c.what;
        // A result holds either a mesh or an error key, never both and never neither.
        EXPECT_EQ(r.mesh.has_value(), !c.errorKey.has_value()) << c.what;
        EXPECT_EQ(r.name, c.name) << c.what;
        EXPECT_EQ(r.blindHoles, c.blind) << c.what;
        if (r.mesh) {
            // Z is every third number from index 2 on. Starting at 0 is enough because the walls
            // rise from z = 0.
            double top = 0;
            for (std::size_t i = 2; i < r.mesh->size(); i += 3)
                top = std::max(top, (*r.mesh)[i]);
            EXPECT_DOUBLE_EQ(top, c.top) << c.what;
        }
    }
}

// The walls alone slice as a solid: 3 mm at 0.3 mm is 10 layers; a ring with a
// hole prints less filament than the same ring without it.
TEST(ExtrudeRequest, TheWallMeshSlicesAsASolid)
{
    SlicerSettings settings;
    const auto full
        = validateExtrudeRequest(exportOf(Json::array({square(0, 0, 40)}), {{"height", 3}}), "P", 20);
    // The hole is given clockwise this time, unlike in the mesh test above.
    const auto holed = validateExtrudeRequest(
        exportOf(Json::array({square(0, 0, 40), square(10, 10, 20, true)}), {{"height", 3}}), "P", 20);
    // Both meshes are dereferenced next, so the test has to stop here if one is missing.
    ASSERT_TRUE(full.mesh && holed.mesh);
    const SliceResult a = Slicer(settings).slice(*full.mesh, "P");
    const SliceResult b = Slicer(settings).slice(*holed.mesh, "P");
    EXPECT_EQ(a.layers, 10);
    EXPECT_EQ(b.layers, 10);
    EXPECT_GT(a.filamentMm, 0);
    // A quarter of the area is open: clearly less filament, though the hole's walls add perimeters.
    EXPECT_LT(b.filamentMm, a.filamentMm * 0.95);
    EXPECT_DOUBLE_EQ(a.bounds[5] - a.bounds[2], 3.0);
}

}  // namespace
}  // namespace dorvilex::printer
