#include "app/milling/machine/MillingState.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {

namespace {
constexpr double kSame = 1e-6;
}

// --- axes ----------------------------------------------------------------------

void MillingAxes::setAxes(std::optional<double> x, std::optional<double> y, std::optional<double> z,
                          std::optional<double> a, std::optional<double> b)
{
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
    for (core::ChangeNotifier* part : std::initializer_list<core::ChangeNotifier*>{
             &m_spindle, &m_toolManager, &m_coolant, &m_axes, &m_status})
        m_partSubscriptions.emplace_back(*part, [this] { forward(); });
    m_workpiece.heightMap();
    seatG54AtTravelCenter();
    resetAxesToHome();
}

MillingState::~MillingState() = default;

void MillingState::forward()
{
    if (!m_quiet)
        notifyListeners();
}

void MillingState::seatG54AtTravelCenter() { m_workOffsets.g54() = m_config.travelCenter(seatedWorkZ()); }

double MillingState::tableTopZ() const
{
    double z = m_vise.seatHeight();
    if (m_config.hasAAxis)
        z += m_rotaryCenter ? m_rotaryCenter->z : 0.0;
    return z;
}

Point3 MillingState::homePosition() const
{
    if (m_config.machineOrigin == MillingMachineOrigin::center)
        return {0.0, 0.0, m_config.travelZ};
    return {m_config.xRange().second, m_config.yRange().second, m_config.travelZ};
}

std::optional<PointXY> MillingState::rotaryCenterXY() const
{
    if (m_config.hasAAxis && m_rotaryCenter)
        return PointXY{m_rotaryCenter->x, m_rotaryCenter->y};
    if (m_benchCenter)
        return PointXY{m_benchCenter->x, m_benchCenter->y};
    return std::nullopt;
}

PointXY MillingState::workOffsetOrigin() const
{
    const Point3& g = m_workOffsets.g54();
    return {g.x + m_workpiece.originX, g.y + m_workpiece.originY};
}

void MillingState::setWorkOffsetAt(int index, const Point3& vector)
{
    if (index < 0 || index >= MillingWorkOffsets::kStandardCount)
        return;
    m_workOffsets.offsets[static_cast<std::size_t>(index)].vector = vector;
}

void MillingState::setWorkOffset(int index, double x, double y, double z)
{
    setWorkOffsetAt(index, {x, y, z});
    notifyListeners();
}

void MillingState::setActiveWorkOffset(const Point3& vector)
{
    m_workOffsets.setActiveOffset(vector);
    notifyListeners();
}

void MillingState::setWorkOffsetZ(double expectedZ)
{
    Point3& g = m_workOffsets.g54();
    if (std::abs(g.z - expectedZ) < kSame)
        g.z = seatedWorkZ();
}

void MillingState::applyMachineConfig(const MillingMachineConfig& config)
{
    const double seated = seatedWorkZ();
    const bool wasOnRotary = m_config.hasAAxis && m_rotaryCenter.has_value();
    m_config = config;
    if (m_config.hasAAxis && m_rotaryCenter && !wasOnRotary) {
        moveWorkpiece(m_rotaryCenter->x - m_workpiece.width / 2.0,
                      m_rotaryCenter->y - m_workpiece.depth / 2.0);
        setWorkOffsetZ(seated);
        notifyListeners();
        return;
    }
    if (wasOnRotary && (!m_config.hasAAxis || !m_rotaryCenter))
        centerWorkpiece();
    setWorkOffsetZ(seated);
    notifyListeners();
}

void MillingState::moveWorkpiece(double x, double y)
{
    if (!(m_config.hasAAxis && m_rotaryCenter)) {
        const auto [xMax, xMin] = m_config.xRange();
        const auto [yMax, yMin] = m_config.yRange();
        x = std::clamp(x, xMin, std::clamp(xMax - m_workpiece.width, xMin, xMax));
        y = std::clamp(y, yMin, std::clamp(yMax - m_workpiece.depth, yMin, yMax));
    }
    Point3& g = m_workOffsets.g54();
    g = {x - m_workpiece.originX, y - m_workpiece.originY, g.z};
    notifyListeners();
}

void MillingState::centerWorkpiece()
{
    const auto c = rotaryCenterXY();
    if (!c) {
        centerInTravel();
        return;
    }
    if (!(m_config.hasAAxis && m_rotaryCenter))
        widenTravels(c->x, c->y, m_workpiece.width / 2.0 + 20.0, m_workpiece.depth / 2.0 + 20.0);
    moveWorkpiece(c->x - m_workpiece.width / 2.0, c->y - m_workpiece.depth / 2.0);
}

