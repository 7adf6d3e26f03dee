/*
 * Joins the machine's parts into one state and turns their separate change signals into one for
 * its listeners. The constructor subscribes to five parts, and forward() passes their
 * notifications on unless m_quiet is set, so an operation that touches several parts can end in a
 * single signal. The geometry methods combine the active work offset with the rotary angles to
 * carry a machine point into the stock's frame, which isToolInsideStock then tests.
 */
#include "app/milling/machine/MillingState.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {

// --- axes ----------------------------------------------------------------------

void MillingAxes::setAxes(std::optional<double> x, std::optional<double> y, std::optional<double> z,
                          std::optional<double> a, std::optional<double> b)
{
    // An empty optional leaves its axis as it is, which lets a jog move one axis alone; the homed
    // flags stay untouched.
    if (x)
        m_x = *x;
    if (y)
        m_y = *y;
    if (z)
        m_z = *z;
    if (a)
        m_a = *a;
    if (b)
        m_b = *b;
    notifyListeners();
}

void MillingAxes::homeAll()
{
    m_x = m_y = m_z = m_a = m_b = 0.0;
    m_homedX = m_homedY = m_homedZ = true;
    core::debugLog("🏠 Home tutti gli assi (G28)");
    notifyListeners();
}

// --- state ---------------------------------------------------------------------

MillingState::MillingState(core::Scheduler& clock, MillingServices services)
    : m_clock(&clock), m_services(std::move(services)), m_status(clock, m_services)
{
    m_toolManager.setBreadcrumbs([this](std::string_view action) { m_services.breadcrumb(action); });
    // Changes to the work offsets, traces or workpiece do not come through these five
    // subscriptions, so setActiveWorkOffset, addToolTrace and clearCuts notify by themselves.
    for (core::ChangeNotifier* part : std::initializer_list<core::ChangeNotifier*>{
             &m_spindle, &m_toolManager, &m_coolant, &m_axes, &m_status})
        m_partSubscriptions.emplace_back(*part, [this] { forward(); });
    m_workpiece.heightMap();
    seatG54AtTravelCenter();
    m_placement.resetAxesToHome();
}

MillingState::~MillingState() = default;

void MillingState::forward()
{
    // A notification that arrives while quiet is dropped, not queued: whoever sets m_quiet must
    // clear it and notify once.
    if (!m_quiet)
        notifyListeners();
}

void MillingState::seatG54AtTravelCenter()
{
    m_workOffsets.g54() = m_config.travelCenter(m_placement.seatedWorkZ());
}

Point3 MillingState::homePosition() const
{
    if (m_config.machineOrigin == MillingMachineOrigin::center)
        return {0.0, 0.0, m_config.travelZ};
    return {m_config.xRange().second, m_config.yRange().second, m_config.travelZ};
}

void MillingState::setActiveWorkOffset(const Point3& vector)
{
    m_workOffsets.setActiveOffset(vector);
    notifyListeners();
}

void MillingState::homeAxes()
{
    // homeAll sets the homed flags but also zeroes the axes, so the real home position has to be
    // written after it.
    m_axes.homeAll();
    const Point3 home = homePosition();
    m_axes.setAxes(home.x, home.y, home.z);
}

void MillingState::setProgramCode(const std::string& text)
{
    m_programCode = text;
    notifyListeners();
}

void MillingState::setMainPower(bool on)
{
    if (on == m_mainPowerOn)
        return;
    // Stopping the spindle, coolant and cycle would each signal; quiet folds them into the one
    // notification below.
    m_quiet = true;
    m_mainPowerOn = on;
    if (!on) {
        m_spindle.stop();
        m_coolant.allOff();
        if (m_status.cycleActive())
            m_status.clearCycleActive();
    }
    m_quiet = false;
    notifyListeners();
}

// --- stock -----------------------------------------------------------------------

void MillingState::clearCuts()
{
    m_toolTraces.clear();
    m_workpiece.clearCuts();
    notifyListeners();
}

// --- interpreter and runner ----------------------------------------------------------

void MillingState::setUnitSystem(MillingUnitSystem units)
{
    m_unitSystem = units;
    notifyListeners();
}

void MillingState::setToolPosition(double x, double y, double z)
{
    if (m_toolPosition.x == x && m_toolPosition.y == y && m_toolPosition.z == z)
        return;
    placeTool(x, y, z);
    notifyListeners();
}

