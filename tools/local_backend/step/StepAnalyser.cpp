#include "tools/local_backend/step/StepAnalyser.h"

#include "app/cad/records/ContourSegment.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TopAbs_State.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax1.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <vector>

namespace dorvilex::tools {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kTol = 1e-4;  // mm: positions and radii
constexpr double kAngTol = 1e-6;  // rad: parallel axes
// Below this share of the area about the axis a part is not a turned one,
// whatever else it has.
constexpr double kReservePercent = 50.0;
constexpr int kSectionAngles = 8;
constexpr int kCurveSamples = 64;

struct Point2 {
    double t = 0.0;  // along the axis
    double r = 0.0;  // from the axis, in the half plane
};

// One edge of the half section: a line, a three-point arc, or a chain of
// points for a curve that is neither.
struct ProfileEdge {
    enum class Kind { line, arc, polyline } kind = Kind::line;
    std::vector<Point2> pts;
    double centreT = 0.0, centreR = 0.0, radius = 0.0;
    bool inner = false;
};

Json reason(const char* code, const std::string& text, Json params = Json::object())
{
    return Json{{"codice", code}, {"testo", text}, {"parametri", std::move(params)}};
}

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

bool coaxial(const gp_Ax1& a, const gp_Ax1& b)
{
    return a.IsParallel(b, kAngTol) && gp_Lin(a).Distance(b.Location()) < kTol;
}

std::optional<gp_Ax1> revolutionAxis(const BRepAdaptor_Surface& s)
{
    switch (s.GetType()) {
    case GeomAbs_Cylinder:
        return s.Cylinder().Axis();
    case GeomAbs_Cone:
        return s.Cone().Axis();
    case GeomAbs_Torus:
        return s.Torus().Axis();
    case GeomAbs_SurfaceOfRevolution:
        return s.AxeOfRevolution();
    default:
        return std::nullopt;
    }
}

const char* surfaceName(GeomAbs_SurfaceType type)
{
    switch (type) {
    case GeomAbs_Plane:
        return "piano";
    case GeomAbs_Cylinder:
        return "cilindro";
    case GeomAbs_Cone:
        return "cono";
    case GeomAbs_Sphere:
        return "sfera";
    case GeomAbs_Torus:
        return "toro";
    case GeomAbs_BezierSurface:
        return "bezier";
    case GeomAbs_BSplineSurface:
        return "bspline";
    case GeomAbs_SurfaceOfRevolution:
        return "rivoluzione";
    case GeomAbs_SurfaceOfExtrusion:
        return "estrusione";
    case GeomAbs_OffsetSurface:
        return "offset";
    default:
        return "altra";
    }
}

// Area and centre of one face, integrated once: the vote, the turned share
// and the reserve faces all read them.
struct FaceMeasure {
    double area = 0.0;
    gp_Pnt centre;
};

FaceMeasure measureFace(const TopoDS_Face& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return {props.Mass(), props.CentreOfMass()};
}

// A face that a lathe makes by itself when it turns about `axis`.
bool isTurnedFace(const TopoDS_Face& face, const gp_Ax1& axis)
{
    const BRepAdaptor_Surface s(face, false);
    if (const auto own = revolutionAxis(s))
        return coaxial(*own, axis);
    if (s.GetType() == GeomAbs_Sphere)
        return gp_Lin(axis).Distance(s.Sphere().Location()) < kTol;
    if (s.GetType() != GeomAbs_Plane || !s.Plane().Axis().IsParallel(axis, kAngTol))
        return false;
    // A face square to the axis is turned when its bounds are circles about it.
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face))
            continue;
        const BRepAdaptor_Curve c(edge);
        if (c.GetType() != GeomAbs_Circle || !coaxial(c.Circle().Axis(), axis))
            return false;
    }
    return true;
}

struct Frame {
    gp_Ax1 axis;
    gp_Dir u;  // the half plane of the section
    Point2 at(const gp_Pnt& p) const
    {
        const gp_Vec v(axis.Location(), p);
        const double t = v.Dot(gp_Vec(axis.Direction()));
        const gp_Vec radial = v - gp_Vec(axis.Direction()) * t;
        return {t, radial.Dot(gp_Vec(u))};
    }
    gp_Pnt point(double t, double r) const
    {
        return axis.Location().Translated(gp_Vec(axis.Direction()) * t + gp_Vec(u) * r);
    }
};

