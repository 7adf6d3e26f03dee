/*
 * Checks finished pieces of tool motion against the vise and the stock, then removes material and
 * records marks, holes and the drawn path. cutPiece takes one piece and returns the removed volume
 * or an alarm. cutLevelRun and passAirRun try a whole run at once; when they return false nothing
 * has been cut, marked or drawn, so the caller can send the same pieces through cutPiece. The
 * distance since the last cut mark carries over from piece to piece, so pieces must arrive in path
 * order. The vise boxes are cached and shared by all three ways.
 */
#include "app/milling/stock/MillingStockCutter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace dorvilex::milling {

namespace {

bool isDrillingTool(MillingToolType t)
{
    return t == MillingToolType::drillBit || t == MillingToolType::tap || t == MillingToolType::reamer
           || t == MillingToolType::boring;
}

// Rounds the absolute value first and adds the sign afterwards, so a value that rounds to zero
// gets no minus: -0.04 gives "0.0", -12.34 gives "-12.3".
std::string oneDecimal(double v)
{
    const double r = std::round(std::abs(v) * 10.0) / 10.0;
    const long long whole = static_cast<long long>(r);
    const int tenth = static_cast<int>(std::lround((r - static_cast<double>(whole)) * 10.0));
    return (v < 0 && r > 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(tenth);
}

// The far edges are outside: with an origin of 0 and a width of 100, x = 100 is already off the
// map.
bool insideMap(const HeightMap& map, double x, double y)
{
    return x >= map.ox() && x < map.ox() + map.width() && y >= map.oy() && y < map.oy() + map.depth();
}

}  // namespace

// The path keeps the piece's own machine coordinates, not the workpiece coordinates used for
// cutting.
void MillingStockCutter::trace(const StockPiece& piece)
{
    m_machine.addToolTrace({piece.start, piece.end, piece.rapid});
}

// The order is fixed: tool, tilt, vise, material, cut, marks. A refused piece returns before
// anything is cut or drawn, and without a tool the piece has no effect at all. A tilted tool
// branches off before the vise check.
StockCutResult MillingStockCutter::cutPiece(const StockPiece& piece)
{
    MillingState& m = m_machine;
    const MillingTool* tool = m.toolManager().activeTool();
    if (!tool)
        return {};
    const Point3 e = m.toWorkpieceCoordinates(piece.end.x, piece.end.y, piece.end.z);
    Point3 s = m.toWorkpieceCoordinates(piece.start.x, piece.start.y, piece.start.z);
    if (m.isTilted())
        return cutTilted(piece, s, e, *tool);
    if (std::optional<MillingAlarm> alarm = viseCollision(e, *tool))
        return {0.0, std::move(alarm)};
    // Rapid pieces flagged as cutting are checked too; that is how a rapid move through material
    // gets its alarm, although it would not cut.
    if (piece.cutting)
        if (std::optional<MillingAlarm> alarm = materialCollision(m.workpiece().heightMap(), piece, e, *tool))
            return {0.0, std::move(alarm)};
    if (tool->type == MillingToolType::tSlotCutter)
        return cutTSlot(piece, s, e, *tool);

    const double radius = tool->diameter / 2.0;
    StockCutResult result;
    if (piece.cutting && !piece.rapid) {
        MillingWorkpiece& wp = m.workpiece();
        HeightMap& map = wp.heightMap();
        // The start height is the machine's z less the active offset, even with a rotary axis
        // turned. cutLevelRun sets its start in the same way, and the two must agree for a run to
        // cut like its pieces.
        s.z = piece.start.z - m.workOffsets().active().vector.z;
        // The parabolic mill is cut by an envelope; the other tools pass null and are described by
        // type, corner radius and tip angle. The optional must outlive the call that takes its
        // address.
        std::optional<cnc::ToolEnvelope> envelope;
        if (tool->type == MillingToolType::parabolicMill)
            envelope = toolEnvelopeFor(*tool);
        map.cutSegment(envelope ? &*envelope : nullptr, tool->type, tool->cornerRadius, radius,
                       tool->tipAngle, s.x, e.x, s.y, e.y, s.z, e.z);
        // The map reports the volume of its latest cut, so it is read before anything else can
        // cut.
        result.removedVolume = map.lastRemovedVolume();
        // Near an existing lateral cut the piece is recorded as a lateral cut as well as in the
        // height map. Both of its heights are the end height. Without a flute length, 2.5
        // diameters stand in: 25 for a 10 mm tool.
        if (!wp.lateralCuts().empty() && wp.hasLateralCutNear(e.x, e.y, tool->diameter)) {
            LateralCut cut;
            cut.x0 = s.x, cut.y0 = s.y, cut.x1 = e.x, cut.y1 = e.y, cut.z = e.z, cut.r = radius,
            cut.t = tool->fluteLength > 0 ? tool->fluteLength : 2.5 * tool->diameter;
            cut.z1 = e.z;
            wp.addLateralCut(cut);
        }
    }
    markAndTrace(piece, s, e, *tool);
    return result;
}

// Sideways travel adds up over successive pieces until a mark is due. An 8 mm tool marks every 2
// mm, so with pieces of 0.5 mm the fourth one leaves the mark. Below a diameter of 0.2 the floor
// of 0.05 takes over.
void MillingStockCutter::markAndTrace(const StockPiece& piece, const Point3& s, const Point3& e,
                                      const MillingTool& tool)
{
    MillingWorkpiece& wp = m_machine.workpiece();
    const double radius = tool.diameter / 2.0;
    // Leaving the material, ending above z = 0 or moving in rapid starts the distance again, so
    // marks on either side of a gap don't share it.
    if (!piece.cutting || e.z > 0 || piece.rapid) {
        m_cutMarkDistance = 0.0;
    } else if (std::abs(e.x - s.x) >= 0.001 || std::abs(e.y - s.y) >= 0.001) {
        m_cutMarkDistance += std::hypot(e.x - s.x, e.y - s.y);
        if (m_cutMarkDistance >= std::max(tool.diameter / 4.0, 0.05)) {
            // Restarts even if the tool turns out to be off the plate below and no mark is added.
            m_cutMarkDistance = 0.0;
            const double nx = std::clamp(e.x, wp.originX, wp.originX + wp.width);
            const double ny = std::clamp(e.y, wp.originY, wp.originY + wp.depth);
            // Over the plate the distance is 0: no hypot.
            if ((nx == e.x && ny == e.y) || std::hypot(e.x - nx, e.y - ny) <= radius)
                wp.addCutMark();
        }
    } else if (isDrillingTool(tool.type)) {
        // Reached by a piece with less than 0.001 of travel in both x and y that ends at or below
        // z = 0, that is, a plunge in place.
        wp.addHole(e.x, e.y, e.z);
    }
    trace(piece);
}

// Cuts a run of level pieces as one sweep from the first start to the last end, so the pieces must
// lie on one straight line. removedVolume is written on success alone. An alarm met here is
// dropped, because cutPiece finds it again at the right piece.
bool MillingStockCutter::cutLevelRun(const StockPiece* pieces, std::size_t count, double& removedVolume)
{
    MillingState& m = m_machine;
    const MillingTool* tool = m.toolManager().activeTool();
    if (count < 2 || !tool || m.isTilted())
        return false;
    // A tip angle of 0 or less counts as 90, which passes; a cone of 180 or more goes piece by
    // piece. The parabolic mill does too, since the sweep below is given no envelope.
    const bool cone = tool->type == MillingToolType::chamferMill || tool->type == MillingToolType::drillBit;
    if (tool->type == MillingToolType::tSlotCutter || tool->type == MillingToolType::parabolicMill
        || (cone && !((tool->tipAngle > 0.0 ? tool->tipAngle : 90.0) < 180.0)))
        return false;
    MillingWorkpiece& wp = m.workpiece();
    // Near a lateral cut, cutPiece adds another one for each piece, which a single sweep would
    // leave out.
    if (!wp.lateralCuts().empty())
        return false;
    HeightMap& map = wp.heightMap();
    const double radius = tool->diameter / 2.0;
    // Without a rotary axis turned, work coordinates are the machine's less the offset.
    const Point3 o = m.workOffsets().active().vector;
    const bool turned = m.fourthAxisAngle() != 0.0 || m.fifthAxisAngle() != 0.0;
    auto work = [&](const Point3& p) {
        return turned ? m.toWorkpieceCoordinates(p.x, p.y, p.z) : Point3{p.x - o.x, p.y - o.y, p.z - o.z};
    };
    Point3 s = work(pieces[0].start);
    s.z = pieces[0].start.z - o.z;
    // Every check a piece would meet, against the grid as the pieces before
    // it in the run leave it: any doubt, any alarm, and the run goes piece by
    // piece, which raises the alarm where it belongs.
    HeightMap::LevelSweep before{s.x, s.y, s.x, s.y, s.z};
    const std::vector<Box3>& vise = viseBoxes();
    m_runEnds.clear();
    for (std::size_t k = 0; k < count; ++k) {
        const StockPiece& piece = pieces[k];
        // The joints are compared exactly: marks and trace below take the previous piece's end as
        // the next one's start, so a gap would be lost.
        if (!piece.cutting || piece.rapid
            || (k > 0
                && (piece.start.x != pieces[k - 1].end.x || piece.start.y != pieces[k - 1].end.y
                    || piece.start.z != pieces[k - 1].end.z)))
            return false;
        const Point3 e = work(piece.end);
        m_runEnds.push_back(e);
        // Each end must have exactly the start's height, as the sweep has one level for the whole
        // run.
        if (e.z != s.z || hitsVise(vise, e, *tool))
            return false;
        bool unsure = false;
        // The first piece reads the map as it stands. Later ones read it as cut so far: with ends
        // at 10, 20 and 30 from a start at 0, the third is checked against a sweep from 0 to 20.
        if (materialCollision(map, piece, e, *tool, k == 0 ? nullptr : &before, &unsure) || unsure)
            return false;
        before.x1 = e.x;
        before.y1 = e.y;
    }
    map.cutSegment(nullptr, tool->type, tool->cornerRadius, radius, tool->tipAngle, s.x, before.x1, s.y,
                   before.y1, s.z, s.z);
    removedVolume = map.lastRemovedVolume();
    // Each piece starts where the one before it ended, at the run's level.
    for (std::size_t k = 0; k < count; ++k)
        markAndTrace(pieces[k], k == 0 ? s : m_runEnds[k - 1], m_runEnds[k], *tool);
    return true;
}

// Does for a whole run what cutPiece does for pieces out of the material: vise check, mark
// distance reset, trace. All ends are checked before the first trace, so a run handed back is not
// drawn twice.
bool MillingStockCutter::passAirRun(const StockPiece* pieces, std::size_t count)
{
    MillingState& m = m_machine;
    const MillingTool* tool = m.toolManager().activeTool();
    // Without a tool a piece is neither checked nor drawn.
    if (!tool)
        return true;
    // A tilted tool and a T-slot cutter keep their own ways with the path.
    if (count < 2 || m.isTilted() || tool->type == MillingToolType::tSlotCutter)
        return false;
    const Point3 o = m.workOffsets().active().vector;
    const bool turned = m.fourthAxisAngle() != 0.0 || m.fifthAxisAngle() != 0.0;
    const std::vector<Box3>& vise = viseBoxes();
    // The vise is the only check a piece out of the material meets: any
    // piece it refuses sends the run piece by piece, which raises the alarm there.
    for (std::size_t k = 0; k < count; ++k) {
        const StockPiece& piece = pieces[k];
        if (piece.cutting)
            return false;
        // With both rotary angles at zero the offset alone is subtracted, which spares the full
        // conversion for each piece.
        const Point3 e = turned ? m.toWorkpieceCoordinates(piece.end.x, piece.end.y, piece.end.z)
                                : Point3{piece.end.x - o.x, piece.end.y - o.y, piece.end.z - o.z};
        if (hitsVise(vise, e, *tool))
            return false;
    }
    // Out of the material the marks start again and the path is drawn.
    m_cutMarkDistance = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        trace(pieces[k]);
    return true;
}

StockCutResult MillingStockCutter::cutTilted(const StockPiece& piece, const Point3& s, const Point3& e,
                                             const MillingTool& tool)
{
    // A tilted tool cuts lateral cuts along its axis; the vise and the height map's checks are upright.
    StockCutResult result;
    if (piece.cutting && !piece.rapid) {
        const double radius = tool.diameter / 2.0;
        const Point3 u = m_machine.toolAxisDirection();
        LateralCut cut;
        // The start and end heights are both kept, so the cut can slope, and the tool axis is
        // stored with it.
        cut.x0 = s.x, cut.y0 = s.y, cut.x1 = e.x, cut.y1 = e.y, cut.z = s.z, cut.r = radius,
        cut.t = tool.fluteLength > 0 ? tool.fluteLength : 2.5 * tool.diameter;
        cut.ux = u.x, cut.uy = u.y, cut.uz = u.z, cut.z1 = e.z;
        cut.ball = tool.type == MillingToolType::ballEndMill || tool.type == MillingToolType::parabolicMill;
        m_machine.workpiece().addLateralCut(cut);
        const double d
            = std::sqrt((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y) + (e.z - s.z) * (e.z - s.z));
        // An estimate from path length times radius squared, not a measurement of the stock: 10 mm
        // of travel with a radius of 5 gives 250.
        result.removedVolume = d * radius * radius;
    }
    trace(piece);
    return result;
}

// The key is empty at first and so differs from any real one, which makes the first call build the
// boxes. Whatever is passed to collisionBoxes must also be in the key, or a change to it would
// leave old boxes in use. A rebuild changes the vector behind the returned reference.
const std::vector<Box3>& MillingStockCutter::viseBoxes()
{
    const MillingState& m = m_machine;
    const MillingWorkpiece& wpc = m.workpiece();
    const ViseKey key{m.vise(), wpc.width, wpc.depth, wpc.height, wpc.originX, wpc.originY, wpc.originZ};
    if (m_viseKey != key) {
        m_viseBoxes = m.vise().collisionBoxes(wpc.width, wpc.depth, wpc.height, wpc.originX, wpc.originY,
                                              wpc.originZ);
        m_viseKey = key;
    }
    return m_viseBoxes;
}

std::optional<MillingAlarm> MillingStockCutter::viseCollision(const Point3& e, const MillingTool& tool)
{
    if (hitsVise(viseBoxes(), e, tool))
        return alarm("SV0414", "fresa.al_viseCollision");
    return std::nullopt;
}

// Treats the tool as an upright cylinder from its tip to its full length, at the piece's end
// point. Touching is no hit: a tip exactly at a box's top passes, and so does a rim at exactly one
// radius from its side.
bool MillingStockCutter::hitsVise(const std::vector<Box3>& boxes, const Point3& e, const MillingTool& tool)
{
    const double radius = tool.diameter / 2.0;
    for (const Box3& box : boxes) {
        if (e.z >= box.z1 || e.z + tool.length <= box.z0)
            continue;
        // Clamping gives the nearest point of the box. With the tool's centre over the box, that
        // is the centre itself, at distance 0.
        const double nx = std::clamp(e.x, box.x0, box.x1);
        const double ny = std::clamp(e.y, box.y0, box.y1);
        // Far from the box by the square, which is cheap; hypot decides near the rim.
        const double d2 = (e.x - nx) * (e.x - nx) + (e.y - ny) * (e.y - ny);
        if (d2 > radius * radius * (1.0 + 1e-6))
            continue;
        if (std::hypot(e.x - nx, e.y - ny) < radius)
            return true;
    }
    return false;
}

// Returns the first alarm in a fixed order: rapid, standing spindle, flute depth, spindle nose.
// `pending` and `unsure` go together, as `unsure` is written without a test for null whenever a
// sweep is given. Once it is set, the returned value must not be relied on.
std::optional<MillingAlarm> MillingStockCutter::materialCollision(const HeightMap& map,
                                                                  const StockPiece& piece, const Point3& e,
                                                                  const MillingTool& tool,
                                                                  const HeightMap::LevelSweep* pending,
                                                                  bool* unsure)
{
    MillingState& m = m_machine;
    const double radius = tool.diameter / 2.0;
    // The grid as it stands, or as it will once a pending sweep is cut; a
    // reading that cannot be told exactly makes the answer unsure.
    auto heightAt = [&](double x, double y) {
        if (!pending)
            return map.heightAt(x, y);
        const std::optional<double> h
            = map.heightAfter(*pending, tool.type, tool.cornerRadius, radius, tool.tipAngle, x, y);
        if (!h)
            *unsure = true;
        return h ? *h : map.heightAt(x, y);
    };
    std::optional<double> top;
    if (pending) {
        // Off the map there is no height under the tool's centre to read, so the piece is left to
        // cutPiece, which samples around the tool.
        if (!insideMap(map, e.x, e.y)) {
            *unsure = true;
            return std::nullopt;
        }
        top = heightAt(e.x, e.y);
    } else {
        std::optional<cnc::ToolEnvelope> envelope;
        if (tool.type == MillingToolType::parabolicMill)
            envelope = toolEnvelopeFor(tool);
        top = map.sampleAround(envelope ? &*envelope : nullptr, tool.type, tool.cornerRadius, radius,
                               tool.tipAngle, e.x, e.y);
    }
    // Up to 0.02 of overlap is no contact: a surface at 0 and a tip at -0.01 pass. The checks
    // below are then skipped as well.
    if (!top || *top - e.z <= 0.02)
        return std::nullopt;
    if (piece.rapid)
        return alarm("SW0020", "fresa.al_rapidInMaterial");
    if (!m.spindle().running())
        return alarm("SW0022", "fresa.al_deadToolContact");
    const bool tSlot = tool.type == MillingToolType::tSlotCutter;
    if (!tSlot && tool.fluteLength > 0) {
        // The deepest material just outside the cutter, against the flutes' length.
        const double rr = radius + 1.5 * map.step();
        double depth = 0.0;
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4.0;
            const double x = e.x + rr * std::cos(a);
            const double y = e.y + rr * std::sin(a);
            if (insideMap(map, x, y))
                depth = std::max(depth, heightAt(x, y) - e.z);
        }
        // Half a millimetre of slack: with flutes of 20, a depth of 20.4 passes and 20.6 raises
        // the alarm, with the texts "20.6" and "20.0".
        if (depth > tool.fluteLength + 0.5)
            return alarm("SW0023", "fresa.al_depthBeyondFlute",
                         {{"v1", oneDecimal(depth)}, {"v2", oneDecimal(tool.fluteLength)}});
    }
    // The nose sits one tool length above the tip. With a length of 30 and the stock's top at 0, a
    // tip at -31 puts it at -1, below the limit of -0.5. A length of 0 skips the check.
    if (!tSlot && tool.length > 0 && e.z + tool.length < map.topZ() - 0.5)
        return alarm("SV0413", "fresa.al_spindleNoseCollision");
    return std::nullopt;
}

