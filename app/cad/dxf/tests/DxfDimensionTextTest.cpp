/*
 * Checks how loose lines and texts are turned back into dimensions, at three levels. Tables of
 * small scenes state the exact kind, points and label expected from parseDxfDimensionText and its
 * helpers. Random scenes are then compared with a plain rewrite of the same rules that scans
 * everything in order. Last, small DXF files go through parseDxf and toEntityRecords to show when
 * the reader rebuilds at all. Throughout, a segment or text used by one dimension is gone for the
 * later ones, so the order of phases and of items decides the results.
 */
#include "app/cad/dxf/DxfDimensionText.h"
#include "app/cad/dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace dorvilex::cad;

namespace {

using Segs = std::vector<DxfSegment>;
using Texts = std::vector<DxfAnnotationText>;

DxfSegment seg(double x0, double z0, double x1, double z1) { return {{x0, z0}, {x1, z1}}; }

// What a rebuilt dimension should be: kind, points, label.
struct Expected {
    DxfRecordType type;
    // The size doubles as the expected pointCount: two for a diameter, three for a radius or a
    // linear.
    std::vector<PlanePoint> pts;
    // Empty means the rebuilt dimension must carry no label, which is the case when the text only
    // repeats the measured value.
    std::optional<std::string> label;
};

// The ASSERT lines leave this helper, not the test that called it, so a table goes on with its
// next scene. They also guard the indexing below: got[i] and pts[k] are read only once the sizes
// agree.
void expectDimensions(const std::vector<DxfRebuiltDimension>& got, const std::vector<Expected>& want,
                      const std::string& name)
{
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << name << " #" << i;
        ASSERT_EQ(got[i].pointCount, want[i].pts.size()) << name << " #" << i;
        for (std::size_t k = 0; k < want[i].pts.size(); ++k) {
            EXPECT_NEAR(got[i].pts[k].u, want[i].pts[k].u, 1e-9) << name << " #" << i << " point " << k;
            EXPECT_NEAR(got[i].pts[k].v, want[i].pts[k].v, 1e-9) << name << " #" << i << " point " << k;
        }
        EXPECT_EQ(got[i].label, want[i].label) << name << " #" << i;
    }
}

constexpr auto kLin = DxfRecordType::DimLinear;
constexpr auto kRad = DxfRecordType::DimRadius;
constexpr auto kDiam = DxfRecordType::DimDiam;

// A dimension line (0, 10)-(30, 10) with its two extension lines down to
// the measured points (0, 0) and (30, 0).
const Segs kThirty = {seg(0, 10, 30, 10), seg(0, 10, 0, 0), seg(30, 10, 30, 0)};

}  // namespace

