/*
 * Places the stock on the milling machine and sets its size, zero and vise, working directly on
 * the fields of the owning MillingState. The stock's minimum corner in machine XY is G54 plus the
 * workpiece origin, so a change to one must settle what happens to the other. For Z, an operation
 * that can shift the seat takes seatedWorkZ() first, changes the state, then hands the old value
 * to setWorkOffsetZ(), which moves G54 only if it still rested there. Listeners are notified once
 * the fields agree, though a nested moveWorkpiece() notifies earlier as well.
 */
#include "app/milling/machine/MillingStateParts.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {

namespace {
// Tolerance for two tests: whether G54's Z still follows the seat, and whether a custom zero lies
// on the stock's top.
constexpr double kSame = 1e-6;
}

// --- placement -------------------------------------------------------------------

double MillingPlacement::seatedWorkZ() const { return tableTopZ() - m_owner.m_workpiece.originZ; }

double MillingPlacement::tableTopZ() const
{
    double z = m_owner.m_vise.seatHeight();
    // Until a rotary centre is known, an A axis adds nothing and the seat is the vise's alone.
    if (m_owner.m_config.hasAAxis)
        z += m_owner.m_rotaryCenter ? m_owner.m_rotaryCenter->z : 0.0;
    return z;
}

// Falls back to the bench centre, so a value here does not mean the rotary table is in use;
// centerWorkpiece() tests for that itself.
std::optional<PointXY> MillingPlacement::rotaryCenterXY() const
{
    if (m_owner.m_config.hasAAxis && m_owner.m_rotaryCenter)
        return PointXY{m_owner.m_rotaryCenter->x, m_owner.m_rotaryCenter->y};
    if (m_owner.m_benchCenter)
        return PointXY{m_owner.m_benchCenter->x, m_owner.m_benchCenter->y};
    return std::nullopt;
}

PointXY MillingPlacement::workOffsetOrigin() const
{
    // With G54 X at 200 and originX at -50, the minimum corner stands at machine X 150.
    const Point3& g = m_owner.m_workOffsets.g54();
    return {g.x + m_owner.m_workpiece.originX, g.y + m_owner.m_workpiece.originY};
}

void MillingPlacement::setWorkOffsetAt(int index, const Point3& vector)
{
    // An index out of range is ignored; setWorkOffset() still notifies after it.
    if (index < 0 || index >= MillingWorkOffsets::kStandardCount)
        return;
    m_owner.m_workOffsets.offsets[static_cast<std::size_t>(index)].vector = vector;
}

void MillingPlacement::setWorkOffset(int index, double x, double y, double z)
{
    setWorkOffsetAt(index, {x, y, z});
    m_owner.notifyListeners();
}

void MillingPlacement::setWorkOffsetZ(double expectedZ)
{
    Point3& g = m_owner.m_workOffsets.g54();
    // With a seat at 50 and originZ at -70 the expected Z is 120: a G54 Z of 120 moves to the new
    // seat, while one set by hand to 125 stays.
    if (std::abs(g.z - expectedZ) < kSame)
        g.z = seatedWorkZ();
}

void MillingPlacement::applyMachineConfig(const MillingMachineConfig& config)
{
    // Both values must be read before the config is replaced, because hasAAxis enters the seat
    // height and the rotary test.
    const double seated = seatedWorkZ();
    const bool wasOnRotary = m_owner.m_config.hasAAxis && m_owner.m_rotaryCenter.has_value();
    m_owner.m_config = config;
    // The stock has just come onto the rotary table: centre it there. moveWorkpiece() keeps the
    // old Z, so the seat is corrected after it and listeners are told again.
    if (m_owner.m_config.hasAAxis && m_owner.m_rotaryCenter && !wasOnRotary) {
        moveWorkpiece(m_owner.m_rotaryCenter->x - m_owner.m_workpiece.width / 2.0,
                      m_owner.m_rotaryCenter->y - m_owner.m_workpiece.depth / 2.0);
        setWorkOffsetZ(seated);
        m_owner.notifyListeners();
        return;
    }
    // Coming off the rotary table, the stock goes to the bench centre or mid-travel. In the
    // remaining cases its XY stays, even if the new travels are shorter.
    if (wasOnRotary && (!m_owner.m_config.hasAAxis || !m_owner.m_rotaryCenter))
        centerWorkpiece();
    setWorkOffsetZ(seated);
    m_owner.notifyListeners();
}

