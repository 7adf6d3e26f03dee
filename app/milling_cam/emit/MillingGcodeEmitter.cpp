#include "app/milling_cam/emit/MillingGcodeEmitter.h"

#include "app/cnc/contour/PlaneVector.h"
#include "app/cnc/types/StepCount.h"
#include "app/core/base/NumberText.h"
#include "app/milling_cam/emit/MillingLayerGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace dorvilex::milling_cam {

namespace {

using milling_cad::MillingCamLayer;
using milling_cad::MillingOperation;

// The pocket's first ring stands this much less than a tool radius from the
// wall, so a pocket exactly the tool's width (a slot cut in one stroke) is
// entered; it is below the program's thousandth.
constexpr double kWallAllowance = 0.0002;
// A lead on the inside of an arc may overshoot the arc by at most this (mm).
constexpr double kLeadOvershoot = 0.005;
// Sanity bounds of the settings: past them a value is a typing slip.
constexpr double kMaxToolDiameter = 200.0;
constexpr double kMaxFeed = 100000.0;
constexpr double kMaxSpindleSpeed = 100000.0;
constexpr double kMaxHeight = 1000.0;
constexpr double kMaxPlateSize = 10000.0;

std::string fixed(double v, int decimals) { return core::formatFixed(v, decimals); }
std::string f3(double v) { return fixed(v, 3); }

void line(std::string& out, std::string_view text)
{
    out.append(text);
    out.push_back('\n');
}

// Text inside a program comment: a parenthesis would end the comment and let
// the rest be read as words, a control character would break the line.
std::string commentText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '(')
            out.push_back('[');
        else if (c == ')')
            out.push_back(']');
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out.push_back(' ');
        else
            out.push_back(c);
    }
    return out;
}

bool inRange(double v, double lo, double hi) { return std::isfinite(v) && v > lo && v <= hi; }

bool letterAndDigits(std::string_view text, char letter, std::size_t most)
{
    if (text.size() < 2 || text.size() > most + 1 || text.front() != letter)
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string xy(PlanePoint p) { return "X" + f3(p.u) + " Y" + f3(p.v); }

std::string segmentLine(const ContourElement& e, double feed)
{
    const std::string f = " F" + fixed(feed, 0);
    if (!e.isArc())
        return "G01 " + xy(e.end) + f;
    return std::string(e.ccw ? "G03 " : "G02 ") + xy(e.end) + " I" + f3(e.centre.u - e.start.u) + " J"
           + f3(e.centre.v - e.start.v) + f;
}

// The unit normal toward the side the compensation keeps the tool on.
PlanePoint sideNormal(PlanePoint tangent, bool left)
{
    const PlanePoint n = cnc::leftNormal(tangent);
    return left ? n : -n;
}

// True when the tool, kept on that side, runs on the arc's inside.
bool onArcInside(const ContourElement& arc, bool left) { return arc.ccw == left; }

// How far the tool runs along the tangent before joining the path and after
// leaving it: a tool radius; on the inside of an arc short enough that the
// straight lead overshoots the arc by no more than kLeadOvershoot.
double leadLength(const ContourElement& e, bool left, double radius)
{
    if (!e.isArc() || !onArcInside(e, left))
        return radius;
    const double rho = e.radius() - radius;
    return std::min(radius, std::sqrt(2.0 * kLeadOvershoot * rho));
}

bool finitePoint(PlanePoint p) { return std::isfinite(p.u) && std::isfinite(p.v); }

struct PocketLoop {
    cnc::Polyline ring;
    double level = 0.0;  // its distance from the wall, mm
};

// The nearest point of the ring to `p` and the index of the edge it lies on.
std::pair<PlanePoint, std::size_t> nearestOnRing(const cnc::Polyline& ring, PlanePoint p)
{
    double best = 1e300;
    PlanePoint at = ring.front();
    std::size_t edge = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint a = ring[i];
        const PlanePoint b = ring[(i + 1) % ring.size()];
        const PlanePoint ab = b - a;
        const double len2 = cnc::dot(ab, ab);
        const double t = len2 > 0.0 ? std::clamp(cnc::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const PlanePoint q = a + ab * t;
        const double d = cnc::distance(p, q);
        if (d < best) {
            best = d;
            at = q;
            edge = i;
        }
    }
    return {at, edge};
}

}  // namespace