// Each scene is judged as a whole, so an extra or missing dimension fails it, and the order of the
// results counts. For a tie, take kThirty with a diameter text at (15, 11): it is 15.03 from the
// ends of all three segments' upper points, the first segment is 30 long and within reach, so it
// is taken. With a 10 long extension line listed first, the reach is 11 and the text stays free.
TEST(DxfDimensionText, RebuildsEachKindInItsPhaseAndOrder)
{
    struct Case {
        std::string name;
        Segs segments;
        Texts texts;
        // Used for linear dimensions whose third point is not given by the drawing: that point
        // goes to the side facing away from here. With none, the side follows from the segment's
        // direction.
        std::optional<PlanePoint> centre;
        // Arcs that can confirm where a radius dimension's centre lies. In the scenes below, one
        // with radius 2.5 near (7.5, 0) moves the result there from (12.5, 0), while one with
        // radius 3.1 has no effect.
        std::vector<DxfCircle> circles;
        std::vector<Expected> want;
    };
    const std::vector<Case> cases = {
        // Radius: u = (1, 0) from the near end (0, 0); candidates 10 + 2.5 and 10 - 2.5.
        {"radius, no arc: beyond the far end",
         {seg(0, 0, 10, 0)},
         {{{-1, 0.5}, "R 2,5"}},
         {},
         {},
         {{kRad, {{12.5, 0}, {10, 0}, {0, 0}}, {}}}},
        {"radius, an arc confirms the nearer candidate",
         {seg(0, 0, 10, 0)},
         {{{-1, 0.5}, "R 2,5"}},
         {},
         {{{7.6, 0.1}, 2.5}},
         {{kRad, {{7.5, 0}, {10, 0}, {0, 0}}, {}}}},
        {"radius, an arc of another radius confirms nothing",
         {seg(0, 0, 10, 0)},
         {{{-1, 0.5}, "R2.5 max"}},
         {},
         {{{7.5, 0}, 3.1}},
         {{kRad, {{12.5, 0}, {10, 0}, {0, 0}}, {}}}},
        {"radius, the closer of two confirmed candidates",
         {seg(0, 0, 10, 0)},
         {{{-1, 0.5}, "R2.5"}},
         {},
         {{{7.9, 0}, 2.5}, {{12.6, 0}, 2.4}},
         {{kRad, {{12.5, 0}, {10, 0}, {0, 0}}, {}}}},
        {"radius R0 takes its text and segment, gives nothing",
         {seg(0, 0, 10, 0)},
         {{{-1, 0}, "R0"}, {{5, 1}, "10"}},
         {},
         {},
         {}},
        // Diameter: near end (0, 0) next to the text, far end first.
        {"diameter %%c",
         {seg(0, 0, 0, -20)},
         {{{0.5, 1}, "%%c20"}},
         {},
         {},
         {{kDiam, {{0, -20}, {0, 0}}, {}}}},
        {"diameter sign U+2300 with a fit",
         {seg(0, 0, 0, -20)},
         {{{0.5, 1}, "\xE2\x8C\x80 20 h7"}},
         {},
         {},
         {{kDiam, {{0, -20}, {0, 0}}, {}}}},
        {"the earlier segment on a tie takes a diameter text",
         kThirty,
         {{{15, 11},
           "\xC3\x98"
           "30"}},
         {},
         {},
         {{kDiam, {{30, 10}, {0, 10}}, {}}}},
        // The extension line at A ties with the dimension line and is too
        // short: the text stays free and becomes the linear's label.
        {"a diameter text too far stays free for the linear",
         {seg(0, 10, 0, 0), seg(30, 10, 30, 0), seg(0, 10, 30, 10)},
         {{{15, 11},
           "\xC3\x98"
           "30"}},
         {},
         {},
         {{kLin,
           {{0, 0}, {30, 0}, {15, 10}},
           "\xC3\x98"
           "30"}}},
        {"linear with its measured text",
         kThirty,
         {{{15, 11}, "30"}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, {}}}},
        {"linear with a fit keeps the text as label",
         kThirty,
         {{{15, 11}, " 30 h7 "}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, "30 h7"}}},
        {"linear: a comma text is a label",
         kThirty,
         {{{15, 11}, "30,0"}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, "30,0"}}},
        {"lower-case r and o-slash are labels",
         kThirty,
         {{{15, 11}, "r5"}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, "r5"}}},
        {"linear: a wrong number and no other text makes nothing", kThirty, {{{15, 11}, "31"}}, {}, {}, {}},
        {"linear without any text has no label",
         kThirty,
         {},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, {}}}},
        {"linear: the nearer text wins",
         kThirty,
         {{{15, 11}, "30"}, {{15, 12}, "30 A"}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, {}}}},
        {"linear: on equal distances the later text wins",
         kThirty,
         {{{15, 11}, "30"}, {{15, 9}, "30 A"}},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, "30 A"}}},
        {"linear: the first extension at A wins",
         {seg(0, 10, 30, 10), seg(0, 0, 0, 10), seg(0, 10, 0, -5), seg(30, 10, 30, 0)},
         {},
         {},
         {},
         {{kLin, {{0, 0}, {30, 0}, {15, 10}}, {}}}},
        {"linear: measured points 4 apart, text says 4",
         {seg(0, 10, 30, 10), seg(0, 10, 13, 0), seg(30, 10, 17, 0)},
         {{{15, 11}, "4"}},
         {},
         {},
         {{kLin, {{13, 0}, {17, 0}, {15, 10}}, {}}}},
        // Two halves: the text 5 off the line is the third point.
        {"two halves, text off the line",
         {seg(0, 0, 10, 0), seg(10, 0, 20, 0), seg(100, 100, 100, 130)},
         {{{10, 5}, "20"}},
         {},
         {},
         {{kLin, {{0, 0}, {20, 0}, {10, 5}}, {}}}},
        {"two halves, text on the line: 12 away from the centre",
         {seg(0, 0, 10, 0), seg(20, 0, 10, 0)},
         {{{10, 1}, "20"}},
         PlanePoint{10, 20},
         {},
         {{kLin, {{0, 0}, {20, 0}, {10, -12}}, {}}}},
        {"two halves before a single segment",
         {seg(0, 0, 20, 0), seg(20, 0, 40, 0), seg(0, 5, 40, 5)},
         {{{20, 2}, "40"}},
         PlanePoint{20, -50},
         {},
         {{kLin, {{0, 0}, {40, 0}, {20, 12}}, {}}}},
        {"two halves: the pair nearest the text",
         {seg(0, 0, 10, 0), seg(10, 0, 20, 0), seg(0, 30, 10, 30), seg(10, 30, 20, 30)},
         {{{10, 26}, "20"}},
         {},
         {},
         {{kLin, {{0, 30}, {20, 30}, {10, 26}}, {}}}},
        // Single segments: 12 off the middle, away from the centre.
        {"single segment, centre below",
         {seg(0, 0, 40, 0)},
         {{{20, 1}, "40"}},
         PlanePoint{20, -50},
         {},
         {{kLin, {{0, 0}, {40, 0}, {20, 12}}, {}}}},
        {"single segment, centre above",
         {seg(0, 0, 40, 0)},
         {{{20, 1}, "40"}},
         PlanePoint{20, 50},
         {},
         {{kLin, {{0, 0}, {40, 0}, {20, -12}}, {}}}},
        {"single segment, no centre",
         {seg(0, 0, 40, 0)},
         {{{20, -1}, "40"}},
         {},
         {},
         {{kLin, {{0, 0}, {40, 0}, {20, 12}}, {}}}},
        {"single segment, text farther than its value", {seg(0, 0, 40, 0)}, {{{20, 45}, "40"}}, {}, {}, {}},
        {"single segment, the first of two equally near",
         {seg(0, 0, 40, 0), seg(0, 2, 40, 2)},
         {{{20, 1}, "40"}},
         PlanePoint{20, -50},
         {},
         {{kLin, {{0, 0}, {40, 0}, {20, 12}}, {}}}},
        {"single segment, comma number within 0.05",
         {seg(0, 0, 12.54, 0)},
         {{{6, 1}, "12,5"}},
         PlanePoint{0, -50},
         {},
         {{kLin, {{0, 0}, {12.54, 0}, {6.27, 12}}, {}}}},
        {"zero and negative values take nothing",
         {seg(0, 0, 4, 0)},
         {{{2, 1}, "0"}, {{2, 1}, "-4"}},
         {},
         {},
         {}},
    };
    for (const Case& c : cases)
        expectDimensions(parseDxfDimensionText(c.segments, c.texts, c.centre, c.circles), c.want, c.name);
}