// Extent along the axis and the farthest distance from it, over every edge.
struct Extent {
    double tMin = 1e300, tMax = -1e300, rMax = 0.0;
    void add(double t, double r)
    {
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
        rMax = std::max(rMax, r);
    }
};

Extent extentAbout(const TopoDS_Shape& solid, const gp_Ax1& axis)
{
    Extent e;
    const gp_Lin line(axis);
    const auto add = [&](const gp_Pnt& p) {
        e.add(gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction())), line.Distance(p));
    };
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(solid, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        if (BRep_Tool::Degenerated(edge))
            continue;
        const BRepAdaptor_Curve c(edge);
        const double first = c.FirstParameter(), last = c.LastParameter();
        if (c.GetType() == GeomAbs_Line) {
            add(c.Value(first));
            add(c.Value(last));
        } else if (c.GetType() == GeomAbs_Circle && coaxial(c.Circle().Axis(), axis)) {
            add(c.Value(first));  // every point at the same distance and height
        } else {
            for (int k = 0; k <= kCurveSamples; ++k)
                add(c.Value(first + (last - first) * k / kCurveSamples));
        }
    }
    return e;
}

// The axis of most area among the faces' own axes of revolution.
std::optional<gp_Ax1> votedAxis(const std::vector<TopoDS_Face>& faces,
                                const std::vector<FaceMeasure>& measures)
{
    std::vector<std::pair<gp_Ax1, double>> votes;
    for (size_t i = 0; i < faces.size(); ++i) {
        const auto own = revolutionAxis(BRepAdaptor_Surface(faces[i], false));
        if (!own)
            continue;
        const auto same
            = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return coaxial(v.first, *own); });
        if (same == votes.end())
            votes.emplace_back(*own, measures[i].area);
        else
            same->second += measures[i].area;
    }
    if (votes.empty())
        return std::nullopt;
    // The first of equal votes wins, so the answer does not hang on rounding.
    auto best = votes.begin();
    for (auto it = votes.begin(); it != votes.end(); ++it) {
        if (it->second > best->second * (1.0 + 1e-9))
            best = it;
    }
    return best->first;
}

bool materialAt(BRepClass3d_SolidClassifier& inside, const gp_Pnt& p)
{
    inside.Perform(p, kTol);
    return inside.State() == TopAbs_IN;
}

// Material anywhere above r at height t, up to the part's largest radius.
bool materialAbove(BRepClass3d_SolidClassifier& inside, const Frame& f, double t, double r, double rMax)
{
    constexpr int steps = 16;
    const double step = std::max(kTol * 10.0, (rMax - r) / steps);
    for (double rr = r + step * 0.5; rr < rMax; rr += step) {
        if (materialAt(inside, f.point(t, rr)))
            return true;
    }
    return false;
}

struct Section {
    std::vector<ProfileEdge> edges;
    int foreignEdges = 0;  // edges cut from faces that are not turned
    int inexact = 0;
};

// Clips a line of the half section to r ≥ 0; false when nothing is left.
bool clipToHalf(Point2& a, Point2& b)
{
    if (a.r < -kTol && b.r < -kTol)
        return false;
    if (a.r < 0.0 || b.r < 0.0) {
        const double s = a.r / (a.r - b.r);
        const Point2 cut{a.t + (b.t - a.t) * s, 0.0};
        (a.r < 0.0 ? a : b) = cut;
    }
    return std::hypot(a.t - b.t, a.r - b.r) > kTol;
}

