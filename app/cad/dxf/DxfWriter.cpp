/*
 * Turns a JSON list of drawing entities into the bytes of an R12 ASCII DXF file. The point extents
 * are scanned first, since they fix the axis line and the text height that scales the symbols.
 * Then one Writer takes the records in list order, picks a drawing routine by type and appends to
 * two shared buffers, entities and blocks. A dimension opens a block, completes its own groups,
 * draws its picture into both buffers and closes the block. Blocks are joined ahead of the
 * entities that name them, and the result is encoded last. A malformed record yields an error and
 * no bytes.
 */
#include "app/cad/dxf/DxfWriter.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/cad/dxf/DxfCodePage.h"
#include "app/cad/dxf/DxfFeatureKeys.h"
#include "app/cad/dxf/DxfFeatures.h"
#include "app/cnc/geometry/PlanePoint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace dorvilex::cad {

namespace {

constexpr double kPi = 3.141592653589793;

using Json = nlohmann::ordered_json;

struct Layer {
    const char* name;
    int colour;
    const char* lineType;
};

// The drawing code names these layers by literal strings, so a renamed entry must be changed there
// too. The LAYER table also states the number of entries as a fixed 5.
constexpr Layer kLayers[] = {
    {"PROFILO", 7, "CONTINUOUS"}, {"ASSE", 1, "CENTER"},         {"QUOTE", 5, "CONTINUOUS"},
    {"INTERNO", 4, "CONTINUOUS"}, {"RUGOSITA", 5, "CONTINUOUS"},
};

double distance(PlanePoint a, PlanePoint b) { return std::hypot(b.u - a.u, b.v - a.v); }

std::string trimmed(const std::string& s)
{
    // For a blank string this is npos, and substr would throw on it, hence the early return.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Groups go to one buffer; a dimension's picture goes to its block as well.
class Out {
public:
    // Keeps a pointer to the caller's string, which must outlive this object. Several Out objects
    // may append to the same string, as the axis line and the Writer do with the body.
    explicit Out(std::string& text) : m_text(&text) {}

    // A DXF group is two lines, the code and then the value. The value therefore has to fit on one
    // line: a line break inside it would shift the pairing of everything after it.
    void pair(int code, std::string_view value)
    {
        append(code);
        m_text->append(value);
        m_text->push_back('\n');
    }
    void pair(int code, double value) { pair(code, formatDxfNumber(value)); }
    void integer(int code, long long value) { pair(code, std::string_view(std::to_string(value))); }

    void line(PlanePoint a, PlanePoint b, std::string_view layer)
    {
        pair(0, "LINE");
        pair(8, layer);
        pair(10, a.u);
        pair(20, a.v);
        integer(30, 0);
        pair(11, b.u);
        pair(21, b.v);
        integer(31, 0);
    }
    void text(std::string_view content, PlanePoint at, double height, std::string_view layer)
    {
        pair(0, "TEXT");
        pair(8, layer);
        pair(10, at.u);
        pair(20, at.v);
        integer(30, 0);
        pair(40, height);
        pair(1, content);
    }
    void circle(PlanePoint c, double r, std::string_view layer)
    {
        pair(0, "CIRCLE");
        pair(8, layer);
        pair(10, c.u);
        pair(20, c.v);
        integer(30, 0);
        pair(40, r);
    }
    // Angles are in degrees, and DXF draws an arc counter-clockwise from start to end. Swapping
    // them gives the complementary arc.
    void arc(PlanePoint c, double r, double start, double end, std::string_view layer)
    {
        pair(0, "ARC");
        pair(8, layer);
        pair(10, c.u);
        pair(20, c.v);
        integer(30, 0);
        pair(40, r);
        pair(50, start);
        pair(51, end);
    }
    // DXF spreads a point over three codes ten apart: code 11 writes u under 11, v under 21 and a
    // zero height under 31.
    void point(int code, PlanePoint p)
    {
        pair(code, p.u);
        pair(code + 10, p.v);
        integer(code + 20, 0);
    }

private:
    void append(int code)
    {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, code);
        m_text->append(buf, res.ptr);
        m_text->push_back('\n');
    }

    std::string* m_text;
};

// Writes the entities section and the block of each dimension.
class Writer {
public:
    Writer(std::string& entities, std::string& blocks, double height)
        : m_entities(entities), m_blocks(blocks), m_h(height)
    {
    }

    void entity(const Json& e);

private:
    // Maps "x" to u and "z" to v. A missing or null "pts" gives an empty list, which the point
    // counts in entity() then turn into no drawing; a malformed list or point throws and ends the
    // whole write.
    static std::vector<PlanePoint> points(const Json& e)
    {
        std::vector<PlanePoint> pts;
        const auto it = e.find("pts");
        if (it == e.end() || it->is_null())
            return pts;
        if (!it->is_array())
            throw DxfRecordError("\"pts\" is not a list");
        pts.reserve(it->size());
        for (const Json& p : *it) {
            // For a p that is no object both iterators are mere placeholders; the test below
            // checks is_object() first.
            const auto x = p.is_object() ? p.find("x") : p.end();
            const auto z = p.is_object() ? p.find("z") : p.end();
            if (!p.is_object() || x == p.end() || z == p.end() || !x->is_number() || !z->is_number())
                throw DxfRecordError("a point is not {\"x\", \"z\"} numbers");
            pts.push_back({x->get<double>(), z->get<double>()});
        }
        return pts;
    }