// The last row can be followed by hand. The line runs along (0.6, 0.8), so its normal is (-0.8,
// 0.6). The centre (0, 100) lies on that side, so the normal is turned to (0.8, -0.6). From the
// middle (3, 4), 12 along it gives (3 + 9.6, 4 - 7.2) = (12.6, -3.2).
TEST(DxfDimensionText, PlacesTheLabelOfARebuiltLinear)
{
    struct Case {
        PlanePoint a, b, t;
        std::optional<PlanePoint> centre;
        PlanePoint want;
    };
    const Case cases[] = {
        {{0, 0}, {0.04, 0}, {7, 7}, {}, {7, 7}},  // too short: the text point
        {{0, 0}, {10, 0}, {5, 3}, {}, {5, 3}},  // 3 off the line: the text point
        {{0, 0}, {10, 0}, {5, 2.9}, {}, {5, 12}},  // normal (0, 1)
        {{0, 0}, {0, 10}, {1, 5}, {}, {-12, 5}},  // normal (-1, 0)
        {{0, 0}, {0, 10}, {1, 5}, PlanePoint{-30, 5}, {12, 5}},  // turned away from the centre
        {{0, 0}, {6, 8}, {3, 4}, PlanePoint{0, 100}, {12.6, -3.2}},
    };
    for (const Case& c : cases) {
        const PlanePoint p = dimensionLabelPosition(c.a, c.b, c.t, c.centre);
        EXPECT_NEAR(p.u, c.want.u, 1e-9);
        EXPECT_NEAR(p.v, c.want.v, 1e-9);
    }
}