Section sectionAt(const TopoDS_Shape& solid, const Frame& f, const TopTools_IndexedMapOfShape& turned)
{
    Section out;
    const gp_Dir normal = f.axis.Direction().Crossed(f.u);
    BRepAlgoAPI_Section cut(solid, gp_Pln(f.axis.Location(), normal), false);
    cut.ComputePCurveOn1(false);
    cut.Approximation(false);
    cut.Build();
    if (!cut.IsDone())
        return out;
    for (TopExp_Explorer it(cut.Shape(), TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        const BRepAdaptor_Curve c(edge);
        const double first = c.FirstParameter(), last = c.LastParameter();
        ProfileEdge pe;
        if (c.GetType() == GeomAbs_Line) {
            Point2 a = f.at(c.Value(first)), b = f.at(c.Value(last));
            if (!clipToHalf(a, b))
                continue;
            pe.pts = {a, b};
        } else {
            const Point2 mid = f.at(c.Value((first + last) / 2.0));
            if (mid.r <= kTol)
                continue;
            if (c.GetType() == GeomAbs_Circle) {
                pe.kind = ProfileEdge::Kind::arc;
                pe.pts = {f.at(c.Value(first)), mid, f.at(c.Value(last))};
                const Point2 centre = f.at(c.Circle().Location());
                pe.centreT = centre.t;
                pe.centreR = centre.r;
                pe.radius = c.Circle().Radius();
            } else {
                pe.kind = ProfileEdge::Kind::polyline;
                for (int k = 0; k <= 16; ++k)
                    pe.pts.push_back(f.at(c.Value(first + (last - first) * k / 16)));
                ++out.inexact;
            }
        }
        TopoDS_Shape face;
        if (cut.HasAncestorFaceOn1(edge, face) && !turned.Contains(face))
            ++out.foreignEdges;
        out.edges.push_back(std::move(pe));
    }
    return out;
}

bool near(const Point2& a, const Point2& b) { return std::hypot(a.t - b.t, a.r - b.r) < 1e-3; }

void reverse(ProfileEdge& e) { std::reverse(e.pts.begin(), e.pts.end()); }

// The outer edges as one chain from the end face at the largest t, then
// the inner ones; an edge that joins no chain follows as it is.
std::vector<ProfileEdge> ordered(std::vector<ProfileEdge> edges)
{
    std::vector<ProfileEdge> out;
    for (const bool inner : {false, true}) {
        std::vector<ProfileEdge> pool;
        for (auto& e : edges) {
            if (e.inner == inner)
                pool.push_back(e);
        }
        while (!pool.empty()) {
            // Start where t is largest and r smallest: the face at Z0, from the axis (or the bore) out.
            size_t start = 0;
            bool startAtEnd = false;
            Point2 best{-1e300, 1e300};
            for (size_t i = 0; i < pool.size(); ++i) {
                for (const bool atEnd : {false, true}) {
                    const Point2& p = atEnd ? pool[i].pts.back() : pool[i].pts.front();
                    if (p.t > best.t + 1e-3 || (std::abs(p.t - best.t) <= 1e-3 && p.r < best.r)) {
                        best = p;
                        start = i;
                        startAtEnd = atEnd;
                    }
                }
            }
            ProfileEdge current = pool[start];
            pool.erase(pool.begin() + static_cast<long>(start));
            if (startAtEnd)
                reverse(current);
            out.push_back(current);
            for (bool grew = true; grew;) {
                grew = false;
                for (size_t i = 0; i < pool.size(); ++i) {
                    const Point2 tail = out.back().pts.back();
                    if (near(pool[i].pts.back(), tail))
                        reverse(pool[i]);
                    if (near(pool[i].pts.front(), tail)) {
                        out.push_back(pool[i]);
                        pool.erase(pool.begin() + static_cast<long>(i));
                        grew = true;
                        break;
                    }
                }
            }
        }
    }
    return out;
}

Json pagePoint(const Point2& p, double tEnd)
{
    return Json{{"x", round3(p.t - tEnd) + 0.0}, {"z", round3(p.r) + 0.0}};
}

struct Profile {
    Json entities = Json::array();
    Json segments = Json::array();
};

Profile profileOf(const std::vector<ProfileEdge>& edges, double tEnd)
{
    Profile out;
    for (const ProfileEdge& e : edges) {
        const auto entity = [&](const char* type, Json pts) {
            Json record{{"type", type}, {"pts", std::move(pts)}};
            if (e.inner)
                record["layer"] = "int";
            out.entities.push_back(std::move(record));
        };
        const auto segment = [&](const Point2& a, const Point2& b) {
            cad::ContourSegment s;
            s.startX = round3(2.0 * a.r);
            s.startZ = round3(a.t - tEnd) + 0.0;
            s.endX = round3(2.0 * b.r);
            s.endZ = round3(b.t - tEnd) + 0.0;
            return s;
        };
        if (e.kind == ProfileEdge::Kind::arc) {
            entity("arc", Json::array({pagePoint(e.pts[0], tEnd), pagePoint(e.pts[1], tEnd),
                                       pagePoint(e.pts[2], tEnd)}));
            if (e.inner)
                continue;
            cad::ContourSegment s = segment(e.pts[0], e.pts[2]);
            s.type = cad::ContourSegmentType::arc;
            s.centerX = round3(2.0 * e.centreR);
            s.centerZ = round3(e.centreT - tEnd) + 0.0;
            s.radius = round3(e.radius);
            // Z across, X up: a left turn from start to end is counter-clockwise (G03).
            const Point2 &a = e.pts[0], &m = e.pts[1], &b = e.pts[2];
            const double turn = (m.t - a.t) * (b.r - m.r) - (m.r - a.r) * (b.t - m.t);
            s.clockwise = turn < 0.0;
            out.segments.push_back(s.toJson());
            continue;
        }
        for (size_t i = 0; i + 1 < e.pts.size(); ++i) {
            entity("line", Json::array({pagePoint(e.pts[i], tEnd), pagePoint(e.pts[i + 1], tEnd)}));
            if (!e.inner)
                out.segments.push_back(segment(e.pts[i], e.pts[i + 1]).toJson());
        }
    }
    return out;
}

double mmPerUnit(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "INCH" || name == "IN")
        return 25.4;
    if (name == "FT" || name == "FOOT")
        return 304.8;
    if (name == "M" || name == "METRE" || name == "METER")
        return 1000.0;
    if (name == "CM")
        return 10.0;
    if (name == "UM" || name == "MICRON")
        return 0.001;
    return 1.0;
}