void MillingState::centerInTravel()
{
    const auto [xMax, xMin] = m_config.xRange();
    const auto [yMax, yMin] = m_config.yRange();
    moveWorkpiece((xMin + xMax) / 2.0 - m_workpiece.width / 2.0,
                  (yMin + yMax) / 2.0 - m_workpiece.depth / 2.0);
}

void MillingState::widenTravels(double cx, double cy, double marginX, double marginY, std::optional<double> z)
{
    const bool centred = m_config.machineOrigin == MillingMachineOrigin::center;
    auto widen = [centred](double c, double margin, std::pair<double, double> range, double travel) {
        const auto [max, min] = range;
        if (c + margin > max || c - margin < min)
            return centred ? 2.0 * (std::abs(c) + margin) : std::max(travel, std::abs(c) + margin);
        return travel;
    };
    const double tx = widen(cx, marginX, m_config.xRange(), m_config.travelX);
    const double ty = widen(cy, marginY, m_config.yRange(), m_config.travelY);
    const double tz = z && m_config.travelZ < *z ? *z : m_config.travelZ;
    if (tx == m_config.travelX && ty == m_config.travelY && tz == m_config.travelZ)
        return;
    m_config.travelX = tx;
    m_config.travelY = ty;
    m_config.travelZ = tz;
    core::debugLog("[MillingState] corse allargate: X " + core::formatDouble(tx) + " Y "
                   + core::formatDouble(ty) + " Z " + core::formatDouble(tz));
}

void MillingState::resetAxesToHome()
{
    const Point3 home = homePosition();
    m_toolPosition.x = home.x;
    m_toolPosition.y = home.y;
    m_toolPosition.z = home.z;
    // The axes' notification reaches the state's listeners.
    m_axes.setAxes(home.x, home.y, home.z);
}

void MillingState::homeAxes()
{
    m_axes.homeAll();
    const Point3 home = homePosition();
    m_axes.setAxes(home.x, home.y, home.z);
}

void MillingState::homeAndRemember()
{
    homeAxes();
    rememberAxes();
}

void MillingState::rememberAxes()
{
    m_toolPosition = {m_axes.x(), m_axes.y(), m_axes.z(), m_axes.a(), m_axes.b()};
    notifyListeners();
}

void MillingState::setProgramCode(const std::string& text)
{
    m_programCode = text;
    notifyListeners();
}

void MillingState::resetSetup(const std::string& programCode)
{
    MillingMachineConfig config = m_config;
    config.hasAAxis = true;
    config.hasBAxis = true;
    config.axis5Letter = "A";
    applyMachineConfig(config);
    for (const MillingTool& t : defaultMillingTools())
        m_toolManager.upsertTool(t);
    setWorkpieceSize(100.0, 100.0, 70.0);
    setMaterial(MillingMaterialType::aluminum);
    setWorkZero(MillingWorkZero::center);
    centerWorkpiece();
    clearCuts();
    setProgramCode(programCode);
}

void MillingState::setRotaryCenter(std::optional<double> ay, std::optional<double> az, double x, double y,
                                   double z)
{
    const double seated = seatedWorkZ();
    m_rotaryCenter = RotaryCenter{x, y, z};
    if (ay && az)
        m_tiltPivot = TiltPivot{*ay, *az};
    else
        m_tiltPivot.reset();
    if (m_config.hasAAxis) {
        widenTravels(x, y, 150.0, 150.0, m_rotaryCenter->z + 250.0);
        moveWorkpiece(x - m_workpiece.width / 2.0, y - m_workpiece.depth / 2.0);
        if (m_awaitingRotaryCenter)
            m_workOffsets.g54().z = seatedWorkZ();
        else
            setWorkOffsetZ(seated);
    }
    m_awaitingRotaryCenter = false;
    notifyListeners();
}

bool MillingState::rotaryCenterChanged(std::optional<double> ay, std::optional<double> az, double x, double y,
                                       double z) const
{
    constexpr double tol = 0.01;
    if (!m_rotaryCenter)
        return true;
    if (std::abs(x - m_rotaryCenter->x) > tol || std::abs(y - m_rotaryCenter->y) > tol
        || std::abs(z - m_rotaryCenter->z) > tol)
        return true;
    if (m_tiltPivot.has_value() != ay.has_value())
        return true;
    if (!m_tiltPivot || !ay || !az)
        return false;
    return std::abs(m_tiltPivot->y - *ay) > tol || std::abs(m_tiltPivot->z - *az) > tol;
}