void MillingPlacement::moveWorkpiece(double x, double y)
{
    // On the rotary table the position is taken as given; elsewhere the stock is held inside the
    // travels.
    if (!(m_owner.m_config.hasAAxis && m_owner.m_rotaryCenter)) {
        const auto [xMax, xMin] = m_owner.m_config.xRange();
        const auto [yMax, yMin] = m_owner.m_config.yRange();
        // The inner clamp keeps the upper limit from falling below xMin, which std::clamp
        // requires. For travels 0..400 and a width of 500 the limit would be -100; it becomes 0
        // and the stock starts at 0.
        x = std::clamp(x, xMin, std::clamp(xMax - m_owner.m_workpiece.width, xMin, xMax));
        y = std::clamp(y, yMin, std::clamp(yMax - m_owner.m_workpiece.depth, yMin, yMax));
    }
    Point3& g = m_owner.m_workOffsets.g54();
    // The inverse of workOffsetOrigin(). Z is kept, so callers that change the seat correct it
    // themselves.
    g = {x - m_owner.m_workpiece.originX, y - m_owner.m_workpiece.originY, g.z};
    m_owner.notifyListeners();
}

void MillingPlacement::centerWorkpiece()
{
    const auto c = rotaryCenterXY();
    if (!c) {
        centerInTravel();
        return;
    }
    // On the bench the travels must grow first, or the clamp in moveWorkpiece() could push the
    // stock off the centre. A width of 100 asks for 70 on either side.
    if (!(m_owner.m_config.hasAAxis && m_owner.m_rotaryCenter))
        widenTravels(c->x, c->y, m_owner.m_workpiece.width / 2.0 + 20.0,
                     m_owner.m_workpiece.depth / 2.0 + 20.0);
    moveWorkpiece(c->x - m_owner.m_workpiece.width / 2.0, c->y - m_owner.m_workpiece.depth / 2.0);
}

void MillingPlacement::centerInTravel()
{
    const auto [xMax, xMin] = m_owner.m_config.xRange();
    const auto [yMax, yMin] = m_owner.m_config.yRange();
    moveWorkpiece((xMin + xMax) / 2.0 - m_owner.m_workpiece.width / 2.0,
                  (yMin + yMax) / 2.0 - m_owner.m_workpiece.depth / 2.0);
}

void MillingPlacement::widenTravels(double cx, double cy, double marginX, double marginY,
                                    std::optional<double> z)
{
    const bool centred = m_owner.m_config.machineOrigin == MillingMachineOrigin::center;
    auto widen = [centred](double c, double margin, std::pair<double, double> range, double travel) {
        const auto [max, min] = range;
        // A centred origin needs the reach on both sides: centre 150 with margin 70 gives a travel
        // of 440. Otherwise the reach of 220 is enough, and a longer travel is kept.
        if (c + margin > max || c - margin < min)
            return centred ? 2.0 * (std::abs(c) + margin) : std::max(travel, std::abs(c) + margin);
        return travel;
    };
    const double tx = widen(cx, marginX, m_owner.m_config.xRange(), m_owner.m_config.travelX);
    const double ty = widen(cy, marginY, m_owner.m_config.yRange(), m_owner.m_config.travelY);
    const double tz = z && m_owner.m_config.travelZ < *z ? *z : m_owner.m_config.travelZ;
    // Exact comparison works here because a travel that need not grow is returned unchanged.
    if (tx == m_owner.m_config.travelX && ty == m_owner.m_config.travelY && tz == m_owner.m_config.travelZ)
        return;
    m_owner.m_config.travelX = tx;
    m_owner.m_config.travelY = ty;
    m_owner.m_config.travelZ = tz;
    core::debugLog("[MillingState] corse allargate: X " + core::formatDouble(tx) + " Y "
                   + core::formatDouble(ty) + " Z " + core::formatDouble(tz));
}

void MillingPlacement::resetAxesToHome()
{
    const Point3 home = m_owner.homePosition();
    // The tool position is written before setAxes(), whose notification lets listeners read it.
    // Its A and B values are left alone.
    m_owner.m_toolPosition.x = home.x;
    m_owner.m_toolPosition.y = home.y;
    m_owner.m_toolPosition.z = home.z;
    // The axes' notification reaches the state's listeners.
    m_owner.m_axes.setAxes(home.x, home.y, home.z);
}