bool looksLikeStep(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    std::string text(head, static_cast<size_t>(in.gcount()));
    const size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return start != std::string::npos && text.compare(start, 12, "ISO-10303-21") == 0;
}

StepAnalysisAnswer verdictOnly(int status, const char* esito, Json motivo, Json metriche = Json::object())
{
    Json verdict{{"esito", esito},
                 {"tornito", false},
                 {"assieme", false},
                 {"importabile", false},
                 {"metriche", std::move(metriche)},
                 {"motivi", Json::array({std::move(motivo)})}};
    return {status, Json{{"verdetto", std::move(verdict)}}};
}

int faceCount(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces.Extent();
}

double volumeOf(const TopoDS_Shape& solid)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    return props.Mass();
}

Json bodyJson(const TopoDS_Shape& solid, int index, double volume)
{
    Json out{{"indice", index}, {"nome", ""}, {"volumeMm3", round3(volume)}, {"facce", faceCount(solid)}};
    // The exact box of the geometry, not of the vertices (a turned solid has
    // its vertices on the axis and the seam only).
    Bnd_Box box;
    BRepBndLib::AddOptimal(solid, box, false, false);
    Json boxJson = Json::array();
    if (!box.IsVoid()) {
        double lo[3], hi[3];
        box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (int k = 0; k < 3; ++k)
            boxJson.push_back(round3(hi[k] - lo[k]));
    }
    out["riquadroGlobale"] = boxJson;
    return out;
}