TEST(DxfDimensionText, ReadsMoreToleranceForms)
{
    struct Case {
        const char* text;
        const char* tol;  // nullptr: no tolerance
    };
    const Case cases[] = {
        {"<>", nullptr},
        {"  <>  H7  ", R"({"cls":"H7"})"},
        {"<> H7 g6", R"({"cls":"g6"})"},
        {"<> %%p0.1 +0.2/-0.3", R"({"plus":0.2,"minus":-0.3})"},
        {"<> 1.2.3/0.1", R"({"minus":0.1})"},
        {"<> +0,1/-0,2", nullptr},
        {"<> ABC7", nullptr},
        {"<> H123", nullptr},
        {"<>%%p", nullptr},
        {"<> %%p.", nullptr},
        {"<>\tf7\t%%p0.005", R"({"cls":"f7","plus":0.005,"minus":-0.005})"},
    };
    for (const Case& c : cases) {
        const auto tol = parseDxfTolerance(c.text);
        EXPECT_EQ(tol.has_value(), c.tol != nullptr) << c.text;
        if (tol && c.tol) {
            // Compares the dumped text, so the order of the keys and the way the numbers print are
            // part of what is checked.
            EXPECT_EQ(toleranceJson(*tol).dump(), c.tol) << c.text;
        }
    }
}