void MillingState::setBenchCenter(double x, double y)
{
    if (m_benchCenter && std::abs(m_benchCenter->x - x) <= 0.01 && std::abs(m_benchCenter->y - y) <= 0.01)
        return;
    m_benchCenter = BenchCenter{x, y};
    notifyListeners();
}

void MillingState::setMainPower(bool on)
{
    if (on == m_mainPowerOn)
        return;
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

void MillingState::setWorkpieceSize(double w, double d, double h)
{
    MillingWorkpiece& wp = m_workpiece;
    const MillingWorkZero corner = wp.zeroCorner();
    const double seated = seatedWorkZ();
    const double oldOriginZ = wp.originZ, oldHeight = wp.height;
    const PointXY corner0 = workOffsetOrigin();
    auto size = [](double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 1.0, 9999.0); };
    wp.width = size(w);
    wp.depth = size(d);
    wp.height = size(h);
    if (m_vise.jawHeight > wp.height - 1.0)
        m_vise.jawHeight = std::clamp(wp.height - 1.0, 2.0, 9999.0);
    if (corner != MillingWorkZero::custom)
        wp.applyWorkZero(corner);
    else if (std::abs(oldOriginZ + oldHeight) < kSame)
        wp.originZ = -wp.height;
    Point3& g = m_workOffsets.g54();
    g = {corner0.x - wp.originX, corner0.y - wp.originY, g.z};
    wp.clearCuts();
    setWorkOffsetZ(seated);
    notifyListeners();
}

void MillingState::setWorkZero(MillingWorkZero corner)
{
    const double seated = seatedWorkZ();
    const PointXY corner0 = workOffsetOrigin();
    m_workpiece.applyWorkZero(corner);
    Point3& g = m_workOffsets.g54();
    g = {corner0.x - m_workpiece.originX, corner0.y - m_workpiece.originY, g.z};
    setWorkOffsetZ(seated);
    notifyListeners();
}

void MillingState::setMaterial(MillingMaterialType material)
{
    m_workpiece.material = material;
    notifyListeners();
}

void MillingState::clearCuts()
{
    m_toolTraces.clear();
    m_workpiece.clearCuts();
    notifyListeners();
}

void MillingState::applyStock(double w, double d, double h, double originX, double originY, double originZ)
{
    MillingWorkpiece& wp = m_workpiece;
    const double seated = seatedWorkZ();
    auto size = [](double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 1.0, 9999.0); };
    wp.width = size(w);
    wp.depth = size(d);
    wp.height = size(h);
    wp.originX = originX;
    wp.originY = originY;
    wp.originZ = originZ;
    if (m_vise.jawHeight > wp.height - 1.0)
        m_vise.jawHeight = std::clamp(wp.height - 1.0, 2.0, 9999.0);
    wp.clearCuts();
    setWorkOffsetZ(seated);
    notifyListeners();
}

void MillingState::setViseType(MillingViseType type)
{
    const double seated = seatedWorkZ();
    m_vise.type = type;
    setWorkOffsetZ(seated);
    notifyListeners();
}

void MillingState::setViseJawHeight(double height)
{
    const double upper = std::clamp(m_workpiece.height - 1.0, 2.0, 9999.0);
    m_vise.jawHeight = std::isnan(height) ? upper : std::clamp(height, 2.0, upper);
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
    return {std::sin(alpha) * std::sin(beta), std::cos(alpha) * std::sin(beta), std::cos(beta)};
}

Point3 MillingState::toWorkpieceCoordinates(double x, double y, double z) const
{
    const Point3& o = m_workOffsets.active().vector;
    const double alpha = fourthAxisAngle(), beta = fifthAxisAngle();
    double yw = y - o.y, zw = z - o.z;
    if ((alpha == 0.0 && beta == 0.0) || !m_rotaryCenter)
        return {x - o.x, yw, zw};
    const RotaryCenter& c = *m_rotaryCenter;
    if (beta != 0.0) {
        const double py = (m_tiltPivot ? m_tiltPivot->y : c.y) - o.y;
        const double pz = (m_tiltPivot ? m_tiltPivot->z : c.z) - o.z;
        const double dy = yw - py, dz = zw - pz;
        const double cb = std::cos(-beta), sb = std::sin(-beta);
        yw = py + dy * cb - dz * sb;
        zw = pz + dy * sb + dz * cb;
    }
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
    const double cx = std::clamp(p.x, wp.originX, wp.originX + wp.width);
    const double cy = std::clamp(p.y, wp.originY, wp.originY + wp.depth);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

}  // namespace dorvilex::milling
