#include "app/lathe_wizard/wizard/DxfProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe_wizard;

namespace {

std::string dxf(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string line(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\nPROFILE\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n"
           + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

std::string arc(double cx, double cy, double r, double start, double end)
{
    return "0\nARC\n8\nPROFILE\n10\n" + std::to_string(cx) + "\n20\n" + std::to_string(cy) + "\n40\n"
           + std::to_string(r) + "\n50\n" + std::to_string(start) + "\n51\n" + std::to_string(end) + "\n";
}

struct Expected {
    double startX, startZ, endX, endZ;
    std::optional<double> centreX, centreZ;
    std::optional<bool> clockwise;
};

void expectSegment(const cad::ContourSegment& s, const Expected& e, const std::string& what)
{
    constexpr double tol = 1e-6;
    EXPECT_NEAR(s.startX, e.startX, tol) << what;
    EXPECT_NEAR(s.startZ, e.startZ, tol) << what;
    EXPECT_NEAR(s.endX, e.endX, tol) << what;
    EXPECT_NEAR(s.endZ, e.endZ, tol) << what;
    if (e.centreX) {
        ASSERT_EQ(s.type, cad::ContourSegmentType::arc) << what;
        EXPECT_NEAR(*s.centerX, *e.centreX, tol) << what;
        EXPECT_NEAR(*s.centerZ, *e.centreZ, tol) << what;
        EXPECT_EQ(s.clockwise, e.clockwise) << what;
    } else {
        EXPECT_EQ(s.type, cad::ContourSegmentType::line) << what;
    }
}

}  // namespace

TEST(DxfProfile, TurnsLinesAndArcsIntoDiametersWithTheirTrueSense)
{
    struct Case {
        const char* what;
        std::string entity;
        std::vector<Expected> segments;
    };
    const std::vector<Case> cases = {
        // The distance from the axis is a radius: 15 above it is Ø30.
        {"line above", line(0, 15, -20, 15), {{30, 0, 30, -20, {}, {}, {}}}},
        {"line below", line(0, -15, -20, -15), {{30, 0, 30, -20, {}, {}, {}}}},
        // The rounded corner of a bar end: from Ø30 at Z0 to Ø40 at Z-5
        // round the centre Ø30 Z-5 sweeps from +Z toward +X (G03).
        {"arc above", arc(-5, 15, 5, 0, 90), {{30, 0, 40, -5, 30.0, -5.0, false}}},
        // Its mirror below the axis runs the other way round.
        {"arc below", arc(-5, -15, 5, 270, 360), {{40, -5, 30, 0, 30.0, -5.0, true}}},
        // Counter-clockwise also across 0°: a 20° arc, not its complement.
        {"arc over 0°",
         arc(0, 20, 5, 350, 10),
         {{2 * (20 - 5 * std::sin(10 * M_PI / 180)), 5 * std::cos(10 * M_PI / 180),
           2 * (20 + 5 * std::sin(10 * M_PI / 180)), 5 * std::cos(10 * M_PI / 180), 40.0, 0.0, false}}},
        {"arc 10° to 30°",
         arc(0, 20, 5, 10, 30),
         {{2 * (20 + 5 * std::sin(10 * M_PI / 180)), 5 * std::cos(10 * M_PI / 180),
           2 * (20 + 5 * std::sin(30 * M_PI / 180)), 5 * std::cos(30 * M_PI / 180), 40.0, 0.0, false}}},
        // An arc across the axis is cut where it meets it.
        {"arc across",
         arc(0, 0, 10, 270, 90),
         {{20, 0, 0, 10, 0.0, 0.0, true}, {0, 10, 20, 0, 0.0, 0.0, false}}},
    };
    for (const Case& c : cases) {
        const DxfImportResult r = parseDxfProfile(dxf(c.entity));
        ASSERT_TRUE(r.success) << c.what << ": " << r.message;
        ASSERT_EQ(r.segments.size(), c.segments.size()) << c.what;
        for (std::size_t i = 0; i < c.segments.size(); ++i)
            expectSegment(r.segments[i], c.segments[i], c.what);
    }
}

TEST(DxfProfile, ArcEndsLieOnTheirCircleAsDiameters)
{
    const DxfImportResult r = parseDxfProfile(dxf(arc(-12, 8, 6, 200, 20)));
    ASSERT_TRUE(r.success);
    for (const cad::ContourSegment& s : r.segments) {
        ASSERT_TRUE(s.radius);
        EXPECT_NEAR(std::hypot(s.startX / 2 - *s.centerX / 2, s.startZ - *s.centerZ), 6.0, 1e-6);
        EXPECT_NEAR(std::hypot(s.endX / 2 - *s.centerX / 2, s.endZ - *s.centerZ), 6.0, 1e-6);
    }
}

TEST(DxfProfile, EdgeCasesOfTheFile)
{
    // Windows line ends and indented codes read the same.
    std::string plain = dxf(line(0, 10, -30, 10) + arc(-30, 15, 5, 180, 270));
    std::string windows;
    for (char c : plain)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string indented;
    for (std::size_t i = 0, n = 0; i < plain.size(); ++i) {
        if (i == 0 || plain[i - 1] == '\n')
            indented += (n++ % 2 == 0) ? "  " : "";
        indented += plain[i];
    }
    const DxfImportResult a = parseDxfProfile(plain);
    for (const std::string& text : {windows, indented}) {
        const DxfImportResult b = parseDxfProfile(text);
        ASSERT_TRUE(b.success) << b.message;
        ASSERT_EQ(b.segments.size(), a.segments.size());
        for (std::size_t i = 0; i < a.segments.size(); ++i)
            EXPECT_EQ(nlohmann::json(b.segments[i].toJson()).dump(),
                      nlohmann::json(a.segments[i].toJson()).dump());
    }

    // A closed polyline of three vertices: three edges.
    const DxfImportResult poly = parseDxfProfile(
        dxf("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n10\n-10\n20\n0\n10\n-10\n20\n10\n"));
    ASSERT_TRUE(poly.success) << poly.message;
    EXPECT_EQ(poly.segments.size(), 3u);

    // Circles and texts count but add no segment; texts have no bounds.
    const DxfImportResult circle = parseDxfProfile(dxf("0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n2\n"));
    ASSERT_TRUE(circle.success);
    EXPECT_EQ(circle.entityCount, 1u);
    EXPECT_TRUE(circle.segments.empty());
    ASSERT_TRUE(circle.bounds);
    EXPECT_DOUBLE_EQ(circle.bounds->minX, 3.0);
    EXPECT_DOUBLE_EQ(circle.bounds->maxY, 7.0);
    const DxfImportResult text = parseDxfProfile(dxf("0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n2.5\n1\nSHAFT\n"));
    ASSERT_TRUE(text.success);
    EXPECT_TRUE(text.segments.empty());
    EXPECT_FALSE(text.bounds);

    // Only horizontal lines: a box of no height.
    const DxfImportResult flat = parseDxfProfile(dxf(line(0, 10, -40, 10)));
    ASSERT_TRUE(flat.bounds);
    EXPECT_DOUBLE_EQ(flat.bounds->minY, flat.bounds->maxY);
    EXPECT_DOUBLE_EQ(flat.bounds->minX, -40.0);

    // Something that is no DXF file says so.
    const DxfImportResult junk = parseDxfProfile("hello\nworld\n1\n");
    EXPECT_FALSE(junk.success);
    EXPECT_FALSE(junk.message.empty());
    EXPECT_TRUE(junk.segments.empty());
}

// The rest of the edge cases, each as the one reader reads it: what it
// counts, how many segments it gives and whether the drawing has a box.
TEST(DxfProfile, EveryKindOfEntityCountsAndOnlyCurvesGiveSegments)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t entities;
        std::vector<Expected> segments;
        bool bounded;
    };
    const std::vector<Case> cases = {
        // A closed outline of two vertices is one edge, not that edge twice.
        {"closed, two vertices",
         dxf("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n1\n10\n0\n20\n10\n10\n-30\n20\n10\n"),
         1,
         {{20, 0, 20, -30, {}, {}, {}}},
         true},
        // A bulge of 1 is a half circle counter-clockwise: from Z0 to Z-10
        // at 10 above the axis it swells away from it, round Ø20 Z-5.
        {"bulge",
         dxf("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n10\n42\n1\n10\n-10\n20\n10\n"),
         1,
         {{20, 0, 20, -10, 20.0, -5.0, false}},
         true},
        // An arc that closes on itself turns nothing on a lathe.
        {"arc, no angles", dxf("0\nARC\n8\n0\n10\n-5\n20\n15\n40\n5\n"), 1, {}, false},
        // A point is no curve: no segment, no box.
        {"point on layer 0", dxf("0\nPOINT\n8\n0\n10\n1\n20\n2\n"), 0, {}, false},
    };
    for (const Case& c : cases) {
        const DxfImportResult r = parseDxfProfile(c.text);
        ASSERT_TRUE(r.success) << c.what << ": " << r.message;
        EXPECT_EQ(r.entityCount, c.entities) << c.what;
        EXPECT_EQ(r.bounds.has_value(), c.bounded) << c.what;
        ASSERT_EQ(r.segments.size(), c.segments.size()) << c.what;
        for (std::size_t i = 0; i < c.segments.size(); ++i)
            expectSegment(r.segments[i], c.segments[i], c.what);
    }
    // A file without an ENTITIES section holds no drawing: the reader says so.
    const DxfImportResult header
        = parseDxfProfile("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(header.success);
    EXPECT_NE(header.message.find("ENTITIES"), std::string::npos) << header.message;
    EXPECT_TRUE(header.segments.empty());
}

TEST(DxfProfile, TheExtensionTestIgnoresCase)
{
    const std::vector<std::pair<const char*, bool>> names
        = {{"/a/shaft.dxf", true},      {"/a/SHAFT.DXF", true},  {"/a/shaft.Dxf", true},
           {"/a/shaft.dxf.txt", false}, {"/a/shaft.dwg", false}, {"dxf", false}};
    for (const auto& [name, ok] : names)
        EXPECT_EQ(hasDxfExtension(name), ok) << name;
}

TEST(DxfProfile, ACancelledImportGivesNothingWhereverItIsAsked)
{
    const std::string text = dxf(line(0, 0, 0, 13) + line(0, 13, -20, 13) + arc(-25, 15, 5, 0, 90));
    // Asked once after the read, once after the box, once after the segments:
    // a cancel at any of them leaves no profile behind.
    for (int at = 1; at <= 3; ++at) {
        int asked = 0;
        const DxfImportResult r = parseDxfProfile(text, [&] { return ++asked >= at; });
        EXPECT_EQ(asked, at);
        EXPECT_FALSE(r.success) << at;
        EXPECT_EQ(r.message, "cancelled") << at;
        EXPECT_TRUE(r.segments.empty()) << at;
        EXPECT_FALSE(r.drawing) << at;
        EXPECT_FALSE(r.bounds) << at;
    }
    int asked = 0;
    const DxfImportResult r = parseDxfProfile(text, [&] { return ++asked > 3; });
    EXPECT_EQ(asked, 3);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.entityCount, 3u);
    EXPECT_EQ(r.segments.size(), 3u);
}

TEST(DxfProfile, ALargeReadReportsAndStopsInsideTheReader)
{
    std::string many;
    for (int i = 0; i < 50'000; ++i)
        many += line(0, i, 1, i);
    const std::string text = dxf(many);
    std::vector<double> seen;
    const DxfImportResult whole = parseDxfProfile(text, {}, [&](double f) { seen.push_back(f); });
    ASSERT_TRUE(whole.success) << whole.message;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 1.0);
    // The first question comes while the file is still being read: the read
    // itself stops there.
    int asked = 0;
    const DxfImportResult r = parseDxfProfile(text, [&] { return ++asked >= 1; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "cancelled");
    EXPECT_TRUE(r.segments.empty());
}
