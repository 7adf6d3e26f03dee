#include "tools/cad-dxf/CadDxf.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/cad/dxf/DxfReader.h"

#include <charconv>
#include <cmath>

namespace dorvilex::tools {

namespace {

using Json = nlohmann::ordered_json;
using cad::DxfRecord;
using cad::DxfRecordType;
using cnc::PlanePoint;

constexpr double kPi = 3.141592653589793;

// The report is written straight into one text: a JSON tree of a large
// drawing would take several times the file's size in memory.
class ReportText {
public:
    std::string out;

    void raw(std::string_view s) { out.append(s); }
    void number(double v)
    {
        if (!std::isfinite(v)) {
            out.append("null");
            return;
        }
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, res.ptr);
    }
    void string(std::string_view s)
    {
        out.push_back('"');
        for (char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(c);
            } else if (u < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out.append("\\u00");
                out.push_back(kHex[u >> 4]);
                out.push_back(kHex[u & 15]);
            } else {
                out.push_back(c);
            }
        }
        out.push_back('"');
    }
    void point(PlanePoint p)
    {
        out.push_back('[');
        number(p.u);
        out.push_back(',');
        number(p.v);
        out.push_back(']');
    }
    void key(std::string_view k)
    {
        out.append(",\"");
        out.append(k);
        out.append("\":");
    }
};

// The reader keeps an arc as start, a point on it and end; outside tools
// want its centre and its angles counter-clockwise.
void arcForm(const cad::DxfArc& arc, ReportText& t)
{
    t.key("center");
    t.point(arc.centre);
    t.key("radius");
    t.number(arc.radius);
    t.key("start_angle");
    t.number(arc.startDeg);
    t.key("end_angle");
    t.number(arc.endDeg);
}

const char* dimensionKind(DxfRecordType t)
{
    switch (t) {
    case DxfRecordType::DimLinear:
        return "linear";
    case DxfRecordType::DimAngle:
        return "angle";
    case DxfRecordType::DimRadius:
        return "radius";
    default:
        return "diameter";
    }
}

std::optional<PlanePoint> pointOf(const Json& v)
{
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return std::nullopt;
    return PlanePoint{v[0].get<double>(), v[1].get<double>()};
}

Json recordPoint(PlanePoint p) { return Json{{"x", p.u}, {"z", p.v}}; }

}  // namespace

std::string readDxfReportText(std::string_view bytes)
{
    const cad::DxfReadResult read = cad::parseDxf(bytes);
    ReportText t;
    t.raw("{\"status\":");
    t.string(read.drawing ? "ok" : "error");
    t.key("error");
    t.string(read.drawing ? "" : read.error);
    if (!read.drawing) {
        t.raw(",\"entities\":[],\"texts\":[],\"warnings\":[]}");
        return std::move(t.out);
    }
    const cad::DxfDrawing& d = *read.drawing;
    t.out.reserve(d.records.size() * 120);
    ReportText texts;
    bool firstEntity = true;
    bool firstText = true;
    t.raw(",\"entities\":[");
    for (const DxfRecord& r : d.records) {
        ReportText& to = r.type == DxfRecordType::Text ? texts : t;
        bool& first = r.type == DxfRecordType::Text ? firstText : firstEntity;
        if (!first)
            to.raw(",");
        first = false;
        const std::optional<cad::DxfArc> arc = r.type == DxfRecordType::Arc
                                                   ? cad::arcThroughThreePoints(r.pts[0], r.pts[1], r.pts[2])
                                                   : std::nullopt;
        const char* type = "dimension";
        switch (r.type) {
        case DxfRecordType::Line:
            type = "line";
            break;
        case DxfRecordType::Arc:
            type = arc ? "arc" : "line";
            break;
        case DxfRecordType::Circle:
            type = "circle";
            break;
        case DxfRecordType::Text:
            type = "text";
            break;
        case DxfRecordType::Rough:
            type = "rough";
            break;
        default:
            break;
        }
        to.raw("{\"type\":");
        to.string(type);
        to.key("layer");
        to.string(r.layer >= 0 ? std::string_view(d.layers[static_cast<std::size_t>(r.layer)]) : "");
        const std::string_view text = r.text >= 0
                                          ? std::string_view(d.strings[static_cast<std::size_t>(r.text)])
                                          : std::string_view();
        switch (r.type) {
        case DxfRecordType::Line:
            to.key("start");
            to.point(r.pts[0]);
            to.key("end");
            to.point(r.pts[1]);
            break;
        case DxfRecordType::Arc:
            if (arc) {
                arcForm(*arc, to);
            } else {
                to.key("start");
                to.point(r.pts[0]);
                to.key("end");
                to.point(r.pts[2]);
            }
            break;
        case DxfRecordType::Circle:
            to.key("center");
            to.point(r.pts[0]);
            to.key("radius");
            to.number(std::hypot(r.pts[1].u - r.pts[0].u, r.pts[1].v - r.pts[0].v));
            break;
        case DxfRecordType::Text:
            to.key("text");
            to.string(text);
            to.key("position");
            to.point(r.pts[0]);
            break;
        case DxfRecordType::Rough:
            to.key("points");
            to.raw("[");
            to.point(r.pts[0]);
            to.raw(",");
            to.point(r.pts[1]);
            to.raw("]");
            to.key("ra");
            if (r.raIsNumber)
                to.number(r.ra);
            else
                to.string(text);
            to.key("kind");
            to.string(r.roughKind == cad::RoughKind::Removal     ? "removal"
                      : r.roughKind == cad::RoughKind::NoRemoval ? "noremoval"
                                                                 : "any");
            break;
        default:
            to.key("kind");
            to.string(dimensionKind(r.type));
            to.key("points");
            to.raw("[");
            for (std::size_t k = 0; k < r.pointCount; ++k) {
                if (k)
                    to.raw(",");
                to.point(r.pts[k]);
            }
            to.raw("]");
            if (!text.empty()) {
                to.key("label");
                to.string(text);
            }
            if (r.tol >= 0) {
                to.key("tol");
                to.raw(cad::toleranceJson(d.tolerances[static_cast<std::size_t>(r.tol)]).dump());
            }
            break;
        }
        to.raw("}");
    }
    t.raw("],\"texts\":[");
    t.raw(texts.out);
    t.raw("],\"warnings\":[");
    for (std::size_t i = 0; i < d.warnings.size(); ++i) {
        if (i)
            t.raw(",");
        t.string(d.warnings[i]);
    }
    t.raw("]}");
    return std::move(t.out);
}

