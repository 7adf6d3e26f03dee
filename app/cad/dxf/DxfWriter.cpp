#include "app/cad/dxf/DxfWriter.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/cad/dxf/DxfCodePage.h"
#include "app/cad/dxf/DxfPoint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace dorvilex::cad {

namespace {

constexpr double kPi = 3.141592653589793;

using Json = nlohmann::ordered_json;

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Layer {
    const char* name;
    int colour;
    const char* lineType;
};

constexpr Layer kLayers[] = {
    {"PROFILO", 7, "CONTINUOUS"}, {"ASSE", 1, "CENTER"},         {"QUOTE", 5, "CONTINUOUS"},
    {"INTERNO", 4, "CONTINUOUS"}, {"RUGOSITA", 5, "CONTINUOUS"},
};

double distance(DxfPoint a, DxfPoint b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Groups go to one buffer; a dimension's picture goes to its block as well.
class Out {
public:
    explicit Out(std::string& text) : m_text(&text) {}

    void pair(int code, std::string_view value)
    {
        append(code);
        m_text->append(value);
        m_text->push_back('\n');
    }
    void pair(int code, double value) { pair(code, formatDxfNumber(value)); }
    void integer(int code, long long value) { pair(code, std::string_view(std::to_string(value))); }

    void line(DxfPoint a, DxfPoint b, std::string_view layer)
    {
        pair(0, "LINE");
        pair(8, layer);
        pair(10, a.x);
        pair(20, a.z);
        integer(30, 0);
        pair(11, b.x);
        pair(21, b.z);
        integer(31, 0);
    }
    void text(std::string_view content, DxfPoint at, double height, std::string_view layer)
    {
        pair(0, "TEXT");
        pair(8, layer);
        pair(10, at.x);
        pair(20, at.z);
        integer(30, 0);
        pair(40, height);
        pair(1, content);
    }
    void circle(DxfPoint c, double r, std::string_view layer)
    {
        pair(0, "CIRCLE");
        pair(8, layer);
        pair(10, c.x);
        pair(20, c.z);
        integer(30, 0);
        pair(40, r);
    }
    void arc(DxfPoint c, double r, double start, double end, std::string_view layer)
    {
        pair(0, "ARC");
        pair(8, layer);
        pair(10, c.x);
        pair(20, c.z);
        integer(30, 0);
        pair(40, r);
        pair(50, start);
        pair(51, end);
    }
    void point(int code, DxfPoint p)
    {
        pair(code, p.x);
        pair(code + 10, p.z);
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

    void entity(const Json& e, std::size_t index);

private:
    static std::vector<DxfPoint> points(const Json& e, std::size_t index)
    {
        std::vector<DxfPoint> pts;
        const auto it = e.find("pts");
        if (it == e.end() || it->is_null())
            return pts;
        if (!it->is_array())
            throw RecordError("entity " + std::to_string(index) + ": \"pts\" is not a list");
        pts.reserve(it->size());
        for (const Json& p : *it) {
            const auto x = p.is_object() ? p.find("x") : p.end();
            const auto z = p.is_object() ? p.find("z") : p.end();
            if (!p.is_object() || x == p.end() || z == p.end() || !x->is_number() || !z->is_number())
                throw RecordError("entity " + std::to_string(index)
                                  + ": a point is not {\"x\", \"z\"} numbers");
            pts.push_back({x->get<double>(), z->get<double>()});
        }
        return pts;
    }

    static std::string label(const Json& e, std::size_t index)
    {
        const auto it = e.find("label");
        if (it == e.end() || it->is_null())
            return {};
        if (!it->is_string())
            throw RecordError("entity " + std::to_string(index) + ": \"label\" is not a text");
        std::string s = it->get<std::string>();
        const auto first = s.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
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
        const std::string name = "*D" + std::to_string(++m_dimensions);
        m_blocks.pair(0, "BLOCK");
        m_blocks.pair(8, "QUOTE");
        m_blocks.pair(2, name);
        m_blocks.integer(70, 1);
        m_blocks.point(10, {0, 0});
        m_blocks.pair(3, name);
        m_entities.pair(0, "DIMENSION");
        m_entities.pair(8, "QUOTE");
        m_entities.pair(2, name);
        m_entities.integer(70, flags);
    }
    void endDimension() { m_blocks.pair(0, "ENDBLK"); }

    void both(const auto& draw)
    {
        draw(m_entities);
        draw(m_blocks);
    }

    void dimLinear(const Json& e, std::size_t index, const std::vector<DxfPoint>& pts);
    void dimAngle(const Json& e, const std::vector<DxfPoint>& pts);

    Out m_entities;
    Out m_blocks;
    double m_h;
    int m_dimensions = 0;
};

void Writer::entity(const Json& e, std::size_t index)
{
    if (!e.is_object())
        throw RecordError("entity " + std::to_string(index) + " is not an object");
    const auto typeIt = e.find("type");
    if (typeIt == e.end() || !typeIt->is_string())
        return;
    const std::string& type = typeIt->get_ref<const std::string&>();
    const std::vector<DxfPoint> pts = points(e, index);
    const auto layerIt = e.find("layer");
    const std::string_view layer
        = layerIt != e.end() && layerIt->is_string() && *layerIt == "int" ? "INTERNO" : "PROFILO";
    const std::size_t n = pts.size();

    if (type == "line" && n >= 2) {
        m_entities.line(pts[0], pts[1], layer);
    } else if (type == "groove" && n >= 2) {
        const double x1 = std::min(pts[0].x, pts[1].x);
        const double x2 = std::max(pts[0].x, pts[1].x);
        const double z1 = std::min(pts[0].z, pts[1].z);
        const double z2 = std::max(pts[0].z, pts[1].z);
        m_entities.line({x1, z2}, {x1, z1}, layer);
        m_entities.line({x1, z1}, {x2, z1}, layer);
        m_entities.line({x2, z1}, {x2, z2}, layer);
        m_entities.line({x1, z2}, {x2, z2}, layer);
    } else if (type == "circle" && n >= 2) {
        m_entities.circle(pts[0], distance(pts[0], pts[1]), layer);
    } else if (type == "arc" && n >= 3) {
        if (const auto a = arcThroughThreePoints(pts[0], pts[1], pts[2]))
            m_entities.arc(a->centre, a->radius, a->startDeg, a->endDeg, layer);
        else
            m_entities.line(pts[0], pts[2], layer);
    } else if (type == "dim_linear" && n >= 3) {
        dimLinear(e, index, pts);
    } else if (type == "dim_diam" && n >= 2) {
        const DxfPoint p = pts[0];
        const DxfPoint t = pts[1];
        beginDimension(131);
        m_entities.point(10, {p.x, -p.z});
        m_entities.point(11, t);
        m_entities.point(15, p);
        const std::string text = "%%c" + formatDxfNumber(2 * std::abs(p.z)) + tolOf(e);
        both([&](Out& o) {
            o.line(p, t, "QUOTE");
            o.text(text, t, m_h, "QUOTE");
        });
        endDimension();
    } else if (type == "dim_radius" && n >= 3) {
        const DxfPoint c = pts[0];
        const DxfPoint p = pts[1];
        const DxfPoint t = pts[2];
        const double r = distance(c, p);
        const double div = r == 0 ? 1.0 : r;
        const DxfPoint dir{(p.x - c.x) / div, (p.z - c.z) / div};
        const double along = (t.x - c.x) * dir.x + (t.z - c.z) * dir.z;
        const DxfPoint f{c.x + along * dir.x, c.z + along * dir.z};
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
        const DxfPoint a = pts[0];
        const DxfPoint b = pts[1];
        const double l = std::abs(b.x - a.x);
        const double w = std::abs(b.z - a.z);
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, l, std::chars_format::fixed, 2);
        const double rounded = std::stod(std::string(buf, res.ptr));
        m_entities.line({(a.x + b.x) / 2, (a.z + b.z) / 2}, pts[2], "QUOTE");
        m_entities.text(formatDxfNumber(rounded) + "x" + formatDegreesMinutes(std::atan2(w, l) * 180.0 / kPi),
                        pts[2], m_h, "QUOTE");
    } else if (type == "dim_angle" && n >= 4) {
        dimAngle(e, pts);
    }
}

void Writer::dimLinear(const Json& e, std::size_t index, const std::vector<DxfPoint>& pts)
{
    const DxfPoint p1 = pts[0];
    const DxfPoint p2 = pts[1];
    const DxfPoint at = pts[2];
    const double dx = p2.x - p1.x;
    const double dz = p2.z - p1.z;
    const bool vertical = std::abs(dz) > std::abs(dx);
    const DxfPoint e1 = vertical ? DxfPoint{at.x, p1.z} : DxfPoint{p1.x, at.z};
    const DxfPoint e2 = vertical ? DxfPoint{at.x, p2.z} : DxfPoint{p2.x, at.z};
    const DxfPoint textAt = vertical ? DxfPoint{at.x + 0.3 * m_h, (p1.z + p2.z) / 2}
                                     : DxfPoint{(p1.x + p2.x) / 2, at.z + 0.3 * m_h};
    const std::string tol = tolOf(e);
    std::string text = label(e, index);
    if (text.empty() && !tol.empty())
        text = "<>" + tol;
    beginDimension(160);
    m_entities.point(10, at);
    m_entities.point(11, at);
    m_entities.point(13, p1);
    m_entities.point(14, p2);
    if (!text.empty())
        m_entities.pair(1, text);
    const std::string shown = formatDxfNumber(std::hypot(dx, dz)) + tol;
    both([&](Out& o) {
        o.line(p1, e1, "QUOTE");
        o.line(p2, e2, "QUOTE");
        o.line(e1, e2, "QUOTE");
        o.text(shown, textAt, m_h, "QUOTE");
    });
    endDimension();
}

void Writer::dimAngle(const Json& e, const std::vector<DxfPoint>& pts)
{
    const DxfPoint v = pts[0];
    const DxfPoint a = pts[1];
    const DxfPoint b = pts[2];
    const DxfPoint q = pts[3];
    const double alpha = std::atan2(a.z - v.z, a.x - v.x);
    const double beta = std::atan2(b.z - v.z, b.x - v.x);
    double delta = beta - alpha;
    while (delta > kPi)
        delta -= 2 * kPi;
    while (delta <= -kPi)
        delta += 2 * kPi;
    const double r = distance(q, v);
    const double start = delta >= 0 ? alpha : alpha + delta;
    const double end = delta >= 0 ? alpha + delta : alpha;
    const double mu = alpha + delta / 2;
    const DxfPoint m{v.x + (r + 0.6 * m_h) * std::cos(mu), v.z + (r + 0.6 * m_h) * std::sin(mu)};
    const std::string tol = tolOf(e);
    beginDimension(133);
    m_entities.point(10, q);
    m_entities.point(11, m);
    m_entities.point(13, a);
    m_entities.point(14, b);
    m_entities.point(15, v);
    if (!tol.empty())
        m_entities.pair(1, "<>" + tol);
    const auto deg = [](double rad) { return std::fmod(rad * 180.0 / kPi + 360.0, 360.0); };
    const std::string shown = formatDegreesMinutes(std::abs(delta) * 180.0 / kPi) + tol;
    both([&](Out& o) {
        o.arc(v, r, deg(start), deg(end), "QUOTE");
        o.text(shown, m, m_h, "QUOTE");
    });
    endDimension();
}

}  // namespace

std::string formatDxfNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    double r = 0;
    std::from_chars(buf, res.ptr, r);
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
    if (plus && minus && std::abs(*plus + *minus) < 1e-9 && *plus != 0)
        return c + " %%p" + formatDxfNumber(std::abs(*plus));
    if (!plus && !minus)
        return c;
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
            if (!p.is_object() || !p.contains("x") || !p.contains("z") || !p["x"].is_number()
                || !p["z"].is_number())
                continue;
            const double x = p["x"].get<double>();
            const double z = p["z"].get<double>();
            minX = anyPoint ? std::min(minX, x) : x;
            maxX = anyPoint ? std::max(maxX, x) : x;
            maxAbsZ = std::max(maxAbsZ, std::abs(z));
            anyPoint = true;
        }
    }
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
    if (anyPoint)
        b.line({minX - 5, 0}, {maxX + 5, 0}, "ASSE");
    try {
        Writer writer(body, blocks, height);
        for (std::size_t i = 0; i < entities.size(); ++i)
            writer.entity(entities[i], i);
    } catch (const RecordError& error) {
        result.error = error.what();
        return result;
    } catch (const nlohmann::json::exception& error) {
        result.error = error.what();
        return result;
    }

    std::string out = std::move(head);
    out.reserve(out.size() + blocks.size() + body.size() + 64);
    if (!blocks.empty()) {
        out += "0\nSECTION\n2\nBLOCKS\n";
        out += blocks;
        out += "0\nENDSEC\n";
    }
    out += "0\nSECTION\n2\nENTITIES\n";
    out += body;
    out += "0\nENDSEC\n0\nEOF\n";
    result.bytes = encodeCp1252(out);
    return result;
}

}  // namespace dorvilex::cad