    // Missing, null and blank labels all come back empty, so callers need a single test for "no
    // label".
    static std::string label(const Json& e)
    {
        const auto it = e.find("label");
        if (it == e.end() || it->is_null())
            return {};
        if (!it->is_string())
            throw DxfRecordError("\"label\" is not a text");
        return trimmed(it->get<std::string>());
    }

    static std::string tolOf(const Json& e)
    {
        const auto it = e.find("tol");
        return it == e.end() ? std::string() : toleranceText(*it);
    }

    // A dimension: its DIMENSION entity names its own block, which holds the
    // same lines and text that are written beside it.
    void beginDimension(int flags)
    {
        // The counter lives as long as the Writer, so the blocks of one file get distinct names:
        // *D1, *D2 and so on.
        const std::string name = "*D" + std::to_string(++m_dimensions);
        m_blocks.pair(0, "BLOCK");
        m_blocks.pair(8, "QUOTE");
        m_blocks.pair(2, name);
        m_blocks.integer(70, 1);
        // With the base point at the origin, the picture in the block uses the same coordinates as
        // the copy among the entities.
        m_blocks.point(10, {0, 0});
        m_blocks.pair(3, name);
        // Groups belong to the DIMENSION until the next code 0. The caller must therefore write
        // its definition points and text before both(), whose first line starts a new entity.
        m_entities.pair(0, "DIMENSION");
        m_entities.pair(8, "QUOTE");
        m_entities.pair(2, name);
        m_entities.integer(70, flags);
    }
    // The block stays open from beginDimension() to here, so a second dimension must not begin in
    // between.
    void endDimension() { m_blocks.pair(0, "ENDBLK"); }

    // Runs draw once for each buffer, so the callable should do nothing but write to the Out it is
    // given.
    void both(const auto& draw)
    {
        draw(m_entities);
        draw(m_blocks);
    }

    void dimLinear(const Json& e, const std::vector<PlanePoint>& pts);
    void hole(const Json& e, const std::vector<PlanePoint>& pts);
    void radialHole(const Json& e, const std::vector<PlanePoint>& pts);
    void radialSlot(const Json& e, const std::vector<PlanePoint>& pts);
    void thread(const Json& e, const std::vector<PlanePoint>& pts);
    void multiLineText(const Json& e, PlanePoint at);
    void balloon(const Json& e, const std::vector<PlanePoint>& pts);
    void frame(const Json& e, const std::vector<PlanePoint>& pts);
    void roughness(const Json& e, const std::vector<PlanePoint>& pts);
    void datum(const Json& e, const std::vector<PlanePoint>& pts);
    void section(const Json& e, const std::vector<PlanePoint>& pts);
    void segments(const std::vector<DxfSegment2>& walls)
    {
        for (const auto& [a, b] : walls)
            m_entities.line(a, b, "INTERNO");
    }
    void dimAngle(const Json& e, const std::vector<PlanePoint>& pts);

