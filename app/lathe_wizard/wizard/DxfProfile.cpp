/*
 * Turns DXF text into the segments, bounding box and shared drawing of a lathe profile. One parsed
 * drawing feeds two independent passes over its records: the box stays in drawing coordinates,
 * while the segments are in diameter and Z. Arcs are the involved case: they are rebuilt from
 * three points, cut at the spindle axis and put back into the record's own direction. A cancel
 * noticed between the passes throws away what was gathered so far.
 */
#include "app/lathe_wizard/wizard/DxfProfile.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/cad/dxf/DxfReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_wizard {

namespace {

constexpr double kPi = std::numbers::pi;

// Folds both points onto one side of the axis and doubles the distance: a drawing point (30, -12)
// becomes Z 30, X 24.
cad::ContourSegment lineSegment(cnc::PlanePoint a, cnc::PlanePoint b)
{
    cad::ContourSegment s;
    s.startX = 2.0 * std::abs(a.v);
    s.startZ = a.u;
    s.endX = 2.0 * std::abs(b.v);
    s.endZ = b.u;
    return s;
}

cnc::PlanePoint onCircle(const cad::DxfArc& arc, double deg)
{
    const double a = deg * kPi / 180.0;
    return {arc.centre.u + arc.radius * std::cos(a), arc.centre.v + arc.radius * std::sin(a)};
}

// One piece of an arc that stays on one side of the axis, counter-clockwise
// in the drawing from `fromDeg` to `toDeg`.
cad::ContourSegment arcPiece(const cad::DxfArc& arc, double fromDeg, double toDeg, bool below)
{
    const cnc::PlanePoint a = onCircle(arc, fromDeg);
    const cnc::PlanePoint b = onCircle(arc, toDeg);
    cad::ContourSegment s = lineSegment(a, b);
    s.type = cad::ContourSegmentType::arc;
    s.centerX = 2.0 * std::abs(arc.centre.v);
    s.centerZ = arc.centre.u;
    s.radius = arc.radius;
    // Counter-clockwise in the drawing stays so above the axis (Z to the
    // right, X up) and turns clockwise in the mirror below it.
    s.clockwise = below;
    return s;
}

// The angles (counter-clockwise from `start`, within the sweep) where the
// circle meets the axis y = 0.
std::vector<double> axisCrossings(const cad::DxfArc& arc, double start, double sweep)
{
    std::vector<double> out;
    // A point at angle a has height centre.v + radius * sin(a), so the axis is met where sin(a) =
    // -centre.v / radius. With centre.v 5 and radius 10 that is -0.5, giving -30° and 210°;
    // measured from a start of 0° they become 330 and 210, hence the sort.
    const double c = -arc.centre.v / arc.radius;
    // Here the circle misses the axis or just touches it, so there is nothing to cut.
    if (std::abs(c) >= 1.0)
        return out;
    const double a1 = std::asin(c) * 180.0 / kPi;
    for (double a : {a1, 180.0 - a1}) {
        double d = std::fmod(a - start, 360.0);
        if (d < 0)
            d += 360.0;
        // A crossing at either end is dropped, since a cut there would make a piece of no length.
        if (d > 1e-9 && d < sweep - 1e-9)
            out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void appendArc(const cad::DxfRecord& r, std::vector<cad::ContourSegment>& out)
{
    const std::optional<cad::DxfArc> arc = cad::arcThroughThreePoints(r.pts[0], r.pts[1], r.pts[2]);
    if (!arc)
        return;
    // The record runs from its start through its middle point to its end:
    // the turn of those three says which way it sweeps.
    const double cross = (r.pts[1].u - r.pts[0].u) * (r.pts[2].v - r.pts[1].v)
                         - (r.pts[1].v - r.pts[0].v) * (r.pts[2].u - r.pts[1].u);
    const bool ccw = cross > 0;
    // The reader gives the angles counter-clockwise whichever way the
    // record runs.
    const double start = arc->startDeg;
    // fmod keeps the sign of its first operand, so an arc passing 0° needs a turn added: from 350
    // to 10 gives -340, then 20. Equal angles count as a full circle.
    double sweep = std::fmod(arc->endDeg - start, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    std::vector<double> cuts = axisCrossings(*arc, start, sweep);
    // With 0 and the sweep around the cuts, neighbouring pairs are the pieces, and there is at
    // least one, as front() and back() below require.
    cuts.insert(cuts.begin(), 0.0);
    cuts.push_back(sweep);
    std::vector<cad::ContourSegment> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // The side is tested in the middle of the piece, because its ends may lie on the axis,
        // where rounding could give either sign.
        const double mid = start + (cuts[i] + cuts[i + 1]) / 2.0;
        const bool below = onCircle(*arc, mid).v < 0;
        pieces.push_back(arcPiece(*arc, start + cuts[i], start + cuts[i + 1], below));
    }
    if (!ccw) {
        // Walked the other way: the same pieces, each reversed, in reverse order.
        std::reverse(pieces.begin(), pieces.end());
        for (cad::ContourSegment& s : pieces) {
            std::swap(s.startX, s.endX);
            std::swap(s.startZ, s.endZ);
            s.clockwise = !*s.clockwise;
        }
    }
    // The ends come from the file's own points, not from the angles.
    pieces.front().startX = 2.0 * std::abs(r.pts[0].v);
    pieces.front().startZ = r.pts[0].u;
    pieces.back().endX = 2.0 * std::abs(r.pts[2].v);
    pieces.back().endZ = r.pts[2].u;
    out.insert(out.end(), pieces.begin(), pieces.end());
}

}  // namespace

// Records other than lines and arcs with enough points are passed over without a message, so a
// drawing of circles alone gives an empty list.
std::vector<cad::ContourSegment> dxfRecordsToSegments(const cad::DxfDrawing& drawing)
{
    std::vector<cad::ContourSegment> out;
    for (const cad::DxfRecord& r : drawing.records) {
        if (r.type == cad::DxfRecordType::Line && r.pointCount >= 2)
            out.push_back(lineSegment(r.pts[0], r.pts[1]));
        else if (r.type == cad::DxfRecordType::Arc && r.pointCount >= 3)
            appendArc(r, out);
    }
    return out;
}

std::optional<DxfBounds> dxfBounds(const cad::DxfDrawing& drawing)
{
    std::optional<DxfBounds> b;
    // The first point opens the box at zero size; starting from zeros would pull the origin into
    // it.
    const auto add = [&b](double x, double y) {
        if (!b) {
            b = DxfBounds{x, y, x, y};
            return;
        }
        b->minX = std::min(b->minX, x);
        b->minY = std::min(b->minY, y);
        b->maxX = std::max(b->maxX, x);
        b->maxY = std::max(b->maxY, y);
    };
    for (const cad::DxfRecord& r : drawing.records) {
        if (r.type == cad::DxfRecordType::Line && r.pointCount >= 2) {
            add(r.pts[0].u, r.pts[0].v);
            add(r.pts[1].u, r.pts[1].v);
        } else if (r.type == cad::DxfRecordType::Arc && r.pointCount >= 3) {
            if (const std::optional<cad::DxfArc> arc
                = cad::arcThroughThreePoints(r.pts[0], r.pts[1], r.pts[2])) {
                add(arc->centre.u - arc->radius, arc->centre.v - arc->radius);
                add(arc->centre.u + arc->radius, arc->centre.v + arc->radius);
            }
        } else if (r.type == cad::DxfRecordType::Circle && r.pointCount >= 2) {
            // The second point lies on the rim, so (0, 0) and (3, 4) give a radius of 5.
            const double radius = std::hypot(r.pts[1].u - r.pts[0].u, r.pts[1].v - r.pts[0].v);
            add(r.pts[0].u - radius, r.pts[0].v - radius);
            add(r.pts[0].u + radius, r.pts[0].v + radius);
        }
    }
    return b;
}

DxfImportResult parseDxfProfile(std::string_view text, const std::function<bool()>& cancelled,
                                const std::function<void(double)>& progress)
{
    DxfImportResult out;
    // True once the caller cancels, with the result reset so that no count or bounds from an
    // earlier pass remain. An empty function counts as not cancelled.
    const auto stop = [&cancelled, &out] {
        if (!cancelled || !cancelled())
            return false;
        out = DxfImportResult{};
        out.message = "cancelled";
        return true;
    };
    cad::DxfReadResult read = cad::parseDxf(text, {}, cad::DxfReadControl{progress, cancelled});
    if (!read.drawing && read.error == cad::kDxfReadCancelled) {
        out.message = "cancelled";
        return out;
    }
    if (!read.drawing) {
        out.message = read.error.empty() ? std::string("not a DXF file") : read.error;
        return out;
    }
    if (stop())
        return out;
    out.entityCount = read.drawing->records.size();
    out.bounds = dxfBounds(*read.drawing);
    if (stop())
        return out;
    out.segments = dxfRecordsToSegments(*read.drawing);
    if (stop())
        return out;
    out.success = true;
    // This stays last because the bounds and segments are computed from the drawing that is moved
    // away here.
    out.drawing = std::make_shared<const cad::DxfDrawing>(std::move(*read.drawing));
    return out;
}

bool hasDxfExtension(std::string_view path)
{
    // On a shorter path the subtraction below would wrap and substr would throw.
    if (path.size() < 4)
        return false;
    std::string tail(path.substr(path.size() - 4));
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".dxf";
}

}  // namespace dorvilex::lathe_wizard
