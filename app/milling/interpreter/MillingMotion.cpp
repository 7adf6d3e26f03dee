/*
 * Turns straight, arc and cycle moves into short pieces in pendingMotions, while the machine's
 * axes jump at once to the end of the move. Block words first become a machine-coordinate target
 * through offsets, G68 rotation and radius compensation, and that target is checked for reach. A
 * line then sets the axes and queues its pieces; an arc queues first, because its whole path must
 * be checked before the axes change. Overtravel is judged from the axes, so only after they are
 * set. The uncompensated end point stays in the modal state, as the next compensated move starts
 * from it and not from the axes.
 */
#include "app/milling/interpreter/ArcPieces.h"
#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include "app/cnc/geometry/ArcPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {
namespace {

// A move longer than 10000 pieces takes longer pieces: with targets held
// near the travels that is beyond 2.5 m of feed.
constexpr int kMaxLinePieces = 10000;

// The plane's axes as indices of (x, y, z), as the shared arc routine names
// them: u and v in the plane, w along its normal.
struct PlaneAxes {
    int u;
    int v;
    int w;
};

// In G18 u is X and v is Z, a pair that turns the opposite way about Y from a right-handed one.
// The turning sense must therefore come from cnc::sweepsPositive, never straight from the
// clockwise flag. A plane number other than 18 or 19 counts as G17.
PlaneAxes planeAxes(int plane)
{
    if (plane == 18)
        return {0, 2, 1};
    if (plane == 19)
        return {1, 2, 0};
    return {0, 1, 2};
}

cnc::ArcPlane arcPlaneOf(int plane)
{
    return plane == 18 ? cnc::ArcPlane::zx : plane == 19 ? cnc::ArcPlane::yz : cnc::ArcPlane::xy;
}

double& at(cnc::Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double at(const cnc::Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Positive degrees turn counter-clockwise: (10, 0) turned by 90 about (0, 0) gives (0, 10).
cnc::PlanePoint rotated(cnc::PlanePoint p, double degrees, cnc::PlanePoint about)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const cnc::PlanePoint d = p - about;
    return {about.u + d.u * c - d.v * s, about.v + d.u * s + d.v * c};
}

// Only the two words of the plane count: under G18 a block with J and R has no centre words, so
// arcMove takes its R.
bool hasCentreWords(const dialects::MillingGCodeCommand& block, int plane)
{
    if (plane == 18)
        return block.i || block.k;
    if (plane == 19)
        return block.j || block.k;
    return block.i || block.j;
}

}  // namespace

// Added to a work coordinate, these sums give the machine coordinate. The length offset enters Z
// alone and already carries its sign: with a work offset of Z100 and a length offset of 50, Z5
// becomes 155.
cnc::Point3 MillingVexmorInterpreter::workSums(const MillingModalState& modal) const
{
    const cnc::Point3 offset = m_machine->activeWorkOffset();
    return {offset.x + modal.localOffsetX, offset.y + modal.localOffsetY,
            offset.z + modal.localOffsetZ + modal.lengthOffset};
}

// An axis without a word keeps its machine coordinate from `start`, which under compensation is
// the programmed point rather than the tool's position.
cnc::PlanePoint MillingVexmorInterpreter::toMachineXY(std::optional<double> x, std::optional<double> y,
                                                      cnc::PlanePoint start,
                                                      const MillingModalState& modal) const
{
    const cnc::Point3 sums = workSums(modal);
    if (modal.rotationAngle == 0.0)
        return {x ? *x + sums.x : start.u, y ? *y + sums.y : start.v};
    const cnc::PlanePoint centre{modal.rotationCenterX, modal.rotationCenterY};
    // Under rotation a missing word must be filled in program coordinates, so the start is turned
    // back first. With 90 degrees about 0 and no offsets, a start of (0, 10) reads back as (10,
    // 0); Y5 alone makes that (10, 5), which turns into (-5, 10). Both machine axes can move
    // although one was programmed.
    const cnc::PlanePoint back
        = rotated(start - cnc::PlanePoint{sums.x, sums.y}, -modal.rotationAngle, centre);
    const cnc::PlanePoint program{x.value_or(back.u), y.value_or(back.v)};
    return rotated(program, modal.rotationAngle, centre) + cnc::PlanePoint{sums.x, sums.y};
}

// True means the tool is missing and the alarm is raised, the reverse of the reach checks below,
// where true means go on. Tool 0 and a number absent from the table both count as missing; a dry
// run needs no tool.
bool MillingVexmorInterpreter::requireToolInSpindle(MillingModalState& modal)
{
    if (modal.dryRun)
        return false;
    const int number = m_machine->activeToolNumber();
    if (number != 0 && m_machine->tool(number))
        return false;
    raise(modal, "SW0026", MillingAlarmSeverity::error, "fresa.al_noToolInSpindle");
    m_machine->setCycleActive(false);
    return true;
}

// A target a whole travel beyond its range is a program fault, not an
// overtravel to show: `G1 X1000000000` would otherwise queue billions of pieces.
bool MillingVexmorInterpreter::farOutside(double x, double y, double z) const
{
    // With a range of 0 to 500 the span is 500, so -500 to 1000 is accepted. Infinite and NaN
    // values count as beyond.
    const auto beyond = [](double value, double min, double max) {
        const double span = max - min;
        return !(std::isfinite(value) && value >= min - span && value <= max + span);
    };
    return beyond(x, m_config.xMin(), m_config.xMax()) || beyond(y, m_config.yMin(), m_config.yMax())
           || beyond(z, 0.0, m_config.travelZ);
}

// Uses the same limits as farOutside, and the two must stay alike: piecesReachable finds a bad
// piece with one and relies on the other to raise its alarm and return false. Just the first
// failing axis is reported. A target slightly past the travel passes here and is left to
// checkOvertravel.
bool MillingVexmorInterpreter::targetReachable(double x, double y, double z, MillingModalState& modal)
{
    const struct {
        char axis;
        double value;
        double min;
        double max;
    } checks[] = {{'X', x, m_config.xMin(), m_config.xMax()},
                  {'Y', y, m_config.yMin(), m_config.yMax()},
                  {'Z', z, 0.0, m_config.travelZ}};
    for (const auto& c : checks) {
        const double span = c.max - c.min;
        if (std::isfinite(c.value) && c.value >= c.min - span && c.value <= c.max + span)
            continue;
        const std::string axis(1, c.axis);
        raise(modal, ("OT-" + axis).c_str(), MillingAlarmSeverity::error, "fresa.bi_targetFarOutside",
              {{"axis", axis}, {"value", std::isfinite(c.value) ? core::formatUpTo3Decimals(c.value) : "∞"}});
        m_machine->setCycleActive(false);
        return false;
    }
    return true;
}

// An arc of a huge radius between two near points would sweep far outside:
// its pieces are dropped and the block refused before anything moves.
bool MillingVexmorInterpreter::piecesReachable(MillingModalState& modal, std::size_t first)
{
    std::vector<MillingMotionSegment>& pieces = modal.pendingMotions;
    for (std::size_t index = first; index < pieces.size(); ++index) {
        const MillingMotionSegment& piece = pieces[index];
        if (farOutside(piece.x, piece.y, piece.z)) {
            // Copied before the resize, which destroys the element `piece` refers to. Pieces
            // before `first` belong to earlier moves and stay queued.
            const double x = piece.x, y = piece.y, z = piece.z;
            pieces.resize(first);
            return targetReachable(x, y, z, modal);
        }
    }
    return true;
}

// Reads the axes, so it has to run after they are set. It raises one alarm for each axis outside
// its range but does not undo the move; the tolerance keeps rounding at the exact limit from
// raising one.
void MillingVexmorInterpreter::checkOvertravel(MillingModalState& modal)
{
    const MillingAxisPosition p = m_machine->axes();
    constexpr double kTolerance = 1e-6;
    const struct {
        const char* code;
        const char* axis;
        bool outside;
    } checks[] = {
        {"OT-X", "X", p.x < m_config.xMin() - kTolerance || p.x > m_config.xMax() + kTolerance},
        {"OT-Y", "Y", p.y < m_config.yMin() - kTolerance || p.y > m_config.yMax() + kTolerance},
        {"OT-Z", "Z", p.z < -kTolerance || p.z > m_config.travelZ + kTolerance},
    };
    for (const auto& c : checks)
        if (c.outside)
            raise(modal, c.code, MillingAlarmSeverity::error, "fresa.al_overtravel", {{"axis", c.axis}});
}

void MillingVexmorInterpreter::setLinearAxes(double x, double y, double z)
{
    // The whole position is read back first so that the 4th and 5th axes keep their values.
    MillingAxisPosition p = m_machine->axes();
    p.x = x;
    p.y = y;
    p.z = z;
    m_machine->setAxes(p);
}

void MillingVexmorInterpreter::appendLinePieces(MillingModalState& modal, MillingToolPathType type,
                                                cnc::Point3 from, cnc::Point3 to, bool checkStock)
{
    const double length = from.distanceTo(to);
    // Written as a negation so that a NaN length returns here too. A move under 0.001 mm queues
    // nothing, though the caller still sets the axes.
    if (!(length >= 0.001))
        return;
    // Pieces are at most 0.25 mm in feed and 4 mm in rapid, until the piece limit applies: 10 mm
    // gives 40 feed pieces, or 3 rapid ones.
    const double step = type == MillingToolPathType::feed ? 0.25 : 4.0;
    // A hair of tolerance: 10.1 - 9.1 is a little over 1 mm, and is four pieces.
    double count = std::ceil(length / step - 1e-9);
    if (!std::isfinite(count) || count < 1.0)
        count = 1.0;
    // Limited while still a double, because converting a value too large for int is undefined.
    const int n = static_cast<int>(std::min(count, static_cast<double>(kMaxLinePieces)));
    // Asked once for the move rather than at every piece, when the machine can say.
    const std::optional<MillingStockTest> stock = checkStock ? m_machine->stockTest() : std::nullopt;
    cnc::Point3 previous = from;
    for (int k = 1; k <= n; ++k) {
        // The last piece takes `to` itself, so no rounding is left between the end of the path and
        // the axes.
        const cnc::Point3 point = k == n ? to : from + (to - from) * (static_cast<double>(k) / n);
        const bool cutting = checkStock
                             && (stock ? stock->inside(point.x, point.y, point.z)
                                       : m_machine->isToolInsideStock(point.x, point.y, point.z));
        modal.pendingMotions.push_back(
            {cutting, previous.x, previous.y, previous.z, type, point.x, point.y, point.z});
        previous = point;
    }
}

// The radius is taken from `from` alone, so a caller can hand in the tool's offset position with
// the programmed centre and get the concentric offset arc. The centre's coordinate along the
// plane's normal is not read.
void MillingVexmorInterpreter::appendArcPieces(MillingModalState& modal, int plane, cnc::Point3 from,
                                               cnc::Point3 to, cnc::Point3 centre, bool clockwise)
{
    const PlaneAxes axes = planeAxes(plane);
    cnc::PlaneArc arc;
    arc.centre = {at(centre, axes.u), at(centre, axes.v)};
    const double du = at(from, axes.u) - arc.centre.u;
    const double dv = at(from, axes.v) - arc.centre.v;
    arc.radius = std::hypot(du, dv);
    arc.startAngle = std::atan2(dv, du);
    // The programmed way round; the same start and end point is a whole circle.
    const bool positive = cnc::sweepsPositive(arcPlaneOf(plane), clockwise);
    // The difference of two angles can have the wrong sign for the programmed direction, and one
    // full turn corrects it. From 90 to 0 degrees it is -90: kept for a negative sweep, made 270
    // for a positive one. Equal angles give 0, which becomes a full turn either way.
    double sweep = std::atan2(at(to, axes.v) - arc.centre.v, at(to, axes.u) - arc.centre.u) - arc.startAngle;
    if (positive && sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    if (!positive && sweep >= 0.0)
        sweep -= 2.0 * std::numbers::pi;
    arc.sweep = sweep;
    appendPlaneArc(modal, plane, arc, from, to);
}

void MillingVexmorInterpreter::appendPlaneArc(MillingModalState& modal, int plane, cnc::PlaneArc arc,
                                              cnc::Point3 from, cnc::Point3 to)
{
    const PlaneAxes axes = planeAxes(plane);
    // The piece count is set here, whatever the passed arc held, and must be in place before
    // arcPointAt is asked for points.
    arc.segments = arcPieceCount(std::abs(arc.sweep), arc.radius);
    const std::optional<MillingStockTest> stock = m_machine->stockTest();
    cnc::Point3 previous = from;
    for (int k = 1; k <= arc.segments; ++k) {
        cnc::Point3 point = to;
        // The last piece ends on the programmed end, where the axes stand.
        if (k < arc.segments) {
            const cnc::PlanePoint uv = cnc::arcPointAt(arc, k);
            at(point, axes.u) = uv.u;
            at(point, axes.v) = uv.v;
            // The normal axis moves evenly with the piece number, which makes a helix: from Z0 to
            // Z-2 in 8 pieces, the fourth ends at Z-1.
            at(point, axes.w) = at(from, axes.w) + (at(to, axes.w) - at(from, axes.w)) * k / arc.segments;
        }
        const bool cutting = stock ? stock->inside(point.x, point.y, point.z)
                                   : m_machine->isToolInsideStock(point.x, point.y, point.z);
        modal.pendingMotions.push_back({cutting, previous.x, previous.y, previous.z,
                                        MillingToolPathType::feed, point.x, point.y, point.z});
        previous = point;
    }
}

void MillingVexmorInterpreter::cycleRapidTo(MillingModalState& modal, double x, double y, double z)
{
    // The start has to be read before setLinearAxes overwrites it. The stock is not asked on this
    // path, so these pieces are never marked as cutting.
    const MillingAxisPosition p = m_machine->axes();
    setLinearAxes(x, y, z);
    appendLinePieces(modal, MillingToolPathType::rapid, {p.x, p.y, p.z}, {x, y, z}, false);
}

void MillingVexmorInterpreter::cycleFeedTo(MillingModalState& modal, double x, double y, double z)
{
    m_machine->accumulateWorkingTime();
    const MillingAxisPosition p = m_machine->axes();
    setLinearAxes(x, y, z);
    appendLinePieces(modal, MillingToolPathType::feed, {p.x, p.y, p.z}, {x, y, z});
}

// Works out the full target first, then checks it, and only then changes the axes and queues
// pieces. False means the target was refused; a block without axis words is a success that does
// nothing.
bool MillingVexmorInterpreter::straightMove(MillingToolPathType type, const Block& block,
                                            MillingModalState& modal, bool machineCoordinates)
{
    const Words words = axisWords(block);
    if (!words.hasAxis())
        return true;
    const MillingAxisPosition p0 = m_machine->axes();
    MillingAxisPosition target = p0;
    std::optional<cnc::PlanePoint> programmed;
    std::optional<CompensatedMove> corner;
    bool endsStartup = false;
    if (!modal.absolute) {
        // Incremental distances add to the machine position directly: an offset shifts both ends
        // alike and drops out. This branch is chosen first, so machineCoordinates matters in
        // absolute mode alone.
        target.x = p0.x + words.x.value_or(0.0);
        target.y = p0.y + words.y.value_or(0.0);
        target.z = p0.z + words.z.value_or(0.0);
        target.a = p0.a + words.fourth.value_or(0.0);
        target.b = p0.b + words.fifth.value_or(0.0);
        if (words.hasXY())
            programmed = cnc::PlanePoint{target.x, target.y};
    } else {
        target.a = words.fourth.value_or(p0.a);
        target.b = words.fifth.value_or(p0.b);
        if (machineCoordinates) {
            // Machine coordinates bypass the offsets, the rotation and the radius compensation.
            target.x = words.x.value_or(p0.x);
            target.y = words.y.value_or(p0.y);
            target.z = words.z.value_or(p0.z);
            if (words.hasXY())
                programmed = cnc::PlanePoint{target.x, target.y};
        } else {
            const bool compensated = modal.radiusCompSide != 0 && modal.radiusOffset > 0.0;
            // Under compensation the axes stand beside the contour by the cutter radius, so the
            // contour element has to start at the last programmed point. The axes serve when no
            // point is held yet.
            const cnc::PlanePoint start = compensated ? cnc::PlanePoint{modal.programmedX.value_or(p0.x),
                                                                        modal.programmedY.value_or(p0.y)}
                                                      : cnc::PlanePoint{p0.x, p0.y};
            const cnc::PlanePoint point = toMachineXY(words.x, words.y, start, modal);
            target.z = words.z ? *words.z + workSums(modal).z : p0.z;
            // Under compensation a block without X or Y, such as a plunge in Z, reaches neither
            // branch and keeps the tool's X and Y. Taking `point` there would pull the tool onto
            // the contour itself.
            if (compensated && words.hasXY()) {
                // The following contour element is needed now, because it decides where this move
                // must end for the corner between them.
                const std::optional<cnc::ContourElement> next
                    = nextSegment(type == MillingToolPathType::rapid ? 0 : 1, point, modal);
                corner = compensatedTarget(cnc::ContourElement::line(start, point), modal.radiusCompSide < 0,
                                           next, modal.radiusCompStartup, modal.radiusOffset, {p0.x, p0.y});
                // Only noted here: the startup flag is cleared after the reach check, so a refused
                // approach move is still the approach move.
                endsStartup = true;
                target.x = corner->target.u;
                target.y = corner->target.v;
            } else if (!compensated) {
                target.x = point.u;
                target.y = point.v;
            }
            if (words.hasXY())
                programmed = point;
        }
    }
    // Must stay ahead of the writes below, so that a refused target leaves the axes and the
    // programmed point as they were.
    if (!targetReachable(target.x, target.y, target.z, modal))
        return false;
    if (endsStartup)
        modal.radiusCompStartup = false;
    // Kept for uncompensated moves too, so that the first move after G41 or G42 has a contour
    // start.
    if (programmed) {
        modal.programmedX = programmed->u;
        modal.programmedY = programmed->v;
    }
    if (target.a != p0.a || target.b != p0.b) {
        MillingLog log(m_log);
        log << "↻ " << m_config.axis4Letter << "=";
        log.real(target.a) << " " << m_config.axis5Letter << "=";
        log.real(target.b) << " (4°=" << (m_config.hasAAxis ? "true" : "false")
                           << " 5°=" << (m_config.hasBAxis ? "true" : "false") << ")";
        // The pieces carry X, Y and Z alone, so the rotary part goes to the runner separately, as
        // one start and end for the whole block.
        modal.pendingRotaryMove
            = MillingRotaryMove{p0.a, target.a, p0.b, target.b, type == MillingToolPathType::rapid};
    }
    m_machine->setAxes(target);
    if (type == MillingToolPathType::feed)
        m_machine->accumulateWorkingTime();
    checkOvertravel(modal);

    const cnc::Point3 from{p0.x, p0.y, p0.z};
    const cnc::Point3 to{target.x, target.y, target.z};
    // With a corner, the tool first runs to the end of the offset line and then round the corner
    // to the target. The first leg starts at the old Z and ends at the target's, so the corner is
    // level. Its arc is centred on the programmed corner point, which is set whenever `corner` is.
    if (corner && corner->cornerStart) {
        const cnc::Point3 cornerStart{corner->cornerStart->u, corner->cornerStart->v, target.z};
        appendLinePieces(modal, type, from, cornerStart);
        if (corner->cornerArc)
            appendArcPieces(modal, 17, cornerStart, to, {programmed->u, programmed->v, target.z},
                            corner->cornerClockwise);
        else
            appendLinePieces(modal, type, cornerStart, to);
    } else {
        appendLinePieces(modal, type, from, to);
    }
    return true;
}

std::optional<cnc::PlanePoint>
MillingVexmorInterpreter::centreOffsetsFromRadius(const Block& block, cnc::PlanePoint start,
                                                  cnc::PlanePoint end, bool clockwise, int plane) const
{
    if (!block.r)
        return std::nullopt;
    const cnc::ArcSolution solved = cnc::solveArcByRadius({start.u, start.v}, {end.u, end.v}, *block.r,
                                                          cnc::sweepsPositive(arcPlaneOf(plane), clockwise));
    if (!solved.ok())
        return std::nullopt;
    return cnc::PlanePoint{solved.arc.centre.u - start.u, solved.arc.centre.v - start.v};
}

// Returns false only when the end or a piece of the path is out of reach. An arc refused for its
// geometry raises an alarm, switches the cycle off and returns true, with nothing queued or moved.
bool MillingVexmorInterpreter::arcMove(const Block& block, MillingModalState& modal, bool clockwise)
{
    const Words words = axisWords(block);
    const MillingAxisPosition p0 = m_machine->axes();
    const int plane = modal.plane == 18 || modal.plane == 19 ? modal.plane : 17;
    // Arcs are compensated only in absolute mode and in the XY plane; otherwise they run on the
    // programmed path.
    const bool compensated
        = modal.radiusCompSide != 0 && modal.radiusOffset > 0.0 && modal.absolute && plane == 17;
    const cnc::PlanePoint start
        = compensated ? cnc::PlanePoint{modal.programmedX.value_or(p0.x), modal.programmedY.value_or(p0.y)}
                      : cnc::PlanePoint{p0.x, p0.y};
    cnc::Point3 end;
    if (!modal.absolute) {
        end = {p0.x + words.x.value_or(0.0), p0.y + words.y.value_or(0.0), p0.z + words.z.value_or(0.0)};
    } else {
        const cnc::PlanePoint e = toMachineXY(words.x, words.y, start, modal);
        end = {e.u, e.v, words.z ? *words.z + workSums(modal).z : p0.z};
    }
    cnc::Point3 offsets{block.i.value_or(0.0), block.j.value_or(0.0), block.k.value_or(0.0)};
    if (modal.rotationAngle != 0.0 && plane == 17) {
        const cnc::PlanePoint turned = rotated({offsets.x, offsets.y}, modal.rotationAngle, {});
        offsets.x = turned.u;
        offsets.y = turned.v;
    }
    const PlaneAxes axes = planeAxes(plane);
    const cnc::Point3 from{start.u, start.v, p0.z};
    const cnc::PlanePoint startUV{at(from, axes.u), at(from, axes.v)};
    const cnc::PlanePoint endUV{at(end, axes.u), at(end, axes.v)};
    const bool positive = cnc::sweepsPositive(arcPlaneOf(plane), clockwise);
    const auto refuse = [&](double r1, double r2) {
        raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_arcRadius",
              {{"r1", core::formatUpTo3Decimals(r1)}, {"r2", core::formatUpTo3Decimals(r2)}});
        m_machine->setCycleActive(false);
        return true;
    };
    // Centre words win over R when both are given. For a chord of 10 mm, R4 is refused and the
    // alarm quotes 4 and 5, the radius and half the chord.
    if (!hasCentreWords(block, plane) && block.r) {
        // The radius form in the arc's own plane, G18 and G19 too: a radius
        // shorter than half the chord, or a whole circle by radius, has no centre.
        const cnc::ArcSolution solved
            = cnc::solveArcByRadius({startUV.u, startUV.v}, {endUV.u, endUV.v}, *block.r, positive);
        if (!solved.ok())
            return refuse(std::abs(*block.r), solved.chord / 2);
        at(offsets, axes.u) = solved.arc.centre.u - startUV.u;
        at(offsets, axes.v) = solved.arc.centre.v - startUV.v;
    }
    // Tests the words as well as the values, so a written I0 J0 is not reported as missing.
    if (at(offsets, axes.u) == 0.0 && at(offsets, axes.v) == 0.0 && !block.i && !block.j && !block.k
        && !block.r) {
        raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_arcNoIJR");
        m_machine->setCycleActive(false);
        return true;
    }
    // Checks the end point alone; the bulge of the arc is checked by piecesReachable once its
    // pieces exist.
    if (!targetReachable(end.x, end.y, end.z, modal))
        return false;

    const cnc::Point3 tool{p0.x, p0.y, p0.z};
    // Marks where this arc's pieces begin, so that refusing it drops no pieces queued earlier.
    const std::size_t firstPiece = modal.pendingMotions.size();
    const cnc::PlanePoint centreXY{start.u + offsets.x, start.v + offsets.y};
    const bool left = modal.radiusCompSide < 0;
    if (compensated) {
        const cnc::PlanePoint endXY{end.x, end.y};
        const auto programmedArc = cnc::ContourElement::arc(start, endXY, centreXY, !clockwise);
        modal.programmedX = endXY.u;
        modal.programmedY = endXY.v;
        // Without a usable offset radius the alarm is raised, but the arc still runs,
        // uncompensated, and ends on the programmed point.
        if (!offsetRadius(programmedArc, left, modal.radiusOffset)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_compArcTooSmall");
            appendArcPieces(modal, 17, tool, end, tool + offsets, clockwise);
            if (!piecesReachable(modal, firstPiece))
                return false;
            setLinearAxes(end.x, end.y, end.z);
        } else {
            const std::optional<cnc::ContourElement> next = nextSegment(clockwise ? 2 : 3, endXY, modal);
            const CompensatedMove move = compensatedTarget(programmedArc, left, next, modal.radiusCompStartup,
                                                           modal.radiusOffset, {p0.x, p0.y});
            modal.radiusCompStartup = false;
            // When a corner follows, the offset arc stops at the corner's start and a second arc
            // or line goes on to the target; otherwise it ends on the target.
            const cnc::PlanePoint arcEnd = move.cornerStart.value_or(move.target);
            const cnc::Point3 arcEndPoint{arcEnd.u, arcEnd.v, end.z};
            const cnc::Point3 targetPoint{move.target.u, move.target.v, end.z};
            // The tool already stands off the contour, so its distance from the programmed centre
            // is the offset radius. All of the Z travel happens in this arc, and the corner after
            // it stays at end.z.
            appendArcPieces(modal, 17, tool, arcEndPoint, {centreXY.u, centreXY.v, 0.0}, clockwise);
            if (move.cornerStart) {
                if (move.cornerArc)
                    appendArcPieces(modal, 17, arcEndPoint, targetPoint, {endXY.u, endXY.v, 0.0},
                                    move.cornerClockwise);
                else
                    appendLinePieces(modal, MillingToolPathType::feed, arcEndPoint, targetPoint);
            }
            if (!piecesReachable(modal, firstPiece))
                return false;
            setLinearAxes(targetPoint.x, targetPoint.y, targetPoint.z);
        }
    } else {
        const cnc::Point3 centre = tool + offsets;
        // Start and end are each measured against the given centre; if the solver rejects the arc,
        // the alarm quotes both radii.
        const cnc::ArcSolution solved = cnc::solveArcByCentre(
            {startUV.u, startUV.v}, {endUV.u, endUV.v}, {at(centre, axes.u), at(centre, axes.v)}, positive);
        if (!solved.ok())
            return refuse(solved.startRadius, solved.endRadius);
        appendPlaneArc(modal, plane, solved.arc, tool, end);
        // Comes before setLinearAxes, so the axes stay at the start when the arc's pieces are
        // dropped.
        if (!piecesReachable(modal, firstPiece))
            return false;
        setLinearAxes(end.x, end.y, end.z);
        modal.programmedX = end.x;
        modal.programmedY = end.y;
    }
    m_machine->accumulateWorkingTime();
    checkOvertravel(modal);
    return true;
}

}  // namespace dorvilex::milling
