#include "app/milling/interpreter/ArcSampling.h"
#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {
namespace {

// A move longer than 10000 pieces takes longer pieces: with targets held
// near the travels that is beyond 2.5 m of feed.
constexpr int kMaxLinePieces = 10000;

// The plane's axes as indices of (x, y, z): u and v in right-handed order with w.
struct PlaneAxes {
    int u;
    int v;
    int w;
};

PlaneAxes planeAxes(int plane)
{
    if (plane == 18)
        return {2, 0, 1};
    if (plane == 19)
        return {1, 2, 0};
    return {0, 1, 2};
}

double& at(cnc::Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double at(const cnc::Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

Vec2 rotated(Vec2 p, double degrees, Vec2 about)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Vec2 d = p - about;
    return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

bool hasCentreWords(const dialects::MillingGCodeCommand& block, int plane)
{
    if (plane == 18)
        return block.i || block.k;
    if (plane == 19)
        return block.j || block.k;
    return block.i || block.j;
}

}  // namespace

cnc::Point3 MillingVexmorInterpreter::workSums(const MillingModalState& modal) const
{
    const cnc::Point3 offset = m_machine->activeWorkOffset();
    return {offset.x + modal.localOffsetX, offset.y + modal.localOffsetY,
            offset.z + modal.localOffsetZ + modal.lengthOffset};
}

Vec2 MillingVexmorInterpreter::toMachineXY(std::optional<double> x, std::optional<double> y, Vec2 start,
                                           const MillingModalState& modal) const
{
    const cnc::Point3 sums = workSums(modal);
    if (modal.rotationAngle == 0.0)
        return {x ? *x + sums.x : start.x, y ? *y + sums.y : start.y};
    const Vec2 centre{modal.rotationCenterX, modal.rotationCenterY};
    const Vec2 back = rotated(start - Vec2{sums.x, sums.y}, -modal.rotationAngle, centre);
    const Vec2 program{x.value_or(back.x), y.value_or(back.y)};
    return rotated(program, modal.rotationAngle, centre) + Vec2{sums.x, sums.y};
}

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
    const auto beyond = [](double value, double min, double max) {
        const double span = max - min;
        return !(std::isfinite(value) && value >= min - span && value <= max + span);
    };
    return beyond(x, m_config.xMin(), m_config.xMax()) || beyond(y, m_config.yMin(), m_config.yMax())
           || beyond(z, 0.0, m_config.travelZ);
}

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
            const double x = piece.x, y = piece.y, z = piece.z;
            pieces.resize(first);
            return targetReachable(x, y, z, modal);
        }
    }
    return true;
}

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
    if (!(length >= 0.001))
        return;
    const double step = type == MillingToolPathType::feed ? 0.25 : 4.0;
    // A hair of tolerance: 10.1 - 9.1 is a little over 1 mm, and is four pieces.
    double count = std::ceil(length / step - 1e-9);
    if (!std::isfinite(count) || count < 1.0)
        count = 1.0;
    const int n = static_cast<int>(std::min(count, static_cast<double>(kMaxLinePieces)));
    cnc::Point3 previous = from;
    for (int k = 1; k <= n; ++k) {
        const cnc::Point3 point = k == n ? to : from + (to - from) * (static_cast<double>(k) / n);
        const bool cutting = checkStock && m_machine->isToolInsideStock(point.x, point.y, point.z);
        modal.pendingMotions.push_back(
            {cutting, previous.x, previous.y, previous.z, type, point.x, point.y, point.z});
        previous = point;
    }
}

void MillingVexmorInterpreter::appendArcPieces(MillingModalState& modal, int plane, cnc::Point3 from,
                                               cnc::Point3 to, cnc::Point3 centre, bool clockwise)
{
    const PlaneAxes axes = planeAxes(plane);
    const PlaneArc arc{at(centre, axes.u), at(centre, axes.v), at(from, axes.u),
                       at(from, axes.v),   at(from, axes.w),   at(to, axes.u),
                       at(to, axes.v),     at(to, axes.w),     clockwise};
    cnc::Point3 previous = from;
    const std::size_t first = modal.pendingMotions.size();
    sampleArc(arc, [&](double u, double v, double w) {
        cnc::Point3 point;
        at(point, axes.u) = u;
        at(point, axes.v) = v;
        at(point, axes.w) = w;
        const bool cutting = m_machine->isToolInsideStock(point.x, point.y, point.z);
        modal.pendingMotions.push_back({cutting, previous.x, previous.y, previous.z,
                                        MillingToolPathType::feed, point.x, point.y, point.z});
        previous = point;
    });
    // The last piece ends on the programmed end, where the axes stand.
    if (modal.pendingMotions.size() > first) {
        MillingMotionSegment& last = modal.pendingMotions.back();
        last.x = to.x;
        last.y = to.y;
        last.z = to.z;
        last.cutting = m_machine->isToolInsideStock(to.x, to.y, to.z);
    }
}