Json readDxfReport(std::string_view bytes) { return Json::parse(readDxfReportText(bytes)); }

Json recordsFromReport(const Json& report, std::string& error)
{
    if (report.is_array())
        return report;
    Json records = Json::array();
    const auto fail = [&](std::size_t i, const std::string& why) {
        error = "entity " + std::to_string(i) + ": " + why;
        return Json::array();
    };
    const auto it = report.is_object() ? report.find("entities") : report.end();
    if (it == report.end() || !it->is_array()) {
        error = "no \"entities\" list";
        return Json::array();
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string())
            return fail(i, "not an object with a \"type\"");
        const std::string type = e["type"].get<std::string>();
        const std::string layer
            = e.contains("layer") && e["layer"].is_string() ? e["layer"].get<std::string>() : "";
        Json rec;
        const auto withLayer = [&](Json r) {
            std::string upper = layer;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper == "INTERNO")
                r["layer"] = "int";
            return r;
        };
        const auto number = [&](const char* key) -> std::optional<double> {
            const auto v = e.find(key);
            return v != e.end() && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
        };
        if (type == "line") {
            const auto a = pointOf(e.value("start", Json()));
            const auto b = pointOf(e.value("end", Json()));
            if (!a || !b)
                return fail(i, "a line needs \"start\" and \"end\" as [x, y]");
            records.push_back(withLayer({{"type", "line"}, {"pts", {recordPoint(*a), recordPoint(*b)}}}));
        } else if (type == "circle" || type == "arc") {
            const auto c = pointOf(e.value("center", Json()));
            const auto r = number("radius");
            if (!c || !r)
                return fail(i, "a " + type + " needs \"center\" and \"radius\"");
            if (type == "circle") {
                records.push_back(withLayer(
                    {{"type", "circle"}, {"pts", {recordPoint(*c), recordPoint({c->u + *r, c->v})}}}));
                continue;
            }
            const auto a0 = number("start_angle");
            auto a1 = number("end_angle");
            if (!a0 || !a1)
                return fail(i, "an arc needs \"start_angle\" and \"end_angle\"");
            double end = *a1;
            if (end < *a0)
                end += 360.0;
            const auto at = [&](double deg) {
                return recordPoint(
                    {c->u + *r * std::cos(deg * kPi / 180.0), c->v + *r * std::sin(deg * kPi / 180.0)});
            };
            records.push_back(withLayer({{"type", "arc"}, {"pts", {at(*a0), at((*a0 + end) / 2), at(end)}}}));
        } else if (type == "polyline") {
            const auto pts = e.find("points");
            if (pts == e.end() || !pts->is_array())
                return fail(i, "a polyline needs \"points\"");
            std::vector<PlanePoint> p;
            for (const Json& v : *pts) {
                const auto q = pointOf(v);
                if (!q)
                    return fail(i, "a polyline point is not [x, y]");
                p.push_back(*q);
            }
            if (e.value("closed", false) && p.size() > 2)
                p.push_back(p.front());
            for (std::size_t k = 0; k + 1 < p.size(); ++k)
                records.push_back(
                    withLayer({{"type", "line"}, {"pts", {recordPoint(p[k]), recordPoint(p[k + 1])}}}));
        } else if (type == "dimension") {
            static const std::pair<const char*, const char*> kKinds[] = {{"linear", "dim_linear"},
                                                                         {"diameter", "dim_diam"},
                                                                         {"radius", "dim_radius"},
                                                                         {"angle", "dim_angle"}};
            const std::string kind = e.value("kind", std::string());
            const char* recType = nullptr;
            for (const auto& [name, record] : kKinds)
                if (kind == name)
                    recType = record;
            const auto pts = e.find("points");
            if (!recType || pts == e.end() || !pts->is_array())
                return fail(i, "a dimension needs a \"kind\" and \"points\"");
            Json rp = Json::array();
            for (const Json& v : *pts) {
                const auto q = pointOf(v);
                if (!q)
                    return fail(i, "a dimension point is not [x, y]");
                rp.push_back(recordPoint(*q));
            }
            Json r{{"type", recType}, {"pts", std::move(rp)}};
            if (e.contains("label"))
                r["label"] = e["label"];
            if (e.contains("tol"))
                r["tol"] = e["tol"];
            records.push_back(std::move(r));
        }
        // Texts and roughness symbols have no writer record here; skipped.
    }
    return records;
}

}  // namespace dorvilex::tools