StepAnalysisAnswer analyseSolid(const TopoDS_Shape& solid, double volume, const std::optional<Json>& chosen)
{
    std::vector<TopoDS_Face> faces;
    std::vector<FaceMeasure> measures;
    TopTools_IndexedMapOfShape faceMap;
    TopExp::MapShapes(solid, TopAbs_FACE, faceMap);
    double total = 0.0;
    for (int i = 1; i <= faceMap.Extent(); ++i) {
        faces.push_back(TopoDS::Face(faceMap(i)));
        measures.push_back(measureFace(faces.back()));
        total += measures.back().area;
    }
    const int count = static_cast<int>(faces.size());
    const auto axis = votedAxis(faces, measures);
    Json metrics{{"facce", count}};
    if (!axis) {
        StepAnalysisAnswer a
            = verdictOnly(422, "nonTornito",
                          reason("noAxis", "Nessuna faccia cilindrica: non c'è un asse da votare."), metrics);
        a.body["solido"] = {{"facce", count}, {"volumeMm3", round3(volume)}};
        return a;
    }
    // The reference direction across the axis: angles and sections start from it.
    gp_Dir across = std::abs(axis->Direction().X()) < 0.9 ? gp::DX() : gp::DY();
    across
        = gp_Dir(gp_Vec(across) - gp_Vec(axis->Direction()) * gp_Vec(across).Dot(gp_Vec(axis->Direction())));
    const gp_Vec side = gp_Vec(axis->Direction()).Crossed(gp_Vec(across));
    TopTools_IndexedMapOfShape turned;
    double turnedArea = 0.0;
    Json reserve = Json::array();
    const gp_Lin axisLine(*axis);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (isTurnedFace(faces[i], *axis)) {
            turned.Add(faces[i]);
            turnedArea += measures[i].area;
            continue;
        }
        const gp_Vec v(axis->Location(), measures[i].centre);
        const double t = v.Dot(gp_Vec(axis->Direction()));
        const gp_Vec radial = v - gp_Vec(axis->Direction()) * t;
        reserve.push_back(
            {{"tipo", surfaceName(BRepAdaptor_Surface(faces[i], false).GetType())},
             {"areaMm2", round3(measures[i].area)},
             {"z", t},
             {"raggio", round3(radial.Magnitude())},
             {"angolo",
              round3(std::atan2(radial.Dot(side), radial.Dot(gp_Vec(across))) * 180.0 / M_PI) + 0.0}});
    }
    const Extent extent = extentAbout(solid, *axis);
    for (Json& face : reserve) {
        face["z"] = round3(face["z"].get<double>() - extent.tMax) + 0.0;
    }
    const double percent = total > 0.0 ? 100.0 * turnedArea / total : 0.0;
    const int foreign = count - turned.Extent();
    metrics["areaRivoluzionePerc"] = std::round(percent * 10.0) / 10.0;
    metrics["facceNonDiRivoluzione"] = foreign;
    const bool allTurned = foreign == 0;
    const bool withReserve = !allTurned && percent >= kReservePercent;

    StepAnalysisAnswer answer;
    Json verdict{{"esito", allTurned     ? "tornito"
                           : withReserve ? "tornitoConRiserva"
                                         : "nonTornito"},
                 {"tornito", allTurned},
                 {"assieme", false},
                 {"importabile", allTurned || withReserve},
                 {"metriche", metrics},
                 {"motivi", Json::array()}};
    if (!allTurned && !withReserve) {
        std::string text = "Solo il " + std::to_string(static_cast<int>(std::round(percent)))
                           + "% dell'area è di rivoluzione";
        verdict["motivi"].push_back(
            reason("lowRevolution", text,
                   {{"perc", metrics["areaRivoluzionePerc"]}, {"facce", count}, {"facceNon", foreign}}));
    }
    if (withReserve)
        verdict["facceConRiserva"] = reserve;
    answer.body["verdetto"] = verdict;
    if (chosen)
        answer.body["corpoScelto"] = *chosen;
    answer.body["ingombro"]
        = {{"lunghezza", round3(extent.tMax - extent.tMin)}, {"diametroMax", round3(2.0 * extent.rMax)}};
    answer.body["solido"] = {{"facce", count}, {"volumeMm3", round3(volume)}};
    if (!allTurned && !withReserve) {
        answer.status = 422;
        return answer;
    }

    // The half section through the axis, on the side that cuts the fewest
    // faces that are not turned (a milled flat is not the profile).
    std::optional<Section> best;
    Frame bestFrame{*axis, across};
    for (int k = 0; k < kSectionAngles && !(best && best->foreignEdges == 0); ++k) {
        const Frame frame{*axis, across.Rotated(*axis, 2.0 * M_PI * k / kSectionAngles)};
        Section s = sectionAt(solid, frame, turned);
        if (!best || s.foreignEdges < best->foreignEdges || (best->edges.empty() && !s.edges.empty())) {
            best = std::move(s);
            bestFrame = frame;
        }
    }
    Json inexact = Json::array();
    if (best && !best->edges.empty()) {
        BRepClass3d_SolidClassifier inside(solid);
        for (ProfileEdge& e : best->edges) {
            const Point2 a = e.pts.front(), b = e.pts.back();
            if (std::abs(a.t - b.t) < kTol) {
                // A wall square to the axis is inner when there is material over it on both sides.
                const double top = std::max(a.r, b.r);
                e.inner = materialAbove(inside, bestFrame, a.t - 10 * kTol, top, extent.rMax)
                          && materialAbove(inside, bestFrame, a.t + 10 * kTol, top, extent.rMax);
            } else {
                const Point2 m = e.pts[e.pts.size() / 2];
                const Point2 mid
                    = e.kind == ProfileEdge::Kind::line ? Point2{(a.t + b.t) / 2, (a.r + b.r) / 2} : m;
                e.inner = materialAbove(inside, bestFrame, mid.t, mid.r, extent.rMax);
            }
        }
        const Profile profile = profileOf(ordered(best->edges), extent.tMax);
        for (int i = 0; i < best->inexact; ++i)
            inexact.push_back({{"tipo", "curva"}});
        answer.body["documento"]
            = {{"format", "dorvilex_cadcam_lathe"}, {"version", 1}, {"entities", profile.entities}};
        answer.body["profilo"] = profile.segments;
    }
    answer.body["curveNonEsatte"] = inexact;
    return answer;
}

}  // namespace