    Out m_entities;
    Out m_blocks;
    // Text height in drawing units; symbol sizes, text offsets and line spacing are multiples of
    // it.
    double m_h;
    int m_dimensions = 0;
};

void Writer::entity(const Json& e)
{
    if (!e.is_object())
        throw DxfRecordError("not an object");
    // A record without a text "type" is passed over in silence, as is an unknown type or one with
    // too few points. Malformed points are still an error, since they are read before the type is
    // matched.
    const auto typeIt = e.find("type");
    if (typeIt == e.end() || !typeIt->is_string())
        return;
    const std::string& type = typeIt->get_ref<const std::string&>();
    const std::vector<PlanePoint> pts = points(e);
    const auto layerIt = e.find("layer");
    const std::string_view layer
        = layerIt != e.end() && layerIt->is_string() && *layerIt == "int" ? "INTERNO" : "PROFILO";
    const std::size_t n = pts.size();

    // An oblique line is a line drawn with its own tool: left out, a taper
    // would vanish from the profile.
    if ((type == "line" || type == "obline") && n >= 2) {
        m_entities.line(pts[0], pts[1], layer);
    } else if (type == "groove" && n >= 2) {
        // The two points are opposite corners in either order; sorting them lets the four lines
        // form the same rectangle.
        const double x1 = std::min(pts[0].u, pts[1].u);
        const double x2 = std::max(pts[0].u, pts[1].u);
        const double z1 = std::min(pts[0].v, pts[1].v);
        const double z2 = std::max(pts[0].v, pts[1].v);
        m_entities.line({x1, z2}, {x1, z1}, layer);
        m_entities.line({x1, z1}, {x2, z1}, layer);
        m_entities.line({x2, z1}, {x2, z2}, layer);
        m_entities.line({x1, z2}, {x2, z2}, layer);
    } else if (type == "circle" && n >= 2) {
        m_entities.circle(pts[0], distance(pts[0], pts[1]), layer);
    } else if (type == "arc" && n >= 3) {
        // When no arc is found through the three points, the chord from first to last keeps the
        // contour connected.
        if (const auto a = arcThroughThreePoints(pts[0], pts[1], pts[2]))
            m_entities.arc(a->centre, a->radius, a->startDeg, a->endDeg, layer);
        else
            m_entities.line(pts[0], pts[2], layer);
    } else if (type == "dim_linear" && n >= 3) {
        dimLinear(e, pts);
    } else if (type == "dim_diam" && n >= 2) {
        const PlanePoint p = pts[0];
        const PlanePoint t = pts[1];
        beginDimension(131);
        // The axis is v = 0, so the opposite end of the diameter is the mirrored point. A point at
        // v = -12.5 gives the text "%%c25", where %%c is the DXF code for the diameter sign.
        m_entities.point(10, {p.u, -p.v});
        m_entities.point(11, t);
        m_entities.point(15, p);
        const std::string text = "%%c" + formatDxfNumber(2 * std::abs(p.v)) + tolOf(e);
        both([&](Out& o) {
            o.line(p, t, "QUOTE");
            o.text(text, t, m_h, "QUOTE");
        });
        endDimension();
    } else if (type == "dim_radius" && n >= 3) {
        const PlanePoint c = pts[0];
        const PlanePoint p = pts[1];
        const PlanePoint t = pts[2];
        const double r = distance(c, p);
        // With the centre on the arc point the direction becomes zero instead of NaN, and the text
        // falls on the centre.
        const double div = r == 0 ? 1.0 : r;
        const PlanePoint dir{(p.u - c.u) / div, (p.v - c.v) / div};
        // Projects the text point onto the line through centre and arc point, so the dimension
        // line stays radial. With c (0,0), p (3,4) and t (6,7), r is 5, along is 9.2 and f is
        // (5.52, 7.36).
        const double along = (t.u - c.u) * dir.u + (t.v - c.v) * dir.v;
        const PlanePoint f{c.u + along * dir.u, c.v + along * dir.v};
        beginDimension(132);
        m_entities.point(10, c);
        m_entities.point(11, f);
        m_entities.point(15, p);
        both([&](Out& o) {
            o.line(f, p, "QUOTE");
            o.text("R" + formatDxfNumber(r), f, m_h, "QUOTE");
        });
        endDimension();
    } else if (type == "dim_chamfer" && n >= 3) {
        const PlanePoint a = pts[0];
        const PlanePoint b = pts[1];
        const double l = std::abs(b.u - a.u);
        const double w = std::abs(b.v - a.v);
        // A chamfer gets a plain leader from its middle and a text, with no DIMENSION entity or
        // block. Sides of 2 and 2 read "2x45%%d", the angle being measured from the u direction.
        m_entities.line({(a.u + b.u) / 2, (a.v + b.v) / 2}, pts[2], "QUOTE");
        m_entities.text(formatDxfNumberRounded(l, 2) + "x"
                            + formatDegreesMinutes(std::atan2(w, l) * 180.0 / kPi),
                        pts[2], m_h, "QUOTE");
    } else if (type == "dim_angle" && n >= 4) {
        dimAngle(e, pts);
    } else if (type == "hole" && n >= 1) {
        hole(e, pts);
    } else if (type == "rhole" && n >= 1) {
        radialHole(e, pts);
    } else if (type == "rslot" && n >= 2) {
        radialSlot(e, pts);
    } else if (type == "thread" && n >= 2) {
        thread(e, pts);
    } else if (type == "text" && n >= 1) {
        multiLineText(e, pts[0]);
    } else if (type == "balloon" && n >= 2) {
        balloon(e, pts);
    } else if (type == "gdt" && n >= 2) {
        frame(e, pts);
    } else if (type == "rough" && n >= 2) {
        roughness(e, pts);
    } else if (type == "datum" && n >= 2) {
        datum(e, pts);
    } else if (type == "section" && n >= 3) {
        section(e, pts);
    }
}

void Writer::dimLinear(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint p1 = pts[0];
    const PlanePoint p2 = pts[1];
    const PlanePoint at = pts[2];
    const double dx = p2.u - p1.u;
    const double dz = p2.v - p1.v;
    // The larger difference decides the direction, and a tie counts as horizontal. e1 and e2 are
    // the measured points moved onto the dimension line through at.
    const bool vertical = std::abs(dz) > std::abs(dx);
    const PlanePoint e1 = vertical ? PlanePoint{at.u, p1.v} : PlanePoint{p1.u, at.v};
    const PlanePoint e2 = vertical ? PlanePoint{at.u, p2.v} : PlanePoint{p2.u, at.v};
    const PlanePoint textAt = vertical ? PlanePoint{at.u + 0.3 * m_h, (p1.v + p2.v) / 2}
                                       : PlanePoint{(p1.u + p2.u) / 2, at.v + 0.3 * m_h};
    const std::string tol = tolOf(e);
    std::string text = label(e);
    // "<>" makes the reading program insert the measured value, so a tolerance " h6" is stored as
    // "<> h6". A label takes the place of this text, and with neither of them group 1 is left out.
    if (text.empty() && !tol.empty())
        text = "<>" + tol;
    beginDimension(160);
    m_entities.point(10, at);
    m_entities.point(11, at);
    m_entities.point(13, p1);
    m_entities.point(14, p2);
    if (!text.empty())
        m_entities.pair(1, text);
    // The drawn picture can't use "<>", since a plain TEXT shows it literally; the number is
    // written out here.
    const std::string shown = formatDxfNumber(std::hypot(dx, dz)) + tol;
    both([&](Out& o) {
        o.line(p1, e1, "QUOTE");
        o.line(p2, e2, "QUOTE");
        o.line(e1, e2, "QUOTE");
        o.text(shown, textAt, m_h, "QUOTE");
    });
    endDimension();
}

void Writer::dimAngle(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint v = pts[0];
    const PlanePoint a = pts[1];
    const PlanePoint b = pts[2];
    const PlanePoint q = pts[3];
    const double alpha = std::atan2(a.v - v.v, a.u - v.u);
    const double beta = std::atan2(b.v - v.v, b.u - v.u);
    // Brings the difference into (-pi, pi], so the smaller of the two angles is dimensioned.
    // Directions of 170 and -170 degrees differ by -340, which becomes 20.
    double delta = beta - alpha;
    while (delta > kPi)
        delta -= 2 * kPi;
    while (delta <= -kPi)
        delta += 2 * kPi;
    const double r = distance(q, v);
    // Arcs run counter-clockwise, so for a negative delta the second leg becomes the start. Legs
    // at 10 and -10 degrees give an arc from -10 to 10, written as 350 to 10.
    const double start = delta >= 0 ? alpha : alpha + delta;
    const double end = delta >= 0 ? alpha + delta : alpha;
    const double mu = alpha + delta / 2;
    // The text sits on the bisector, 0.6 text heights outside the arc.
    const PlanePoint m{v.u + (r + 0.6 * m_h) * std::cos(mu), v.v + (r + 0.6 * m_h) * std::sin(mu)};
    const std::string tol = tolOf(e);
    beginDimension(133);
    m_entities.point(10, q);
    m_entities.point(11, m);
    m_entities.point(13, a);
    m_entities.point(14, b);
    m_entities.point(15, v);
    if (!tol.empty())
        m_entities.pair(1, "<>" + tol);
    // Neither angle goes below -360 degrees, so adding one turn is enough to make the argument of
    // fmod non-negative.
    const auto deg = [](double rad) { return std::fmod(rad * 180.0 / kPi + 360.0, 360.0); };
    const std::string shown = formatDegreesMinutes(std::abs(delta) * 180.0 / kPi) + tol;
    both([&](Out& o) {
        o.arc(v, r, deg(start), deg(end), "QUOTE");
        o.text(shown, m, m_h, "QUOTE");
    });
    endDimension();
}

// "THRU", or "DEPTH " and the depth, then " x" and the count from 2 on: the
// tail of a radial feature's label.
std::string depthAndCount(const Json& feature)
{
    // The through flag wins over a depth. A depth of 8 with a count of 3 reads "DEPTH 8 x3", and a
    // fractional count is rounded down.
    std::string out = featureFlag(feature, "through")
                          ? std::string("THRU")
                          : "DEPTH " + formatDxfNumberRounded(featureNumber(feature, "depth", 0.0), 3);
    const double count = featureNumber(feature, "count", 1.0);
    if (count >= 2)
        out += " x" + formatDxfNumber(std::floor(count));
    return out;
}

// The label of a radial feature needs its object; one of another kind is
// refused rather than labelled with made-up sizes.
const Json& labelObject(const Json& e, const char* key)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const Json kEmpty = Json::object();
    const Json* object = featureObject(e, key, true);
    return object != nullptr ? *object : kEmpty;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "Ø" with its two bytes
// counts as one. Cell widths would come out too large if bytes were counted.
std::size_t characterCount(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Characteristics are written as short words, so the frame needs no special symbol font. A name
// outside the table appears in capitals.
std::string frameSymbol(const std::string& sym)
{
    static constexpr std::pair<std::string_view, std::string_view> kCells[] = {
        {"straightness", "RETT"}, {"flatness", "PLAN"},         {"circularity", "CIRC"},
        {"cylindricity", "CIL"},  {"profile_line", "PROF-L"},   {"profile_surface", "PROF-S"},
        {"parallelism", "PAR"},   {"perpendicularity", "PERP"}, {"angularity", "INCL"},
        {"position", "POS"},      {"concentricity", "CONC"},    {"symmetry", "SIMM"},
        {"runout", "OSC"},        {"total_runout", "OSC-TOT"},
    };
    for (const auto& [name, cell] : kCells)
        if (sym == name)
            return std::string(cell);
    return asciiUpper(sym);
}

void Writer::hole(const Json& e, const std::vector<PlanePoint>& pts)
{
    const Json* object = featureObject(e, "hole", true);
    // Only a hole marked as "plate" is seen face on and drawn as a circle; the others are drawn as
    // wall segments on the inner layer.
    if (object == nullptr || !featureFlag(*object, "plate")) {
        segments(axialHoleSegments(e));
        return;
    }
    const Json& h = *object;
    const PlanePoint c = pts[0];
    // A drill diameter that is present and not null takes precedence over "d", even when it is
    // zero, in which case nothing is drawn.
    const bool drilled = h.contains("drillD") && !h["drillD"].is_null();
    const double r = (drilled ? featureNumber(h, "drillD", 0.0) : featureNumber(h, "d", 0.0)) / 2;
    if (r <= 0)
        return;
    m_entities.circle(c, r, "PROFILO");
    const std::string designation = trimmed(featureText(h, "designation"));
    const double n = featureNumber(h, "nominal", 0.0) / 2;
    // The thread circle must lie outside the drilled one. A drill of 6.8 and a nominal of 8 give
    // radii 3.4 and 4; a nominal of 6 would leave the bare circle without a text.
    if (designation.empty() || n <= r)
        return;
    // The three-quarter circle of a tapped hole seen in plan.
    m_entities.arc(c, n, 0, 270, "QUOTE");
    const double depth = featureNumber(h, "depth", 0.0);
    // A blind hole needs a positive depth to be labelled as such; with none given the text says
    // "THRU".
    const std::string reach
        = !featureFlag(h, "through") && depth > 0 ? "DEPTH " + formatDxfNumber(depth) : std::string("THRU");
    m_entities.text(designation + " " + reach, {c.u + n + 0.3 * m_h, c.v + n}, m_h, "QUOTE");
}

void Writer::radialHole(const Json& e, const std::vector<PlanePoint>& pts)
{
    segments(radialHoleSegments(e));
    // The second point is where the label goes. Without it the walls are still drawn, and the
    // label object is not looked at.
    if (pts.size() < 2)
        return;
    const Json& h = labelObject(e, "rhole");
    std::string label = featureText(h, "designation");
    if (label.empty())
        label = "%%c" + formatDxfNumberRounded(featureNumber(h, "d", 0.0), 3);
    m_entities.text(label + " " + depthAndCount(h), pts[1], m_h, "QUOTE");
}

void Writer::radialSlot(const Json& e, const std::vector<PlanePoint>& pts)
{
    segments(radialSlotSegments(e));
    if (pts.size() < 3)
        return;
    const Json& s = labelObject(e, "rslot");
    const std::string length = formatDxfNumberRounded(std::abs(pts[1].u - pts[0].u), 3);
    // The first two points give the slot's length and the third its label place. A width of 6, a
    // length of 20 and a depth of 3.5 read "SLOT 6x20 DEPTH 3.5"; the cross slot leaves its width
    // out.
    const std::string label
        = featureTextOrEmpty(s, "kind") == "across"
              ? "CROSS SLOT " + length
              : "SLOT " + formatDxfNumberRounded(featureNumber(s, "w", 0.0), 3) + "x" + length;
    m_entities.text(label + " " + depthAndCount(s), pts[2], m_h, "QUOTE");
}

void Writer::thread(const Json& e, const std::vector<PlanePoint>& pts)
{
    static const Json kEmpty = Json::object();
    const Json* object = featureObject(e, "thread", false);
    const Json& t = object != nullptr ? *object : kEmpty;
    const auto pitchIt = t.find("pitch");
    // Without a numeric pitch the thread is drawn with 1.5.
    const double pitch = pitchIt != t.end() && pitchIt->is_number() ? pitchIt->get<double>() : 1.5;
    const bool internal = featureFlag(t, "internal");
    // The thread depths of ISO metric threads: the root lies toward the axis
    // outside, away from it inside.
    const double k = internal ? -0.5413 * pitch : 0.6134 * pitch;
    const PlanePoint a = pts[0];
    const PlanePoint b = pts[1];
    // The sign of v makes "toward the axis" hold on both sides of it. At pitch 1.5 an outside
    // thread at v = 10 has its root at about 9.08, at -10 about -9.08; inside, 10 becomes about
    // 10.81.
    const PlanePoint ra{a.u, a.v - (a.v >= 0 ? 1.0 : -1.0) * k};
    const PlanePoint rb{b.u, b.v - (b.v >= 0 ? 1.0 : -1.0) * k};
    m_entities.line(ra, rb, "PROFILO");
    m_entities.line(a, ra, "PROFILO");
    m_entities.line(b, rb, "PROFILO");
    std::string label = featureTextOrEmpty(t, "designation");
    if (label.empty())
        label = "M" + formatDxfNumber(std::abs(a.v + b.v));
    const std::string cls = trimmed(featureTextOrEmpty(t, "cls"));
    // A designation such as "M20-6g" already contains its class and must not get it twice.
    if (!cls.empty() && label.find("-" + cls) == std::string::npos)
        label += "-" + cls;
    // An inside thread has its root line above the ends, so the text is raised by that depth to
    // stay clear of it.
    const double z = std::max(a.v, b.v) + 0.5 * m_h + (internal ? 0.5413 * pitch : 0.0);
    m_entities.text(label, {(a.u + b.u) / 2, z}, m_h, "QUOTE");
}

void Writer::multiLineText(const Json& e, PlanePoint at)
{
    const std::string text = featureText(e, "text");
    std::size_t line = 0;
    // Each line becomes its own TEXT, because a group value can't hold a line break. The end is
    // tested after writing, so an empty text still gives one entity; at height 2 the lines are 2.5
    // apart.
    for (std::size_t from = 0;; ++line) {
        const std::size_t to = text.find('\n', from);
        const std::string_view part
            = std::string_view(text).substr(from, to == std::string::npos ? to : to - from);
        m_entities.text(part, {at.u, at.v - 1.25 * m_h * static_cast<double>(line)}, m_h, "QUOTE");
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
}

void Writer::balloon(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint p = pts[1];
    // Half the size of the mark: the circle's radius, with the rhombus and the triangle scaled
    // from it. The leader runs to the centre, so it crosses the outline.
    const double b = 1.1 * m_h;
    m_entities.line(pts[0], p, "QUOTE");
    const std::string kind = featureTextOrEmpty(e, "kind");
    if (kind == "critical") {
        const double d = 1.15 * b;
        const PlanePoint corners[] = {{p.u, p.v + d}, {p.u + d, p.v}, {p.u, p.v - d}, {p.u - d, p.v}};
        for (std::size_t k = 0; k < 4; ++k)
            m_entities.line(corners[k], corners[(k + 1) % 4], "QUOTE");
    } else if (kind == "note") {
        const PlanePoint apex{p.u, p.v + 1.2 * b};
        const PlanePoint right{p.u + 1.1 * b, p.v - 0.8 * b};
        const PlanePoint left{p.u - 1.1 * b, p.v - 0.8 * b};
        m_entities.line(apex, right, "QUOTE");
        m_entities.line(right, left, "QUOTE");
        m_entities.line(left, apex, "QUOTE");
    } else {
        m_entities.circle(p, b, "QUOTE");
    }
    m_entities.text(featureValueText(e, "n", ""), {p.u - 0.3 * m_h, p.v - 0.35 * m_h}, m_h, "QUOTE");
}

void Writer::frame(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint p = pts[1];
    const double f = 1.8 * m_h;
    std::vector<std::string> cells;
    cells.push_back(frameSymbol(featureText(e, "sym")));
    cells.push_back((featureFlag(e, "dia") ? "%%c" : "") + featureValueText(e, "val", ""));
    const std::string datums = featureText(e, "datum");
    std::string piece;
    // The added blank acts as a terminator and pushes the last datum out without a copy of the
    // code after the loop. Runs of separators give no empty cells: "A, B" yields "A" and "B".
    for (const char c : datums + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
            if (!piece.empty())
                cells.push_back(std::move(piece));
            // A moved-from string has no specified content, so it is cleared before the next piece
            // is collected.
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    m_entities.line(p, pts[0], "QUOTE");
    double x = p.u;
    for (const std::string& cell : cells) {
        // A cell is at least as wide as the frame is high. At text height 2 the frame height is
        // 3.6: "A" would need 2.94 and gets 3.6, while "0.05" gets 7.44.
        const double w = std::max(f, static_cast<double>(characterCount(cell)) * 0.75 * m_h + 0.4 * f);
        m_entities.line({x, p.v - f / 2}, {x, p.v + f / 2}, "QUOTE");
        m_entities.text(cell, {x + 0.2 * f, p.v - 0.35 * m_h}, m_h, "QUOTE");
        x += w;
    }
    // After the loop x is the right edge of the last cell, so this line closes the frame and the
    // next two span its full width.
    m_entities.line({x, p.v - f / 2}, {x, p.v + f / 2}, "QUOTE");
    m_entities.line({p.u, p.v - f / 2}, {x, p.v - f / 2}, "QUOTE");
    m_entities.line({p.u, p.v + f / 2}, {x, p.v + f / 2}, "QUOTE");
}

void Writer::roughness(const Json& e, const std::vector<PlanePoint>& pts)
{
    constexpr double kSin60 = 0.8660254;
    const PlanePoint t = pts[1];
    const double s = 1.4 * m_h;
    // A symbol placed on its surface point, or within 0.5 of it, needs no leader.
    if (distance(pts[0], t) > 0.5)
        m_entities.line(t, pts[0], "RUGOSITA");
    // Both legs rise from the tip at 60 degrees, the right one twice as high as the left. The bar
    // for "removal" therefore meets the right leg at its middle and closes an equilateral
    // triangle.
    const PlanePoint a{t.u - 0.5 * s, t.v + kSin60 * s};
    const PlanePoint b{t.u + s, t.v + 2 * kSin60 * s};
    m_entities.line(a, t, "RUGOSITA");
    m_entities.line(t, b, "RUGOSITA");
    m_entities.line(b, {b.u + 2.2 * s, b.v}, "RUGOSITA");
    const std::string kind = featureTextOrEmpty(e, "kind");
    if (kind == "removal")
        m_entities.line(a, {t.u + 0.5 * s, t.v + kSin60 * s}, "RUGOSITA");
    else if (kind == "noremoval")
        m_entities.circle({t.u + 0.15 * s, t.v + 0.5 * s}, 0.3 * s, "RUGOSITA");
    m_entities.text(featureValueText(e, "ra", ""), {b.u + 0.2 * m_h, b.v + 0.2 * m_h}, m_h, "RUGOSITA");
}

void Writer::datum(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint p0 = pts[0];
    const PlanePoint p1 = pts[1];
    // Going through the angle avoids a division by the length: for two equal points atan2 gives 0
    // and the triangle simply points along u.
    const double theta = std::atan2(p1.v - p0.v, p1.u - p0.u);
    const PlanePoint dir{std::cos(theta), std::sin(theta)};
    const PlanePoint normal{-std::sin(theta), std::cos(theta)};
    // The triangle has its tip on p0 and its base 0.6 text heights toward p1. The stem starts at
    // the base and ends in the centre of the letter's box.
    const PlanePoint m{p0.u + 0.6 * m_h * dir.u, p0.v + 0.6 * m_h * dir.v};
    const PlanePoint c1{m.u + 0.4 * m_h * normal.u, m.v + 0.4 * m_h * normal.v};
    const PlanePoint c2{m.u - 0.4 * m_h * normal.u, m.v - 0.4 * m_h * normal.v};
    m_entities.line(p0, c1, "QUOTE");
    m_entities.line(c1, c2, "QUOTE");
    m_entities.line(c2, p0, "QUOTE");
    m_entities.line(m, p1, "QUOTE");
    const double h = 0.8 * m_h;
    const PlanePoint box[]
        = {{p1.u - h, p1.v - h}, {p1.u + h, p1.v - h}, {p1.u + h, p1.v + h}, {p1.u - h, p1.v + h}};
    for (std::size_t k = 0; k < 4; ++k)
        m_entities.line(box[k], box[(k + 1) % 4], "QUOTE");
    m_entities.text(featureValueText(e, "letter", "A"), {p1.u - 0.35 * m_h, p1.v - 0.35 * m_h}, m_h, "QUOTE");
}

void Writer::section(const Json& e, const std::vector<PlanePoint>& pts)
{
    const PlanePoint a = pts[0];
    const PlanePoint b = pts[1];
    const PlanePoint v = pts[2];
    const double l = distance(a, b);
    // Guards the division below. A section line without length has no normal, so nothing is drawn
    // for it.
    if (l < 1e-9)
        return;
    PlanePoint n{-(b.v - a.v) / l, (b.u - a.u) / l};
    // The normal is turned to the side of the third point, which sets the viewing direction. For a
    // line from (0,0) to (10,0) and a point (5,-3) the dot product is -3, so n becomes (0,-1).
    if ((v.u - a.u) * n.u + (v.v - a.v) * n.v < 0)
        n = {-n.u, -n.v};
    m_entities.line(a, b, "ASSE");
    const std::string letter = featureValueText(e, "letter", "A");
    for (const PlanePoint end : {a, b}) {
        // The stroke starts behind the line and ends on it, so it runs in the viewing direction;
        // the letter stands further back on the same side.
        m_entities.line({end.u - 1.8 * m_h * n.u, end.v - 1.8 * m_h * n.v}, end, "QUOTE");
        m_entities.text(letter, {end.u - 2.8 * m_h * n.u - 0.35 * m_h, end.v - 2.8 * m_h * n.v - 0.35 * m_h},
                        m_h, "QUOTE");
    }
}

}  // namespace

std::string formatDxfNumber(double value)
{
    // A group needs a readable number, and to_chars would write "inf" or "nan".
    if (!std::isfinite(value))
        return "0";
    // Drawing sizes take the short way: below a million the product with
    // 1e6 is off by less than 1e-4, so the micrometre count k is the one six
    // correctly rounded decimals give unless the product lies that close to
    // a half (then the long way). k / 1e6 is the double those decimals read
    // back as, and its shortest text is those decimals without trailing
    // zeros: apart by more than two of its steps, no shorter text reads as it.
    if (std::abs(value) < 1e6) {
        const double scaled = value * 1e6;
        const double below = std::floor(scaled);
        // floor makes the fraction lie in [0, 1) for negative values too. For a scaled -2.3, below
        // is -3 and the fraction 0.7, so k is -2. A tiny negative value gives k = 0 and thus "0",
        // without a sign.
        const double fraction = scaled - below;
        if (std::abs(fraction - 0.5) > 1e-3) {
            const auto k = static_cast<long long>(fraction > 0.5 ? below + 1 : below);
            const unsigned long long size = static_cast<unsigned long long>(k < 0 ? -k : k);
            const unsigned long long whole = size / 1'000'000;
            unsigned long long micro = size % 1'000'000;
            char out[32];
            char* at = out;
            if (k < 0)
                *at++ = '-';
            at = std::to_chars(at, out + sizeof out, whole).ptr;
            if (micro != 0) {
                // The digit count preserves leading zeros while trailing ones are dropped. For
                // 0.05 micro is 50000; four zeros go, leaving 5 in two digits, so the text is
                // "0.05".
                int digits = 6;
                while (micro % 10 == 0) {
                    micro /= 10;
                    --digits;
                }
                *at++ = '.';
                char* end = at + digits;
                for (char* d = end; d != at; micro /= 10)
                    *--d = static_cast<char>('0' + micro % 10);
                at = end;
            }
            return std::string(out, at);
        }
    }
    // The buffer has room for the largest double, with 309 digits before the point. Reading the
    // six decimals back gives the rounded value, whose shortest text is written below.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    double r = 0;
    std::from_chars(buf, res.ptr, r);
    // The bound keeps the cast within the range of long long. Going through an integer also turns
    // a rounded "-0.000000" into "0".
    if (r == std::trunc(r) && std::abs(r) < 9.2e18) {
        const long long whole = static_cast<long long>(r);
        return std::to_string(whole);
    }
    res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string formatDegreesMinutes(double degrees)
{
    double d = std::floor(degrees);
    double m = std::round((degrees - d) * 60.0);
    // Rounding may reach a full degree: 44.995 gives 44 and 60 minutes, which must read 45 and not
    // "44%%d60'". 12.1 gives "12%%d06'", with %%d as the DXF code for the degree sign.
    if (m >= 60.0) {
        d += 1;
        m = 0;
    }
    std::string out = std::to_string(static_cast<long long>(d)) + "%%d";
    if (m != 0) {
        const int mm = static_cast<int>(m);
        out += (mm < 10 ? "0" : "") + std::to_string(mm) + "'";
    }
    return out;
}

// A result that isn't empty starts with a blank, so callers can append it straight to a number or
// to "<>". Class h6 with plus 0.025 and minus -0.01 gives " h6 +0.025/-0.01"; the parser of
// tolerance texts splits this form at its blanks.
std::string toleranceText(const Json& tol)
{
    if (!tol.is_object())
        return {};
    std::string c;
    const auto cls = tol.find("cls");
    if (cls != tol.end() && cls->is_string() && !cls->get_ref<const std::string&>().empty())
        c = " " + cls->get<std::string>();
    const auto num = [&](const char* key) -> std::optional<double> {
        const auto it = tol.find(key);
        if (it == tol.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    const auto plus = num("plus");
    const auto minus = num("minus");
    // Equal and opposite deviations collapse into one plus-minus value. Two zeros are excluded
    // here and come out as "0/0".
    if (plus && minus && std::abs(*plus + *minus) < 1e-9 && *plus != 0)
        return c + " %%p" + formatDxfNumber(std::abs(*plus));
    if (!plus && !minus)
        return c;
    // An absent side reads as zero. A plus sign is added by hand, since the number formatter
    // writes only a minus.
    const auto side = [](std::optional<double> v) {
        if (!v)
            return std::string("0");
        return (*v > 0 ? "+" : "") + formatDxfNumber(*v);
    };
    return c + " " + side(plus) + "/" + side(minus);
}

DxfWriteResult writeDxfR12(const Json& entities)
{
    DxfWriteResult result;
    if (!entities.is_array()) {
        result.error = "the entities are not a list";
        return result;
    }
    // Extents: the axis line's ends and the text height.
    double minX = 0, maxX = 0, maxAbsZ = 0;
    bool anyPoint = false;
    for (const Json& e : entities) {
        if (!e.is_object())
            continue;
        const auto pts = e.find("pts");
        if (pts == e.end() || !pts->is_array())
            continue;
        for (const Json& p : *pts) {
            // Unusable points are merely skipped in this pass; the Writer reports them when it
            // reaches their entity. The contains() checks must come first, as operator[] on a
            // const object requires the key to exist.
            if (!p.is_object() || !p.contains("x") || !p.contains("z") || !p["x"].is_number()
                || !p["z"].is_number())
                continue;
            const double x = p["x"].get<double>();
            const double z = p["z"].get<double>();
            // The first point sets both ends. Starting from the initial zeros would stretch the
            // axis line to the origin for a part lying entirely at x > 0.
            minX = anyPoint ? std::min(minX, x) : x;
            maxX = anyPoint ? std::max(maxX, x) : x;
            maxAbsZ = std::max(maxAbsZ, std::abs(z));
            anyPoint = true;
        }
    }
    // The text grows with the part but never falls below 1: a largest |z| of 30 gives 2.5, one of
    // 6 gives 1.
    const double height = std::max(1.0, maxAbsZ / 12.0);

    std::string head;
    Out h(head);
    h.pair(0, "SECTION");
    h.pair(2, "HEADER");
    h.pair(9, "$ACADVER");
    h.pair(1, "AC1009");
    // Texts are written in this code page, so other programs show "Ø" as such.
    h.pair(9, "$DWGCODEPAGE");
    h.pair(3, "ANSI_1252");
    h.pair(9, "$INSUNITS");
    h.integer(70, 4);
    h.pair(0, "ENDSEC");
    h.pair(0, "SECTION");
    h.pair(2, "TABLES");
    // Line types come before layers, because the layer entries refer to them by name. The count in
    // group 70 matches the two entries that follow.
    h.pair(0, "TABLE");
    h.pair(2, "LTYPE");
    h.integer(70, 2);
    h.pair(0, "LTYPE");
    h.pair(2, "CONTINUOUS");
    h.integer(70, 64);
    h.pair(3, "Solid line");
    h.integer(72, 65);
    h.integer(73, 0);
    h.integer(40, 0);
    h.pair(0, "LTYPE");
    h.pair(2, "CENTER");
    h.integer(70, 64);
    h.pair(3, "Center ____ _ ____ _");
    h.integer(72, 65);
    h.integer(73, 4);
    // Four dash elements follow, and their lengths without sign add up to the pattern length 2; a
    // negative element is a gap. All three have to be changed together.
    h.integer(40, 2);
    h.pair(49, 1.25);
    h.pair(49, -0.25);
    h.pair(49, 0.25);
    h.pair(49, -0.25);
    h.pair(0, "ENDTAB");
    h.pair(0, "TABLE");
    h.pair(2, "LAYER");
    h.integer(70, 5);
    for (const Layer& l : kLayers) {
        h.pair(0, "LAYER");
        h.pair(2, l.name);
        h.integer(70, 64);
        h.integer(62, l.colour);
        h.pair(6, l.lineType);
    }
    h.pair(0, "ENDTAB");
    h.pair(0, "ENDSEC");

    std::string body;
    std::string blocks;
    body.reserve(entities.size() * 120);
    Out b(body);
    // The axis line reaches 5 beyond the outermost points and is left out when no usable point was
    // found.
    if (anyPoint)
        b.line({minX - 5, 0}, {maxX + 5, 0}, "ASSE");
    // Declared outside the try block, so the handler can name the record that failed, counted from
    // 0.
    std::size_t failedAt = 0;
    try {
        Writer writer(body, blocks, height);
        for (; failedAt < entities.size(); ++failedAt)
            writer.entity(entities[failedAt]);
    } catch (const DxfRecordError& error) {
        result.error = "entity " + std::to_string(failedAt) + ": " + error.what();
        return result;
    } catch (const nlohmann::json::exception& error) {
        result.error = error.what();
        return result;
    }

    std::string out = std::move(head);
    out.reserve(out.size() + blocks.size() + body.size() + 64);
    // A drawing without dimensions gets no BLOCKS section at all.
    if (!blocks.empty()) {
        out += "0\nSECTION\n2\nBLOCKS\n";
        out += blocks;
        out += "0\nENDSEC\n";
    }
    out += "0\nSECTION\n2\nENTITIES\n";
    out += body;
    out += "0\nENDSEC\n0\nEOF\n";
    // Encoding comes last, over the whole text, so that the strings are handled as UTF-8 up to
    // here and match the code page named in the header afterwards.
    result.bytes = encodeCp1252(out);
    return result;
}

}  // namespace dorvilex::cad