namespace {

// The rules as plain exhaustive scans, for the equivalence test: no index,
// every item visited in order.
namespace reference {

// A window on each axis, not a radius: points 0.05 apart on both axes still count as the same,
// though they are about 0.07 apart.
bool near(PlanePoint a, PlanePoint b) { return std::abs(a.u - b.u) <= 0.05 && std::abs(a.v - b.v) <= 0.05; }
double dist(PlanePoint a, PlanePoint b) { return std::hypot(a.u - b.u, a.v - b.v); }
PlanePoint mid(PlanePoint a, PlanePoint b) { return {(a.u + b.u) / 2, (a.v + b.v) / 2}; }
double len(const DxfSegment& s) { return dist(s.start, s.end); }

// Reads a text that is a number and nothing else, with a comma or a point: "7,5" gives 7.5, while
// "30 h7" and blank text give nothing.
std::optional<double> number(const std::string& t)
{
    std::string s = t;
    for (char& c : s)
        if (c == ',')
            c = '.';
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::nullopt;
    s = s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also accepts forms such as "inf", "nan" and hexadecimal, so consuming the whole
    // string is not enough; the character list turns those away.
    if (end != s.c_str() + s.size() || s.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return std::nullopt;
    return v;
}

// Runs four phases over the same two sets of flags: diameter and radius texts, lines with two
// extension lines, pairs of halves, then single segments. What an early phase claims is invisible
// to the later ones, so swapping phases changes the result. There is no parameter for arcs, so a
// radius centre always goes beyond the far end.
std::vector<DxfRebuiltDimension> rebuild(const Segs& segs, const Texts& texts,
                                         std::optional<PlanePoint> centre)
{
    std::vector<bool> su(segs.size()), tu(texts.size());
    std::vector<DxfRebuiltDimension> out;
    const auto linear = [&](PlanePoint a, PlanePoint b, PlanePoint c, std::optional<std::string> label) {
        DxfRebuiltDimension d;
        d.type = DxfRecordType::DimLinear;
        d.pointCount = 3;
        d.pts = {a, b, c};
        d.label = std::move(label);
        out.push_back(d);
    };
    // Phase 1, with the patterns as regular expressions.
    static const std::regex diameter("^(?:%%c|%%C|\xC3\x98|\xE2\x8C\x80)\\s*([0-9]+(?:[.,][0-9]+)?)");
    // Anchored at the start only, so words after the value do not matter: "R2.5 max" still reads
    // as 2.5. The case counts, and "r5" is no radius.
    static const std::regex radius("^R\\s*([0-9]+(?:[.,][0-9]+)?)");
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::string trimmed = texts[t].text;
        trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
        // Blank text works out too: the erase before this one gets npos and empties the string,
        // then npos + 1 wraps to 0 and erases nothing more.
        trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
        std::smatch match;
        const bool isDiameter = std::regex_search(trimmed, match, diameter);
        if (!isDiameter && !std::regex_search(trimmed, match, radius))
            continue;
        int best = -1;
        double bestDist = 0;
        for (std::size_t s = 0; s < segs.size(); ++s) {
            const double d
                = std::min(dist(segs[s].start, texts[t].position), dist(segs[s].end, texts[t].position));
            // The strict comparison keeps the earlier segment when two are equally near.
            if (!su[s] && (best < 0 || d < bestDist))
                best = static_cast<int>(s), bestDist = d;
        }
        // A text reaches as far as the segment's length plus 1. Beyond that it claims nothing and
        // stays free to become the label of a linear dimension in phase 2.
        if (best < 0 || bestDist > len(segs[static_cast<std::size_t>(best)]) + 1)
            continue;
        const DxfSegment& sg = segs[static_cast<std::size_t>(best)];
        // Claimed before the value is looked at, so a text like "R0" uses up its segment although
        // it gives no dimension. A "10" beside the same 10 long segment then finds nothing left.
        tu[t] = su[static_cast<std::size_t>(best)] = true;
        // On equal distances the start counts as the near end, which fixes the order of the
        // resulting points.
        const bool startNear = dist(sg.start, texts[t].position) <= dist(sg.end, texts[t].position);
        const PlanePoint n = startNear ? sg.start : sg.end, f = startNear ? sg.end : sg.start;
        DxfRebuiltDimension d;
        if (isDiameter) {
            d.type = DxfRecordType::DimDiam;
            d.pointCount = 2;
            d.pts = {f, n, {}};
            out.push_back(d);
            continue;
        }
        // The pattern captured digits with at most one separator, so the number is always there to
        // dereference.
        const double r = *number(match[1].str());
        const double l = len(sg);
        // The length test also keeps the division below away from zero.
        if (!(r > 0) || l < 0.05)
            continue;
        d.type = DxfRecordType::DimRadius;
        d.pointCount = 3;
        // The centre lies one radius past the far end, on the line from near to far. For (0, 0) to
        // (10, 0) and R 2,5 that is 10 + 2.5 * 10 / 10 = 12.5.
        d.pts = {PlanePoint{f.u + r * (f.u - n.u) / l, f.v + r * (f.v - n.v) / l}, f, n};
        out.push_back(d);
    }
    // Phase 2.
    for (std::size_t d = 0; d < segs.size(); ++d) {
        if (su[d] || len(segs[d]) < 0.05)
            continue;
        const PlanePoint a = segs[d].start, b = segs[d].end;
        int ea = -1, eb = -1;
        for (std::size_t s = 0; s < segs.size(); ++s) {
            if (s == d || su[s] || !(len(segs[s]) >= 0.05))
                continue;
            // The first segment found at each end wins. The else means one segment cannot serve
            // both ends: if it touches both, it is taken for a, and b needs another.
            if (ea < 0 && (near(segs[s].start, a) || near(segs[s].end, a)))
                ea = static_cast<int>(s);
            else if (eb < 0 && (near(segs[s].start, b) || near(segs[s].end, b)))
                eb = static_cast<int>(s);
        }
        if (ea < 0 || eb < 0)
            continue;
        const DxfSegment& xa = segs[static_cast<std::size_t>(ea)];
        const DxfSegment& xb = segs[static_cast<std::size_t>(eb)];
        // The extension line may be drawn in either direction. The end that does not touch the
        // dimension line is the measured point.
        const PlanePoint p = near(xa.start, a) ? xa.end : xa.start;
        const PlanePoint q = near(xb.start, b) ? xb.end : xb.start;
        // The value is the distance between the measured points, not the length of the dimension
        // line. With slanted extension lines to (13, 0) and (17, 0) it is 4, although the line is
        // 30 long.
        const double m = dist(p, q);
        if (m < 0.05)
            continue;
        const PlanePoint mm = mid(a, b);
        // Starts as the search limit and shrinks to the distance of the best text so far. As only
        // a larger distance is refused, a later text at the same distance replaces the earlier
        // one, the opposite of how segments tie.
        double radius = len(segs[d]);
        int chosen = -1;
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (tu[t])
                continue;
            const double dd = dist(texts[t].position, mm);
            const auto v = number(texts[t].text);
            // A plain number has to agree with the measured distance within 0.05. Text that is not
            // a plain number, such as "30 h7" or "A20", is judged by its distance alone.
            if (dd > radius || (v && std::abs(*v - m) > 0.05))
                continue;
            chosen = static_cast<int>(t);
            radius = dd;
        }
        // If the drawing has texts but none fits, no dimension is made and the three segments stay
        // free for the later phases. Only a scene with no texts at all gives a linear without one.
        if (!texts.empty() && chosen < 0)
            continue;
        std::optional<std::string> label;
        if (chosen >= 0) {
            tu[static_cast<std::size_t>(chosen)] = true;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f", m);
            std::string measured = buf;
            // Three decimals were printed, so a point is always there to stop the loop: 100.000
            // becomes "100." and then "100", never "1".
            while (measured.back() == '0')
                measured.pop_back();
            if (measured.back() == '.')
                measured.pop_back();
            // An exact comparison of strings. "30" repeats the measured 30 and is dropped, while
            // "30,0" has the same value but is kept as the label.
            if (texts[static_cast<std::size_t>(chosen)].text != measured)
                label = texts[static_cast<std::size_t>(chosen)].text;
        }
        // Marked only here, after the last refusal, so that a line that fails any check above
        // leaves its extension lines usable.
        su[d] = su[static_cast<std::size_t>(ea)] = su[static_cast<std::size_t>(eb)] = true;
        linear(p, q, mm, label);
    }
    // Phase 3.
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto v = number(texts[t].text);
        // Zero and negative values are refused, as no distance can match them; a text with
        // anything beside the number was already turned away by number().
        if (tu[t] || !v || !(*v > 0))
            continue;
        int b1 = -1, b2 = -1;
        PlanePoint be1, be2;
        double best = 0;
        // Each pair comes up in both orders with the same score, and the strict comparison below
        // keeps the first. For (0, 0)-(10, 0) and (10, 0)-(20, 0), the pair (0, 1) gives the ends
        // in the order (0, 0), (20, 0); the pair (1, 0) would give them reversed but does not
        // replace it.
        for (std::size_t i = 0; i < segs.size(); ++i)
            for (std::size_t j = 0; j < segs.size(); ++j) {
                if (i == j || su[i] || su[j])
                    continue;
                const DxfSegment &s1 = segs[i], &s2 = segs[j];
                PlanePoint e1, e2;
                // The halves may be drawn in any direction, so the four ways of touching are tried
                // in a fixed order. e1 and e2 are the ends that do not touch, e1 from the first
                // segment.
                if (near(s1.end, s2.start))
                    e1 = s1.start, e2 = s2.end;
                else if (near(s1.end, s2.end))
                    e1 = s1.start, e2 = s2.start;
                else if (near(s1.start, s2.start))
                    e1 = s1.end, e2 = s2.end;
                else if (near(s1.start, s2.end))
                    e1 = s1.end, e2 = s2.start;
                else
                    continue;
                // Only the distance between the outer ends is compared with the text; neither half
                // has to match anything by itself.
                if (!(std::abs(dist(e1, e2) - *v) <= 0.05))
                    continue;
                const double score = dist(mid(e1, e2), texts[t].position);
                if (b1 < 0 || score < best) {
                    b1 = static_cast<int>(i), b2 = static_cast<int>(j), be1 = e1, be2 = e2, best = score;
                }
            }
        if (b1 < 0)
            continue;
        su[static_cast<std::size_t>(b1)] = su[static_cast<std::size_t>(b2)] = tu[t] = true;
        // The text agrees with the distance within 0.05, so it adds no label. The third point
        // comes from the same function the tested code offers, so this comparison does not check
        // that function by itself; the table of label positions does.
        linear(be1, be2, dimensionLabelPosition(be1, be2, texts[t].position, centre), {});
    }
    // Phase 4.
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto v = number(texts[t].text);
        if (tu[t] || !v || !(*v > 0))
            continue;
        int b = -1;
        double best = 0;
        for (std::size_t s = 0; s < segs.size(); ++s) {
            if (su[s] || !(std::abs(len(segs[s]) - *v) <= 0.05))
                continue;
            const double dd = dist(mid(segs[s].start, segs[s].end), texts[t].position);
            // Again the first of equally near segments is kept.
            if (b < 0 || dd < best)
                b = static_cast<int>(s), best = dd;
        }
        // The reach is the value itself: a "40" lying 45 from the middle of a 40 long segment is
        // not taken as its text.
        if (b < 0 || best > *v)
            continue;
        su[static_cast<std::size_t>(b)] = tu[t] = true;
        const DxfSegment& s = segs[static_cast<std::size_t>(b)];
        linear(s.start, s.end, dimensionLabelPosition(s.start, s.end, texts[t].position, centre), {});
    }
    return out;
}

}  // namespace reference

}  // namespace