StepAnalysisAnswer analyseStepFile(const StepAnalysisRequest& request)
{
    if (!looksLikeStep(request.path))
        return {422, Json{{"code", "non_step"}, {"message", "Il file non è un file STEP (ISO-10303-21)."}}};
    STEPControl_Reader reader;
    if (reader.ReadFile(request.path.c_str()) != IFSelect_RetDone)
        return {422, Json{{"code", "non_step"}, {"message", "Il file STEP non si legge."}}};
    TColStd_SequenceOfAsciiString lengthUnits, angleUnits, solidAngleUnits;
    reader.FileUnits(lengthUnits, angleUnits, solidAngleUnits);
    const std::string unit
        = lengthUnits.IsEmpty() ? std::string() : std::string(lengthUnits.First().ToCString());
    const Json units{{"intestazione", unit}, {"mmPerUnita", mmPerUnit(unit)}};

    reader.TransferRoots();
    TopoDS_Shape shape = reader.OneShape();
    const int rawFaces = shape.IsNull() ? 0 : faceCount(shape);
    if (rawFaces > request.maxFaces) {
        StepAnalysisAnswer a = verdictOnly(
            422, "troppoGrande",
            reason("tooManyFaces",
                   std::to_string(rawFaces) + " facce, oltre il tetto di " + std::to_string(request.maxFaces),
                   {{"facce", rawFaces}, {"tetto", request.maxFaces}}),
            {{"facce", rawFaces}, {"tettoFacce", request.maxFaces}});
        a.body["unita"] = units;
        return a;
    }
    // The reader has healed the shape already: each root goes through
    // OpenCASCADE's STEP healing sequence as it is transferred (wire
    // orientation, self-intersections, tolerances). A second pass finds
    // nothing more to mend and, on a face with thousands of holes, costs as
    // much again as the first.
    std::vector<TopoDS_Shape> solids;
    if (!shape.IsNull()) {
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
            solids.push_back(it.Current());
    }
    if (solids.empty()) {
        StepAnalysisAnswer a = verdictOnly(
            422, "nonTornito",
            reason("noSolid", "Il file non contiene geometria solida: nessun solido B-rep da analizzare."),
            {{"facce", rawFaces}});
        a.body["unita"] = units;
        return a;
    }
    const int total = static_cast<int>(solids.size());
    // Each body's volume is integrated once: the list and the chosen body's
    // analysis both report it.
    std::vector<double> volumes;
    Json bodies = Json::array();
    for (int i = 0; i < total; ++i) {
        volumes.push_back(volumeOf(solids[static_cast<size_t>(i)]));
        bodies.push_back(bodyJson(solids[static_cast<size_t>(i)], i + 1, volumes.back()));
    }

    StepAnalysisAnswer answer;
    if (total > 1 && !request.body) {
        Json verdict{
            {"esito", "assieme"},
            {"tornito", false},
            {"assieme", true},
            {"importabile", false},
            {"metriche", {{"facce", faceCount(shape)}, {"corpi", total}}},
            {"motivi", Json::array({reason("assembly", "Il file contiene " + std::to_string(total) + " corpi",
                                           {{"corpi", total}})})}};
        answer.body["verdetto"] = verdict;
    } else {
        const int index = request.body.value_or(1);
        if (index < 1 || index > total) {
            answer = verdictOnly(422, "nonTornito",
                                 reason("bodyNotFound",
                                        "Corpo " + std::to_string(index) + " non trovato: il file ne ha "
                                            + std::to_string(total),
                                        {{"corpi", total}}),
                                 {{"corpi", total}});
        } else {
            const TopoDS_Shape& solid = solids[static_cast<size_t>(index - 1)];
            answer = analyseSolid(solid, volumes[static_cast<size_t>(index - 1)],
                                  total > 1 ? std::optional<Json>(bodies[static_cast<size_t>(index - 1)])
                                            : std::nullopt);
        }
    }
    answer.body["corpi"] = bodies;
    answer.body["corpiTotali"] = total;
    answer.body["unita"] = units;
    return answer;
}

}  // namespace dorvilex::tools