std::string EmitFault::message() const
{
    const std::string v = core::formatDouble(value);
    switch (kind) {
    case EmitFaultKind::badSetting:
        return "setting " + subject + " is out of range";
    case EmitFaultKind::badWorkpiece:
        return "plate " + subject + " must be a positive size, not " + v;
    case EmitFaultKind::badDepth:
        return "layer " + subject + ": depth " + v + " lies above the top face (Z0)";
    case EmitFaultKind::tooManyPasses:
        return "layer " + subject + ": " + v + " passes are too many; raise the depth of cut";
    case EmitFaultKind::badGeometry:
        return "layer " + subject
               + ": its shape cannot be machined (a point not a number, no radius, or"
                 " an arc whose ends lie at different radii)";
    case EmitFaultKind::pocketNotClosed:
        return "layer " + subject + ": a pocket needs a closed outline";
    case EmitFaultKind::toolCannotEnterPocket:
        return "layer " + subject + ": the tool (D" + v + ") does not fit into the pocket";
    case EmitFaultKind::toolTooLargeForArc:
        return "layer " + subject + ": the tool radius is larger than an inside arc of radius " + v;
    case EmitFaultKind::tooManyRings:
        return "layer " + subject + ": the pocket needs more than " + v + " rings";
    }
    return "refused";
}

std::string_view compensationWord(std::string_view text)
{
    if (text == "G41")
        return "G41";
    if (text == "G42")
        return "G42";
    return {};
}

MillingGcodeEmitter::MillingGcodeEmitter(const milling_cad::MillingCamProject& project,
                                         const MillingGcodeSettings& settings, QDate date, bool italian)
    : m_project(project), m_settings(settings), m_date(date), m_italian(italian)
{
}

std::optional<EmitFault> MillingGcodeEmitter::checkSettings() const
{
    const MillingGcodeSettings& s = m_settings;
    const auto bad = [](const char* name) { return EmitFault{EmitFaultKind::badSetting, name, 0.0}; };
    if (!inRange(s.toolDiameter, 0.0, kMaxToolDiameter))
        return bad("toolDiameter");
    if (!inRange(s.feedXY, 0.0, kMaxFeed))
        return bad("feedXY");
    if (!inRange(s.feedZ, 0.0, kMaxFeed))
        return bad("feedZ");
    if (!inRange(s.spindleSpeed, 0.0, kMaxSpindleSpeed))
        return bad("spindleSpeed");
    if (!inRange(s.stepDown, 0.0, kMaxHeight))
        return bad("stepDown");
    if (!inRange(s.approachZ, 0.0, kMaxHeight))
        return bad("approachZ");
    // The retract must clear the approach height the plunges start from.
    if (!inRange(s.safeZ, 0.0, kMaxHeight) || s.safeZ < s.approachZ)
        return bad("safeZ");
    static constexpr std::string_view offsets[] = {"G54", "G55", "G56", "G57", "G58", "G59"};
    if (std::find(std::begin(offsets), std::end(offsets), s.workOffset) == std::end(offsets))
        return bad("workOffset");
    // The H and D numbers are the tool name's digits.
    if (!letterAndDigits(s.toolName, 'T', 4))
        return bad("toolName");
    if (!letterAndDigits(s.programNumber, 'O', 8))
        return bad("programNumber");
    const auto plate = [](const char* name, double v) -> std::optional<EmitFault> {
        if (!inRange(v, 0.0, kMaxPlateSize))
            return EmitFault{EmitFaultKind::badWorkpiece, name, v};
        return std::nullopt;
    };
    if (auto f = plate("workpieceWidth", m_project.workpieceWidth))
        return f;
    if (auto f = plate("workpieceHeight", m_project.workpieceHeight))
        return f;
    if (auto f = plate("workpieceDepth", m_project.workpieceDepth))
        return f;
    return std::nullopt;
}