// The end index must give what a scan of every item in order gives: points
// on a coarse lattice so that ends coincide, lengths repeat and distances tie.
TEST(DxfDimensionText, IndexedSearchGivesWhatTheExhaustiveScanGives)
{
    // The seed fixes the generator's numbers, but how the distributions map them is left to the
    // standard library, so the scenes can differ from one platform to another.
    std::mt19937 rng(20261228);
    std::uniform_int_distribution<int> coord(0, 6);
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::uniform_int_distribution<int> value(1, 8);
    // Lattice points are 2.5 apart and shifted by up to 0.04 either way. Two draws of the same
    // point can thus differ by up to 0.08 on an axis, which falls on both sides of the 0.05
    // window.
    const auto at = [&] { return coord(rng) * 2.5 + jitter(rng) * 0.02; };
    std::size_t rebuilt = 0;
    std::size_t labelled = 0;
    for (int round = 0; round < 600; ++round) {
        Segs segs;
        Texts texts;
        const int n = 3 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            // Half of them along an axis, so that lengths repeat.
            const double x = at();
            const double z = at();
            if (rng() % 2)
                segs.push_back(seg(x, z, rng() % 2 ? x : at(), rng() % 2 ? z : at()));
            else
                segs.push_back(seg(x, z, at(), at()));
        }
        // From 0 to 9 texts. A scene without any reaches the rule that lets a linear dimension
        // stand without a text.
        const int m = static_cast<int>(rng() % 10);
        for (int i = 0; i < m; ++i) {
            const int v = value(rng);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v * 2.5);
            std::string text = buf;
            // The other values stay plain numbers, such as 2.5 or 20 / 2 = 10. These four bring in
            // a comma number, a radius, a diameter and "A20", which is no number and can only
            // serve as the label of a line with extension lines.
            if (v == 3)
                text = "7,5";
            else if (v == 4)
                text = "R 2,5";
            else if (v == 5)
                text = "%%c" + text;
            else if (v == 8)
                text = "A" + text;
            texts.push_back({{at(), at()}, text});
        }
        // Even rounds place the centre at the corner of the lattice and odd rounds have none, so
        // both ways of choosing a side are used.
        const std::optional<PlanePoint> centre = round % 2 ? std::optional<PlanePoint>{} : PlanePoint{15, 15};
        const auto got = parseDxfDimensionText(segs, texts, centre, {});
        const auto want = reference::rebuild(segs, texts, centre);
        std::vector<Expected> expected;
        // pts has room for three points, but only the first pointCount belong to the dimension; a
        // diameter uses two.
        for (const auto& d : want)
            expected.push_back({d.type, {d.pts.begin(), d.pts.begin() + d.pointCount}, d.label});
        expectDimensions(got, expected, "round " + std::to_string(round));
        // Stops at the first scene that differs, so the output shows that one round and not
        // hundreds more.
        if (::testing::Test::HasFailure())
            break;
        rebuilt += got.size();
        for (const auto& d : got)
            labelled += d.label ? 1 : 0;
    }
    // The scenes exercise the rules, not only their refusals.
    EXPECT_GT(rebuilt, 400u);
    EXPECT_GT(labelled, 50u);
}