void MillingVexmorInterpreter::cycleRapidTo(MillingModalState& modal, double x, double y, double z)
{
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

bool MillingVexmorInterpreter::straightMove(MillingToolPathType type, const Block& block,
                                            MillingModalState& modal, bool machineCoordinates)
{
    const Words words = axisWords(block);
    if (!words.hasAxis())
        return true;
    const MillingAxisPosition p0 = m_machine->axes();
    MillingAxisPosition target = p0;
    std::optional<Vec2> programmed;
    std::optional<CompensatedMove> corner;
    bool endsStartup = false;
    if (!modal.absolute) {
        target.x = p0.x + words.x.value_or(0.0);
        target.y = p0.y + words.y.value_or(0.0);
        target.z = p0.z + words.z.value_or(0.0);
        target.a = p0.a + words.fourth.value_or(0.0);
        target.b = p0.b + words.fifth.value_or(0.0);
        if (words.hasXY())
            programmed = Vec2{target.x, target.y};
    } else {
        target.a = words.fourth.value_or(p0.a);
        target.b = words.fifth.value_or(p0.b);
        if (machineCoordinates) {
            target.x = words.x.value_or(p0.x);
            target.y = words.y.value_or(p0.y);
            target.z = words.z.value_or(p0.z);
            if (words.hasXY())
                programmed = Vec2{target.x, target.y};
        } else {
            const bool compensated = modal.radiusCompSide != 0 && modal.radiusOffset > 0.0;
            const Vec2 start = compensated
                                   ? Vec2{modal.programmedX.value_or(p0.x), modal.programmedY.value_or(p0.y)}
                                   : Vec2{p0.x, p0.y};
            const Vec2 point = toMachineXY(words.x, words.y, start, modal);
            target.z = words.z ? *words.z + workSums(modal).z : p0.z;
            if (compensated && words.hasXY()) {
                const std::optional<CompSegment> next
                    = nextSegment(type == MillingToolPathType::rapid ? 0 : 1, point, modal);
                corner = compensatedTarget(CompSegment::line(start, point), modal.radiusCompSide < 0, next,
                                           modal.radiusCompStartup, modal.radiusOffset, {p0.x, p0.y});
                endsStartup = true;
                target.x = corner->target.x;
                target.y = corner->target.y;
            } else if (!compensated) {
                target.x = point.x;
                target.y = point.y;
            }
            if (words.hasXY())
                programmed = point;
        }
    }
    if (!targetReachable(target.x, target.y, target.z, modal))
        return false;
    if (endsStartup)
        modal.radiusCompStartup = false;
    if (programmed) {
        modal.programmedX = programmed->x;
        modal.programmedY = programmed->y;
    }
    if (target.a != p0.a || target.b != p0.b) {
        MillingLog log(m_log);
        log << "↻ " << m_config.axis4Letter << "=";
        log.real(target.a) << " " << m_config.axis5Letter << "=";
        log.real(target.b) << " (4°=" << (m_config.hasAAxis ? "true" : "false")
                           << " 5°=" << (m_config.hasBAxis ? "true" : "false") << ")";
        modal.pendingRotaryMove
            = MillingRotaryMove{p0.a, target.a, p0.b, target.b, type == MillingToolPathType::rapid};
    }
    m_machine->setAxes(target);
    if (type == MillingToolPathType::feed)
        m_machine->accumulateWorkingTime();
    checkOvertravel(modal);

    const cnc::Point3 from{p0.x, p0.y, p0.z};
    const cnc::Point3 to{target.x, target.y, target.z};
    if (corner && corner->cornerStart) {
        const cnc::Point3 cornerStart{corner->cornerStart->x, corner->cornerStart->y, target.z};
        appendLinePieces(modal, type, from, cornerStart);
        if (corner->cornerArc)
            appendArcPieces(modal, 17, cornerStart, to, {programmed->x, programmed->y, target.z},
                            corner->cornerClockwise);
        else
            appendLinePieces(modal, type, cornerStart, to);
    } else {
        appendLinePieces(modal, type, from, to);
    }
    return true;
}

std::optional<Vec2> MillingVexmorInterpreter::centreOffsetsFromRadius(const Block& block, Vec2 start,
                                                                      Vec2 end, bool clockwise,
                                                                      int /*plane*/) const
{
    const double r = block.r.value_or(0.0);
    const Vec2 chord = end - start;
    const double length = chord.length();
    if (!(length > 1e-9) || r == 0.0 || !std::isfinite(r))
        return std::nullopt;
    const double squared = r * r - (length / 2) * (length / 2);
    const double h = squared > 0.0 ? std::sqrt(squared) : 0.0;
    double s = clockwise ? 1.0 : -1.0;
    if (r < 0.0)
        s = -s;
    return Vec2{chord.x / 2 + s * h * chord.y / length, chord.y / 2 - s * h * chord.x / length};
}

bool MillingVexmorInterpreter::arcMove(const Block& block, MillingModalState& modal, bool clockwise)
{
    const Words words = axisWords(block);
    const MillingAxisPosition p0 = m_machine->axes();
    const int plane = modal.plane == 18 || modal.plane == 19 ? modal.plane : 17;
    const bool compensated
        = modal.radiusCompSide != 0 && modal.radiusOffset > 0.0 && modal.absolute && plane == 17;
    const Vec2 start = compensated ? Vec2{modal.programmedX.value_or(p0.x), modal.programmedY.value_or(p0.y)}
                                   : Vec2{p0.x, p0.y};
    cnc::Point3 end;
    if (!modal.absolute) {
        end = {p0.x + words.x.value_or(0.0), p0.y + words.y.value_or(0.0), p0.z + words.z.value_or(0.0)};
    } else {
        const Vec2 e = toMachineXY(words.x, words.y, start, modal);
        end = {e.x, e.y, words.z ? *words.z + workSums(modal).z : p0.z};
    }
    cnc::Point3 offsets{block.i.value_or(0.0), block.j.value_or(0.0), block.k.value_or(0.0)};
    if (modal.rotationAngle != 0.0 && plane == 17) {
        const Vec2 turned = rotated({offsets.x, offsets.y}, modal.rotationAngle, {});
        offsets.x = turned.x;
        offsets.y = turned.y;
    }
    const PlaneAxes axes = planeAxes(plane);
    const cnc::Point3 from{start.x, start.y, p0.z};
    const Vec2 startUV{at(from, axes.u), at(from, axes.v)};
    const Vec2 endUV{at(end, axes.u), at(end, axes.v)};
    if (!hasCentreWords(block, plane) && block.r) {
        // The radius form in the arc's own plane, G18 and G19 too.
        const double halfChord = (endUV - startUV).length() / 2;
        // A radius shorter than half the chord, or a whole circle by radius,
        // has no centre to find.
        if (std::abs(*block.r) < halfChord - std::max(0.01, 0.001 * halfChord) || !(halfChord > 1e-9)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_arcRadius",
                  {{"r1", core::formatUpTo3Decimals(std::abs(*block.r))},
                   {"r2", core::formatUpTo3Decimals(halfChord)}});
            m_machine->setCycleActive(false);
            return true;
        }
        if (const auto uv = centreOffsetsFromRadius(block, startUV, endUV, clockwise, plane)) {
            at(offsets, axes.u) = uv->x;
            at(offsets, axes.v) = uv->y;
        }
    }
    if (at(offsets, axes.u) == 0.0 && at(offsets, axes.v) == 0.0 && !block.i && !block.j && !block.k
        && !block.r) {
        raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_arcNoIJR");
        m_machine->setCycleActive(false);
        return true;
    }
    if (!targetReachable(end.x, end.y, end.z, modal))
        return false;

    const cnc::Point3 tool{p0.x, p0.y, p0.z};
    const std::size_t firstPiece = modal.pendingMotions.size();
    const Vec2 centreXY{start.x + offsets.x, start.y + offsets.y};
    const bool left = modal.radiusCompSide < 0;
    if (compensated) {
        const Vec2 endXY{end.x, end.y};
        const CompSegment programmedArc = CompSegment::arcAbout(start, endXY, centreXY, clockwise);
        modal.programmedX = endXY.x;
        modal.programmedY = endXY.y;
        if (!programmedArc.offsetRadius(left, modal.radiusOffset)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_compArcTooSmall");
            appendArcPieces(modal, 17, tool, end, tool + offsets, clockwise);
            if (!piecesReachable(modal, firstPiece))
                return false;
            setLinearAxes(end.x, end.y, end.z);
        } else {
            const std::optional<CompSegment> next = nextSegment(clockwise ? 2 : 3, endXY, modal);
            const CompensatedMove move = compensatedTarget(programmedArc, left, next, modal.radiusCompStartup,
                                                           modal.radiusOffset, {p0.x, p0.y});
            modal.radiusCompStartup = false;
            const Vec2 arcEnd = move.cornerStart.value_or(move.target);
            const cnc::Point3 arcEndPoint{arcEnd.x, arcEnd.y, end.z};
            const cnc::Point3 targetPoint{move.target.x, move.target.y, end.z};
            appendArcPieces(modal, 17, tool, arcEndPoint, {centreXY.x, centreXY.y, 0.0}, clockwise);
            if (move.cornerStart) {
                if (move.cornerArc)
                    appendArcPieces(modal, 17, arcEndPoint, targetPoint, {endXY.x, endXY.y, 0.0},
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
        const double r1 = (startUV - Vec2{at(centre, axes.u), at(centre, axes.v)}).length();
        const double r2 = (endUV - Vec2{at(centre, axes.u), at(centre, axes.v)}).length();
        if (std::abs(r1 - r2) > std::max(0.01, 0.001 * r1)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_arcRadius",
                  {{"r1", core::formatUpTo3Decimals(r1)}, {"r2", core::formatUpTo3Decimals(r2)}});
            m_machine->setCycleActive(false);
            return true;
        }
        appendArcPieces(modal, plane, tool, end, centre, clockwise);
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