EmitResult<std::vector<double>> MillingGcodeEmitter::passDepths(const MillingCamLayer& layer) const
{
    using R = EmitResult<std::vector<double>>;
    if (!std::isfinite(layer.depthZ) || layer.depthZ > 0.0)
        return R::failure({EmitFaultKind::badDepth, layer.name, layer.depthZ});
    const double depth = -layer.depthZ;
    const std::int64_t n = cnc::ceilStepCount(depth, m_settings.stepDown);
    if (n > kMaxLayerPasses)
        return R::failure({EmitFaultKind::tooManyPasses, layer.name, static_cast<double>(n)});
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t j = 1; j <= n; ++j)
        out.push_back(std::clamp(static_cast<double>(j) * m_settings.stepDown, 0.0, depth));
    return out;
}

EmitResult<MillingGcodeEmitter::LayerCut> MillingGcodeEmitter::layerCut(const MillingCamLayer& layer) const
{
    using R = EmitResult<LayerCut>;
    auto depths = passDepths(layer);
    if (!depths)
        return R::failure(depths.error());
    LayerShape shape = layerShape(layer);
    if (shape.fault != ShapeFault::none)
        return R::failure({EmitFaultKind::badGeometry, layer.name, 0.0});
    return LayerCut{std::move(*depths), std::move(shape.path)};
}

std::string MillingGcodeEmitter::infoBlock() const
{
    const MillingGcodeSettings& s = m_settings;
    std::string out;
    line(out, s.programNumber);
    line(out, "( " + commentText(s.programName) + " )");
    const QString date = m_date.toString(QStringLiteral("dd/MM/yyyy"));
    line(out, std::string("( ") + say("DATA", "DATE") + ": " + date.toStdString() + " )");
    line(out, std::string("( ") + say("GREZZO", "STOCK") + ": " + fixed(m_project.workpieceWidth, 1) + " x "
                  + fixed(m_project.workpieceHeight, 1) + " x " + fixed(m_project.workpieceDepth, 1)
                  + " mm )");
    line(out, std::string("( ") + say("UTENSILE", "TOOL") + ": D" + fixed(s.toolDiameter, 1) + " )");
    line(out, "( VC: " + fixed(s.spindleSpeed, 0) + " RPM  F: " + fixed(s.feedXY, 0) + " mm/min )");
    out.append("( OFFSET: " + commentText(s.workOffset) + " )");
    return out;
}

std::string MillingGcodeEmitter::header() const
{
    const MillingGcodeSettings& s = m_settings;
    std::string out;
    line(out, "%");
    line(out, "G91 G28 Z0.");
    line(out, "G91 G28 X0. Y0.");
    line(out, "G90 G40 G49 G80");
    line(out, s.workOffset);
    line(out, s.toolName + " M06");
    line(out, "G43 H" + s.toolName.substr(1) + " ( CORREZIONE LUNGHEZZA )");
    line(out, "S" + fixed(s.spindleSpeed, 0) + " M03");
    line(out, "G00 Z" + f3(s.safeZ));
    out.append("( F=" + fixed(s.feedXY, 0) + " )");
    return out;
}

std::string MillingGcodeEmitter::footer() const
{
    std::string out;
    line(out, "G00 Z" + f3(m_settings.safeZ) + " M05");
    line(out, "G91 G28 Z0. M09");
    line(out, "G91 G28 X0. Y0.");
    line(out, "G90");
    line(out, "M30");
    out.append("%");
    return out;
}