namespace {

// Both arguments must end with a line break, because the next group code follows them directly. An
// empty header leaves the whole section out.
std::string dxfEntities(const std::string& entities, const std::string& header = {})
{
    std::string out;
    if (!header.empty())
        out += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    return out + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Group 8 is the layer, 10 and 20 the start, 11 and 21 the end.
std::string line(const char* layer, double x0, double y0, double x1, double y1)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "0\nLINE\n8\n%s\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", layer, x0, y0, x1, y1);
    return buf;
}

std::string text(const char* layer, double x, double y, const char* value)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "0\nTEXT\n8\n%s\n10\n%g\n20\n%g\n1\n%s\n", layer, x, y, value);
    return buf;
}

// A failed parse is reported but does not stop the caller, who gets an empty array. The callers
// that index into the result therefore assert its size first.
nlohmann::ordered_json read(const std::string& file)
{
    const DxfReadResult r = parseDxf(file);
    EXPECT_TRUE(r.drawing) << r.error;
    return r.drawing ? toEntityRecords(*r.drawing) : nlohmann::ordered_json::array();
}

// The dimension 30 of the table above, exploded on a layer named QUOTE.
const std::string kExploded
    = line("QUOTE", 0, 10, 30, 10) + line("QUOTE", 0, 10, 0, 0) + line("QUOTE", 30, 10, 30, 0);

}  // namespace