void MillingPlacement::homeAndRemember()
{
    // Homing comes first, since rememberAxes() copies wherever the axes stand at that moment.
    m_owner.homeAxes();
    rememberAxes();
}

void MillingPlacement::rememberAxes()
{
    m_owner.m_toolPosition = {m_owner.m_axes.x(), m_owner.m_axes.y(), m_owner.m_axes.z(), m_owner.m_axes.a(),
                              m_owner.m_axes.b()};
    m_owner.notifyListeners();
}

void MillingPlacement::resetSetup(const std::string& programCode)
{
    MillingMachineConfig config = m_owner.m_config;
    config.hasAAxis = true;
    config.hasBAxis = true;
    config.axis5Letter = "A";
    // The axes are set before the stock, so that the final centring knows whether the rotary table
    // carries it. That centring also needs the new width and depth, hence its place after the
    // size.
    applyMachineConfig(config);
    for (const MillingTool& t : defaultMillingTools())
        m_owner.m_toolManager.upsertTool(t);
    m_owner.stock().setWorkpieceSize(100.0, 100.0, 70.0);
    m_owner.stock().setMaterial(MillingMaterialType::aluminum);
    m_owner.stock().setWorkZero(MillingWorkZero::center);
    centerWorkpiece();
    m_owner.clearCuts();
    m_owner.setProgramCode(programCode);
}

void MillingPlacement::setRotaryCenter(std::optional<double> ay, std::optional<double> az, double x, double y,
                                       double z)
{
    // Taken before the new centre is stored, because the centre's Z is part of the seat height.
    const double seated = seatedWorkZ();
    m_owner.m_rotaryCenter = RotaryCenter{x, y, z};
    // A pivot needs both coordinates; with one missing, an earlier pivot is dropped.
    if (ay && az)
        m_owner.m_tiltPivot = TiltPivot{*ay, *az};
    else
        m_owner.m_tiltPivot.reset();
    if (m_owner.m_config.hasAAxis) {
        // A centre at Z 100 asks for a Z travel of at least 350.
        widenTravels(x, y, 150.0, 150.0, m_owner.m_rotaryCenter->z + 250.0);
        moveWorkpiece(x - m_owner.m_workpiece.width / 2.0, y - m_owner.m_workpiece.depth / 2.0);
        // While the centre was awaited, G54's Z is seated whatever it holds; later, a Z that had
        // left the seat is respected.
        if (m_owner.m_awaitingRotaryCenter)
            m_owner.m_workOffsets.g54().z = seatedWorkZ();
        else
            setWorkOffsetZ(seated);
    }
    m_owner.m_awaitingRotaryCenter = false;
    m_owner.notifyListeners();
}

bool MillingPlacement::rotaryCenterChanged(std::optional<double> ay, std::optional<double> az, double x,
                                           double y, double z) const
{
    constexpr double tol = 0.01;
    if (!m_owner.m_rotaryCenter)
        return true;
    // Differences up to the tolerance count as the same centre.
    if (std::abs(x - m_owner.m_rotaryCenter->x) > tol || std::abs(y - m_owner.m_rotaryCenter->y) > tol
        || std::abs(z - m_owner.m_rotaryCenter->z) > tol)
        return true;
    if (m_owner.m_tiltPivot.has_value() != ay.has_value())
        return true;
    if (!m_owner.m_tiltPivot || !ay || !az)
        return false;
    return std::abs(m_owner.m_tiltPivot->y - *ay) > tol || std::abs(m_owner.m_tiltPivot->z - *az) > tol;
}

void MillingPlacement::setBenchCenter(double x, double y)
{
    // Repeated readings within 0.01 cause no notification. A new centre does not move the stock;
    // it takes effect at the next centring.
    if (m_owner.m_benchCenter && std::abs(m_owner.m_benchCenter->x - x) <= 0.01
        && std::abs(m_owner.m_benchCenter->y - y) <= 0.01)
        return;
    m_owner.m_benchCenter = BenchCenter{x, y};
    m_owner.notifyListeners();
}

// --- stock -----------------------------------------------------------------------