// Looks at eight points around the end position for the neck and for the disc's rim. The neck
// alarm returns from inside the loop, before anything is recorded.
StockCutResult MillingStockCutter::cutTSlot(const StockPiece& piece, const Point3& s, const Point3& e,
                                            const MillingTool& tool)
{
    if (!piece.cutting || piece.rapid) {
        trace(piece);
        return {};
    }
    MillingWorkpiece& wp = m_machine.workpiece();
    HeightMap& map = wp.heightMap();
    const double radius = tool.diameter / 2.0;
    // Without data of its own, a 20 mm cutter gets a disc 5 high and a neck with a radius of 5.
    const double h = tool.fluteLength > 0 ? tool.fluteLength : tool.diameter * 0.25;
    const double neck = tool.shankDiameter > 0 ? tool.shankDiameter / 2.0 : tool.diameter * 0.25;
    bool contact = false;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4.0;
        const double nx = e.x + neck * std::cos(a), ny = e.y + neck * std::sin(a);
        // The neck starts at the disc's top, so material there may stand up to 0.05 above that
        // height before the piece is refused.
        if (insideMap(map, nx, ny) && map.heightAt(nx, ny) > e.z + h + 0.05)
            return {0.0, alarm("SW0024", "fresa.al_tSlotNeck")};
        const double dx = e.x + radius * std::cos(a), dy = e.y + radius * std::sin(a);
        if (insideMap(map, dx, dy) && map.heightAt(dx, dy) > e.z + 0.02)
            contact = true;
    }
    // Out of the material the cutter leaves nothing, not even its path.
    if (!contact)
        return {};
    // A height map has one height for each point and can't hold a slot with material above it, so
    // the cut is kept as a lateral cut and the map stays unchanged.
    LateralCut cut;
    cut.x0 = s.x, cut.y0 = s.y, cut.x1 = e.x, cut.y1 = e.y, cut.z = e.z, cut.r = radius, cut.t = h;
    cut.z1 = e.z;
    wp.addLateralCut(cut);
    trace(piece);
    return {std::hypot(e.x - s.x, e.y - s.y) * radius * radius, std::nullopt};
}

// The arguments come by value so that the tool's number can be added to them; an entry named
// "tool" from the caller would be replaced.
MillingAlarm MillingStockCutter::alarm(const char* code, const char* key, TextArgs extra) const
{
    extra["tool"] = "T" + std::to_string(m_machine.toolManager().activeToolNumber());
    return MillingAlarm::error(code, m_machine.services().text(key, extra));
}

}  // namespace dorvilex::milling