TEST(DxfDimensionText, TheReaderRebuildsOnlyWhenTheFileHasNoDimension)
{
    // Rebuilt after the drawing's own records, without layer keys.
    const auto rebuilt
        = read(dxfEntities(line("0", 0, -5, 30, -5) + kExploded + text("QUOTE", 15, 11, "30 h7")));
    // Five entities besides the text go in as one plain line and three annotation lines, and two
    // records come out: the lines on QUOTE are absorbed into the dimension.
    ASSERT_EQ(rebuilt.size(), 2u) << rebuilt.dump();
    EXPECT_EQ(rebuilt[0]["type"], "line");
    EXPECT_EQ(rebuilt[1].dump(), R"({"type":"dim_linear","pts":[{"x":0.0,"z":0.0},{"x":30.0,"z":0.0},)"
                                 R"({"x":15.0,"z":10.0}],"label":"30 h7"})");
    // Centimetres: the points and the 0.05 windows are in millimetres.
    const auto cm = read(dxfEntities(kExploded + text("QUOTE", 15, 11, "300"), "9\n$INSUNITS\n70\n5\n"));
    // The drawing's 30 cm are 300 mm, so the text "300" matches the measured distance and leaves
    // no label.
    ASSERT_EQ(cm.size(), 1u) << cm.dump();
    EXPECT_EQ(cm[0]["pts"][1].dump(), R"({"x":300.0,"z":0.0})");
    EXPECT_FALSE(cm[0].contains("label"));
    // One DIMENSION anywhere, or fewer than three annotation lines: no rebuild.
    const std::string dimension = "0\nDIMENSION\n8\nQUOTE\n70\n1\n13\n0\n23\n0\n14\n5\n24\n0\n";
    const auto withDimension = read(dxfEntities(kExploded + dimension));
    // The one record is the DIMENSION itself, 5 long. The exploded lines are neither rebuilt nor
    // returned as plain lines.
    ASSERT_EQ(withDimension.size(), 1u);
    EXPECT_EQ(withDimension[0]["pts"][1].dump(), R"({"x":5.0,"z":0.0})");
    // The 40 long line and its text would match as a single segment; having two annotation lines
    // is what prevents it.
    EXPECT_TRUE(read(dxfEntities(line("QUOTE", 0, 0, 40, 0) + line("QUOTE", 0, 20, 5, 20)
                                 + text("QUOTE", 20, 1, "40")))
                    .empty());
    // A radius text by an arc: the arc's centre decides between the candidates.
    const std::string arc = "0\nARC\n8\n0\n10\n7.5\n20\n0\n40\n2.5\n50\n0\n51\n90\n";
    // The arc's centre (7.5, 0) and radius 2.5 confirm the candidate 10 - 2.5 over 10 + 2.5. The
    // two lines far away only bring the count of annotation lines to three.
    const auto radius = read(dxfEntities(arc + line("QUOTE", 0, 0, 10, 0) + line("QUOTE", 50, 50, 60, 50)
                                         + line("QUOTE", 50, 60, 60, 60) + text("QUOTE", -1, 0.5, "R 2,5")));
    ASSERT_EQ(radius.size(), 2u) << radius.dump();
    EXPECT_EQ(radius[1].dump(), R"({"type":"dim_radius","pts":[{"x":7.5,"z":0.0},{"x":10.0,"z":0.0},)"
                                R"({"x":0.0,"z":0.0}]})");
}

TEST(DxfDimensionText, TheReaderBoundsTheAnnotationsItCollects)
{
    // A block of three annotation lines, inserted twice: six collected.
    const std::string blocks
        = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nQ\n" + kExploded + "0\nENDBLK\n0\nENDSEC\n";
    // The limit has to count what the inserts produce, not what the block holds: three lines
    // inserted twice are six, so a limit of 6 passes and 5 fails.
    const std::string file = blocks + dxfEntities("0\nINSERT\n2\nQ\n0\nINSERT\n2\nQ\n10\n200\n");
    DxfReadLimits limits;
    limits.maxRecords = 6;
    EXPECT_TRUE(parseDxf(file, limits).drawing);
    limits.maxRecords = 5;
    const DxfReadResult bounded = parseDxf(file, limits);
    EXPECT_FALSE(bounded.drawing);
    EXPECT_NE(bounded.error.find("more than 5 annotation lines and texts"), std::string::npos)
        << bounded.error;
}

TEST(DxfDimensionText, GivesNothingOnceCancelled)
{
    // The classic linear dimension: lines and its text.
    const std::vector<DxfSegment> segments = {{{0, 10}, {30, 10}}, {{0, 10}, {0, 0}}, {{30, 10}, {30, 0}}};
    const std::vector<DxfAnnotationText> texts = {{{15, 11}, "30"}};
    int asked = 0;
    // The callback counts its calls and always answers false, so the result is complete, and asked
    // shows that it was consulted at all.
    const auto kept = parseDxfDimensionText(segments, texts, std::nullopt, {}, [&] { return ++asked < 0; });
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_GT(asked, 0);
    // Cancelled from the first call on, the same scene gives an empty result.
    EXPECT_TRUE(parseDxfDimensionText(segments, texts, std::nullopt, {}, [] { return true; }).empty());
}