void MillingStockSetup::setWorkpieceSize(double w, double d, double h)
{
    MillingWorkpiece& wp = m_owner.m_workpiece;
    // The zero corner, the seat and the machine corner all depend on the old size and must be read
    // before it changes.
    const MillingWorkZero corner = wp.zeroCorner();
    const double seated = m_owner.placement().seatedWorkZ();
    const double oldOriginZ = wp.originZ, oldHeight = wp.height;
    const PointXY corner0 = m_owner.placement().workOffsetOrigin();
    // std::clamp would pass a NaN through, so it is turned into the smallest size first.
    auto size = [](double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 1.0, 9999.0); };
    wp.width = size(w);
    wp.depth = size(d);
    wp.height = size(h);
    // Jaws stay 1 below the stock's top but not under 2: a stock 30 high brings jaws of 40 down to
    // 29.
    if (m_owner.m_vise.jawHeight > wp.height - 1.0)
        m_owner.m_vise.jawHeight = std::clamp(wp.height - 1.0, 2.0, 9999.0);
    // A named zero is recomputed for the new size. A custom one keeps its origin, except that a
    // zero on the top stays on the top: height 70 to 50 takes originZ from -70 to -50.
    if (corner != MillingWorkZero::custom)
        wp.applyWorkZero(corner);
    else if (std::abs(oldOriginZ + oldHeight) < kSame)
        wp.originZ = -wp.height;
    Point3& g = m_owner.m_workOffsets.g54();
    // The minimum corner keeps its place on the machine, so the stock grows or shrinks away from
    // it.
    g = {corner0.x - wp.originX, corner0.y - wp.originY, g.z};
    wp.clearCuts();
    m_owner.placement().setWorkOffsetZ(seated);
    m_owner.notifyListeners();
}

void MillingStockSetup::setWorkZero(MillingWorkZero corner)
{
    const double seated = m_owner.placement().seatedWorkZ();
    const PointXY corner0 = m_owner.placement().workOffsetOrigin();
    // Only the zero moves, not the stock: if originX goes from 0 to -50, G54 X rises by 50 to hold
    // the corner still.
    m_owner.m_workpiece.applyWorkZero(corner);
    Point3& g = m_owner.m_workOffsets.g54();
    g = {corner0.x - m_owner.m_workpiece.originX, corner0.y - m_owner.m_workpiece.originY, g.z};
    m_owner.placement().setWorkOffsetZ(seated);
    m_owner.notifyListeners();
}

void MillingStockSetup::setMaterial(MillingMaterialType material)
{
    m_owner.m_workpiece.material = material;
    m_owner.notifyListeners();
}

// Unlike setWorkpieceSize(), this leaves G54's XY alone, so a new originX or originY shifts the
// stock on the machine.
void MillingStockSetup::applyStock(double w, double d, double h, double originX, double originY,
                                   double originZ)
{
    MillingWorkpiece& wp = m_owner.m_workpiece;
    const double seated = m_owner.placement().seatedWorkZ();
    auto size = [](double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 1.0, 9999.0); };
    wp.width = size(w);
    wp.depth = size(d);
    wp.height = size(h);
    wp.originX = originX;
    wp.originY = originY;
    wp.originZ = originZ;
    if (m_owner.m_vise.jawHeight > wp.height - 1.0)
        m_owner.m_vise.jawHeight = std::clamp(wp.height - 1.0, 2.0, 9999.0);
    wp.clearCuts();
    m_owner.placement().setWorkOffsetZ(seated);
    m_owner.notifyListeners();
}

void MillingStockSetup::setViseType(MillingViseType type)
{
    // Read before the type changes, so that a G54 Z resting on the old seat is recognised.
    const double seated = m_owner.placement().seatedWorkZ();
    m_owner.m_vise.type = type;
    m_owner.placement().setWorkOffsetZ(seated);
    m_owner.notifyListeners();
}

void MillingStockSetup::setViseJawHeight(double height)
{
    // The limit is held to 2 or more so that the clamp below has a valid range; a stock 70 high
    // allows 2..69. A NaN height gives the limit itself.
    const double upper = std::clamp(m_owner.m_workpiece.height - 1.0, 2.0, 9999.0);
    m_owner.m_vise.jawHeight = std::isnan(height) ? upper : std::clamp(height, 2.0, upper);
    m_owner.notifyListeners();
}

}  // namespace dorvilex::milling