void MillingState::setRotaryAngles(double a, double b)
{
    if (m_toolPosition.a == a && m_toolPosition.b == b)
        return;
    m_toolPosition.a = a;
    m_toolPosition.b = b;
    notifyListeners();
}

void MillingState::placeTool(double x, double y, double z)
{
    m_toolPosition.x = x;
    m_toolPosition.y = y;
    m_toolPosition.z = z;
}

void MillingState::addToolTrace(const ToolTrace& trace)
{
    if (m_keepToolTraces)
        m_toolTraces.push_back(trace);
    notifyListeners();
}

double MillingState::fourthAxisAngle() const
{
    if (!m_config.hasAAxis || !m_rotaryCenter)
        return 0.0;
    // The angle comes from m_axes, not from m_toolPosition. A at 90 degrees gives -pi/2 when the
    // axis counts positive, +pi/2 otherwise.
    return -m_axes.a() * (m_config.axisAPositive ? 1.0 : -1.0) * std::numbers::pi / 180.0;
}

double MillingState::fifthAxisAngle() const
{
    if (!m_config.hasAAxis || !m_config.hasBAxis || !m_rotaryCenter)
        return 0.0;
    return -m_axes.b() * (m_config.axisBPositive ? 1.0 : -1.0) * std::numbers::pi / 180.0;
}

Point3 MillingState::toolAxisDirection() const
{
    const double beta = fifthAxisAngle();
    if (beta == 0.0)
        return {0.0, 0.0, 1.0};
    const double alpha = fourthAxisAngle();
    // This is the vector (0, 0, 1) put through the same two turns as in toWorkpieceCoordinates, so
    // both must change together.
    return {std::sin(alpha) * std::sin(beta), std::cos(alpha) * std::sin(beta), std::cos(beta)};
}

Point3 MillingState::toWorkpieceCoordinates(double x, double y, double z) const
{
    const Point3& o = m_workOffsets.active().vector;
    // Without a rotary axis both angles are 0: the offset alone, asked of every piece.
    if (!m_config.hasAAxis || !m_rotaryCenter)
        return {x - o.x, y - o.y, z - o.z};
    const double alpha = fourthAxisAngle(), beta = fifthAxisAngle();
    double yw = y - o.y, zw = z - o.z;
    if ((alpha == 0.0 && beta == 0.0) || !m_rotaryCenter)
        return {x - o.x, yw, zw};
    const RotaryCenter& c = *m_rotaryCenter;
    // The tilt is undone first, in the Y-Z plane. Pivot and centre are machine points, so the
    // offset is subtracted to match yw and zw; without a tilt pivot the rotary centre serves.
    if (beta != 0.0) {
        const double py = (m_tiltPivot ? m_tiltPivot->y : c.y) - o.y;
        const double pz = (m_tiltPivot ? m_tiltPivot->z : c.z) - o.z;
        const double dy = yw - py, dz = zw - pz;
        const double cb = std::cos(-beta), sb = std::sin(-beta);
        yw = py + dy * cb - dz * sb;
        zw = pz + dy * sb + dz * cb;
    }
    // The fourth axis turns in the X-Y plane about the rotary centre. With centre and offset at 0
    // and alpha at -pi/2, the point (10, 0) becomes (0, 10).
    double u = x - c.x, v = yw - (c.y - o.y);
    if (alpha != 0.0) {
        const double ca = std::cos(-alpha), sa = std::sin(-alpha);
        const double u2 = u * ca - v * sa, v2 = u * sa + v * ca;
        u = u2;
        v = v2;
    }
    return {u + c.x - o.x, v + c.y - o.y, zw};
}

bool MillingState::isToolInsideStock(double x, double y, double z) const
{
    const Point3 p = toWorkpieceCoordinates(x, y, z);
    const MillingWorkpiece& wp = m_workpiece;
    if (p.z >= wp.originZ + wp.height || p.z < wp.originZ)
        return false;
    const MillingTool* tool = m_toolManager.activeTool();
    const double r = (tool ? tool->diameter : 8.0) / 2.0;
    // The clamped point is the nearest one of the stock's outline. With radius 4 and a corner at
    // (100, 100), a tool at (103, 100) counts as inside (9 <= 16), one at (103, 103) does not (18
    // > 16).
    const double cx = std::clamp(p.x, wp.originX, wp.originX + wp.width);
    const double cy = std::clamp(p.y, wp.originY, wp.originY + wp.depth);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

}  // namespace dorvilex::milling