EmitResult<std::string> MillingGcodeEmitter::contourBlock(const MillingCamLayer& layer) const
{
    using R = EmitResult<std::string>;
    const MillingGcodeSettings& s = m_settings;
    std::string out;
    line(out, "( LAYER: " + commentText(layer.name) + " - " + commentText(layer.toolCompensation) + " )");
    if (layer.mc.empty()) {
        line(out, std::string("( ") + say("LAYER VUOTO", "EMPTY LAYER") + " )");
        return out;
    }
    const auto cut = layerCut(layer);
    if (!cut)
        return R::failure(cut.error());
    const std::vector<double>& depths = cut->depths;
    const std::string_view comp = compensationWord(layer.toolCompensation);
    const bool left = comp == "G41";
    const double radius = s.toolDiameter / 2.0;
    LayerPath path = cut->path;
    if (!comp.empty() && path.closed)
        path = startedMidway(path);
    const auto& els = path.elements;
    if (!comp.empty())
        for (const ContourElement& e : els)
            if (e.isArc() && onArcInside(e, left) && e.radius() - radius < 0.001)
                return R::failure({EmitFaultKind::toolTooLargeForArc, layer.name, e.radius()});

    const PlanePoint start = els.empty() ? layer.mc.front() : els.front().start;
    // With compensation the tool comes in along the tangent of the path's
    // start on its own side and leaves along the tangent of its end: the
    // controls then agree where the tool joins and leaves, and it never
    // crosses the outline.
    PlanePoint entry = start;
    PlanePoint exit = start;
    if (!comp.empty() && !els.empty()) {
        const PlanePoint t0 = cnc::startTangent(els.front());
        entry = start + sideNormal(t0, left) * radius - t0 * leadLength(els.front(), left, radius);
        const PlanePoint t1 = cnc::endTangent(els.back());
        exit = els.back().end + sideNormal(t1, left) * radius + t1 * leadLength(els.back(), left, radius);
    }
    const std::string feedXY = " F" + fixed(s.feedXY, 0);
    const std::string dWord = "D" + s.toolName.substr(1);
    for (std::size_t j = 0; j < depths.size(); ++j) {
        const std::string z = f3(-depths[j]);
        line(out,
             std::string("( ") + say("PASSATA", "PASS") + " " + std::to_string(j + 1) + " - Z" + z + " )");
        line(out, "G00 " + xy(entry));
        line(out, "G00 Z" + f3(s.approachZ));
        line(out, "G01 Z" + z + " F" + fixed(s.feedZ, 0));
        if (!comp.empty() && !els.empty()) {
            line(out, std::string(comp) + " " + dWord);
            line(out, "G01 " + xy(start) + feedXY);
        }
        for (const ContourElement& e : els)
            line(out, segmentLine(e, s.feedXY));
        if (!comp.empty() && !els.empty())
            line(out, "G40 G01 " + xy(exit) + feedXY);
        line(out, "G00 Z" + f3(s.safeZ));
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

EmitResult<std::string> MillingGcodeEmitter::pocketBlock(const MillingCamLayer& layer) const
{
    using R = EmitResult<std::string>;
    const MillingGcodeSettings& s = m_settings;
    std::string out;
    line(out, std::string("( ") + say("TASCA", "POCKET") + ": " + commentText(layer.name) + " )");
    if (layer.mc.size() < 2) {
        out.append(std::string("( ") + say("LAYER VUOTO", "EMPTY LAYER") + " )");
        return out;
    }
    const auto cut = layerCut(layer);
    if (!cut)
        return R::failure(cut.error());
    const std::vector<double>& depths = cut->depths;
    const auto outline = closedOutline(cut->path, kPocketChordTolerance);
    if (!outline)
        return R::failure({EmitFaultKind::pocketNotClosed, layer.name, 0.0});

    // The other pockets drawn inside this one are its islands; a pocket
    // inside an island is a pocket again, so only the next level counts:
    // those inside this one and inside as many others as this one is.
    std::vector<cnc::Polyline> others;
    for (const MillingCamLayer& other : m_project.layers) {
        const bool same = &other == &layer || (!layer.id.empty() && other.id == layer.id);
        if (same || other.operation != MillingOperation::pocket || !other.isVisible || other.isLocked)
            continue;
        if (auto ring = closedOutline(layerShape(other).path, kPocketChordTolerance))
            others.push_back(std::move(*ring));
    }
    const auto nesting = [&](const cnc::Polyline& ring) {
        return std::count_if(others.begin(), others.end(),
                             [&](const cnc::Polyline& o) { return &o != &ring && ringInside(ring, o); });
    };
    std::ptrdiff_t level = 0;
    for (const cnc::Polyline& o : others)
        if (ringInside(*outline, o))
            ++level;
    if (level % 2 == 1) {
        out.append(std::string("( ") + say("ISOLA", "ISLAND") + " )");
        return out;
    }
    cnc::Region region{*outline};
    for (const cnc::Polyline& o : others)
        if (ringInside(o, *outline) && nesting(o) == level)
            region.push_back(o);

    const double radius = s.toolDiameter / 2.0;
    const double first = radius - kWallAllowance;
    const cnc::PocketRings rings
        = cnc::pocketRings(region, first, radius, kPocketChordTolerance, kMaxPocketRings);
    if (rings.unusable)
        return R::failure({EmitFaultKind::badGeometry, layer.name, 0.0});
    if (rings.tooMany)
        return R::failure({EmitFaultKind::tooManyRings, layer.name, static_cast<double>(kMaxPocketRings)});
    if (rings.rings.empty())
        return R::failure({EmitFaultKind::toolCannotEnterPocket, layer.name, s.toolDiameter});
    // Innermost first, the ring along the wall (the finishing pass) last.
    std::vector<PocketLoop> loops;
    const double lastLevel = first + static_cast<double>(rings.rings.size() - 1) * radius;
    // Past the last ring a spine up to a whole step wide may be left, at the
    // cutter's edge; a ring half a step further in takes it.
    if (auto spine = cnc::offsetRegion(region, -(lastLevel + radius / 2.0), kPocketChordTolerance))
        for (cnc::Polyline& r : *spine)
            loops.push_back({std::move(r), lastLevel + radius / 2.0});
    for (std::size_t k = rings.rings.size(); k-- > 0;)
        for (const cnc::Polyline& r : rings.rings[k])
            loops.push_back({r, first + static_cast<double>(k) * radius});

    const std::string feedXY = " F" + fixed(s.feedXY, 0);
    for (std::size_t j = 0; j < depths.size(); ++j) {
        const std::string z = f3(-depths[j]);
        line(out, std::string("( ") + say("TASCA PASSATA", "POCKET PASS") + " " + std::to_string(j + 1)
                      + " - Z" + z + " )");
        std::optional<PlanePoint> at;
        double atLevel = 0.0;
        std::string last;
        for (const PocketLoop& loop : loops) {
            if (loop.ring.size() < 2)
                continue;
            const auto [entry, edge] = nearestOnRing(loop.ring, at.value_or(loop.ring.front()));
            // A straight link stays at least the outer ring's distance from
            // every wall when it is no longer than the step between the two.
            const bool link
                = at && loop.level < atLevel && cnc::distance(*at, entry) <= atLevel - loop.level + 1e-6;
            if (!link) {
                if (at)
                    line(out, "G00 Z" + f3(s.approachZ));
                line(out, "G00 " + xy(entry));
                if (!at)
                    line(out, "G00 Z" + f3(s.approachZ));
                line(out, "G01 Z" + z + " F" + fixed(s.feedZ, 0));
                last = xy(entry);
            }
            const auto cut = [&](PlanePoint p) {
                std::string to = xy(p);
                if (to == last)
                    return;
                line(out, "G01 " + to + feedXY);
                last = std::move(to);
            };
            cut(entry);
            const std::size_t n = loop.ring.size();
            for (std::size_t k = 1; k <= n; ++k)
                cut(loop.ring[(edge + k) % n]);
            cut(entry);
            at = entry;
            atLevel = loop.level;
        }
        line(out, "G00 Z" + f3(s.safeZ));
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

EmitResult<std::string>
MillingGcodeEmitter::drillingBlock(const std::vector<const MillingCamLayer*>& drills) const
{
    using R = EmitResult<std::string>;
    const MillingGcodeSettings& s = m_settings;
    std::string out;
    std::optional<double> modalZ;
    for (const MillingCamLayer* layer : drills) {
        if (!layer->isVisible || layer->isLocked || layer->mc.empty())
            continue;
        if (!std::isfinite(layer->depthZ) || !(layer->depthZ < 0.0))
            return R::failure({EmitFaultKind::badDepth, layer->name, layer->depthZ});
        const std::string at = xy(layer->mc.front());
        const std::string name = " ( " + commentText(layer->name) + " )";
        if (!modalZ) {
            // The first hole's position is on the cycle block: without it the
            // cycle would drill wherever the tool stands.
            line(out, "G98 G81 " + at + " Z" + f3(layer->depthZ) + " R" + f3(s.approachZ) + " F"
                          + fixed(s.feedZ, 0) + name);
        } else if (*modalZ != layer->depthZ) {
            line(out, at + " Z" + f3(layer->depthZ) + name);
        } else {
            line(out, at + name);
        }
        modalZ = layer->depthZ;
    }
    if (!modalZ)
        return out;
    line(out, "G80");
    out.append("G00 Z" + f3(s.safeZ));
    return out;
}

EmitResult<std::string> MillingGcodeEmitter::generate() const
{
    using R = EmitResult<std::string>;
    if (auto fault = checkSettings())
        return R::failure(*fault);
    for (const MillingCamLayer& layer : m_project.layers) {
        const bool finite = std::all_of(layer.mc.begin(), layer.mc.end(), finitePoint)
                            && (!layer.arcRadius || std::isfinite(*layer.arcRadius));
        if (!finite && layer.operation != MillingOperation::engrave)
            return R::failure({EmitFaultKind::badGeometry, layer.name, 0.0});
    }
    const auto ofOperation = [&](MillingOperation op) {
        std::vector<const MillingCamLayer*> out;
        for (const MillingCamLayer& layer : m_project.layers)
            if (layer.operation == op)
                out.push_back(&layer);
        return out;
    };
    std::string out = infoBlock();
    out.append("\n");
    out.append(header());
    out.append("\n\n");
    const auto section
        = [&](const char* it, const char* en, MillingOperation op, auto block) -> std::optional<EmitFault> {
        const auto layers = ofOperation(op);
        if (layers.empty())
            return std::nullopt;
        line(out, std::string("( === ") + say(it, en) + " === )");
        for (const MillingCamLayer* layer : layers) {
            if (!layer->isVisible || layer->isLocked)
                continue;
            auto text = block(*layer);
            if (!text)
                return text.error();
            line(out, *text);
            out.append("\n");
        }
        out.append("\n");
        return std::nullopt;
    };
    if (auto f = section("CONTORNATURA", "CONTOURING", MillingOperation::contour,
                         [&](const MillingCamLayer& l) { return contourBlock(l); }))
        return R::failure(*f);
    if (auto f = section("TASCHE", "POCKETS", MillingOperation::pocket,
                         [&](const MillingCamLayer& l) { return pocketBlock(l); }))
        return R::failure(*f);
    if (const auto drills = ofOperation(MillingOperation::drill); !drills.empty()) {
        line(out, std::string("( === ") + say("FORATURA", "DRILLING") + " === )");
        auto text = drillingBlock(drills);
        if (!text)
            return R::failure(text.error());
        if (!text->empty())
            line(out, *text);
        out.append("\n\n");
    }
    out.append(footer());
    out.append("\n");
    return out;
}

}  // namespace dorvilex::milling_cam
