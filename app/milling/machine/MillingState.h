#pragma once

#include "app/cnc/types/MoveRing.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/milling/machine/MillingMachineConfig.h"
#include "app/milling/machine/MillingMachineStatus.h"
#include "app/milling/machine/MillingStateParts.h"
#include "app/milling/machine/MillingTooling.h"
#include "app/milling/machine/MillingWorkpiece.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::milling {

// Commanded axis positions: X, Y, Z in mm (Z upward from the table), A and B in degrees.
class MillingAxes : public core::ChangeNotifier {
public:
    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double a() const { return m_a; }
    double b() const { return m_b; }
    bool homedX() const { return m_homedX; }
    bool homedY() const { return m_homedY; }
    bool homedZ() const { return m_homedZ; }

    void setAxes(std::optional<double> x, std::optional<double> y, std::optional<double> z,
                 std::optional<double> a = std::nullopt, std::optional<double> b = std::nullopt);
    void moveTo(double z, std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt,
                std::optional<double> a = std::nullopt, std::optional<double> b = std::nullopt)
    {
        setAxes(x, y, z, a, b);
    }
    // All five at 0 and X, Y, Z homed.
    void homeAll();
    void jogX(double d) { setAxes(m_x + d, std::nullopt, std::nullopt); }
    void jogY(double d) { setAxes(std::nullopt, m_y + d, std::nullopt); }
    void jogZ(double d) { setAxes(std::nullopt, std::nullopt, m_z + d); }
    void jogA(double d) { setAxes(std::nullopt, std::nullopt, std::nullopt, m_a + d); }
    void jogB(double d) { setAxes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, m_b + d); }
    // The program's distance mode changed: the readouts that show it redraw.
    void modeChanged() { notifyListeners(); }

private:
    double m_x = 0.0, m_y = 0.0, m_z = 0.0, m_a = 0.0, m_b = 0.0;
    bool m_homedX = false, m_homedY = false, m_homedZ = false;
};

// Where the tool is shown: machine x, y, z and the rotary angles a, b.
struct ToolPose {
    double x = 0.0, y = 0.0, z = 0.0, a = 0.0, b = 0.0;
    bool operator==(const ToolPose&) const = default;
};

// One completed motion piece, in machine coordinates.
struct ToolTrace {
    Point3 start;
    Point3 end;
    bool rapid = false;  // else a feed move
};

// The drawn path of the newest pieces, as many as the 3D page draws: a long
// program holds no more than this.
using ToolTraceRing = cnc::MoveRing<ToolTrace, 100000>;

struct RotaryCenter {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const RotaryCenter&) const = default;
};
struct TiltPivot {
    double y = 0.0, z = 0.0;
    bool operator==(const TiltPivot&) const = default;
};
struct BenchCenter {
    double x = 0.0, y = 0.0;
    bool operator==(const BenchCenter&) const = default;
};
struct PointXY {
    double x = 0.0, y = 0.0;
};

class MillingStateRestore;

// The simulated milling machine: configuration, axes, spindle, coolant,
// tools, vise, stock, work offsets, status and the points the 3D page
// reports. A change in any part notifies the state's listeners; the parts
// live as long as the state, so views and the runner may hold them.
class MillingState : public core::ChangeNotifier {
public:
    MillingState(core::Scheduler& clock, MillingServices services = {});
    ~MillingState() override;
    MillingState(const MillingState&) = delete;
    MillingState& operator=(const MillingState&) = delete;

    // --- parts ---
    MillingSpindleState& spindle() { return m_spindle; }
    const MillingSpindleState& spindle() const { return m_spindle; }
    MillingToolManager& toolManager() { return m_toolManager; }
    const MillingToolManager& toolManager() const { return m_toolManager; }
    MillingCoolantState& coolant() { return m_coolant; }
    const MillingCoolantState& coolant() const { return m_coolant; }
    MillingAxes& axes() { return m_axes; }
    const MillingAxes& axes() const { return m_axes; }
    MillingMachineStatus& machineStatus() { return m_status; }
    const MillingMachineStatus& machineStatus() const { return m_status; }
    const MillingVise& vise() const { return m_vise; }
    MillingWorkpiece& workpiece() { return m_workpiece; }
    const MillingWorkpiece& workpiece() const { return m_workpiece; }
    MillingWorkOffsets& workOffsets() { return m_workOffsets; }
    const MillingWorkOffsets& workOffsets() const { return m_workOffsets; }
    const MillingMachineConfig& machineConfig() const { return m_config; }
    const MillingServices& services() const { return m_services; }
    core::Scheduler& clock() const { return *m_clock; }

    bool mainPowerOn() const { return m_mainPowerOn; }
    bool legacySetup() const { return m_legacySetup; }
    const std::optional<RotaryCenter>& rotaryCenter() const { return m_rotaryCenter; }
    const std::optional<TiltPivot>& tiltPivot() const { return m_tiltPivot; }
    const std::optional<BenchCenter>& benchCenter() const { return m_benchCenter; }
    bool awaitingRotaryCenter() const { return m_awaitingRotaryCenter; }
    MillingUnitSystem unitSystem() const { return m_unitSystem; }
    const std::optional<std::string>& brandName() const { return m_brandName; }
    void setBrandName(std::optional<std::string> brand) { m_brandName = std::move(brand); }
    const std::string& programCode() const { return m_programCode; }
    const ToolPose& toolPosition() const { return m_toolPosition; }
    bool lastMoveRapid() const { return m_lastMoveRapid; }
    void setLastMoveRapid(bool rapid) { m_lastMoveRapid = rapid; }
    const ToolTraceRing& toolTraces() const { return m_toolTraces; }
    // Headless runs that draw nothing keep no drawn path (on by default).
    void setKeepToolTraces(bool keep) { m_keepToolTraces = keep; }

    // --- the set-up's operations ---
    MillingPlacement& placement() { return m_placement; }
    const MillingPlacement& placement() const { return m_placement; }
    MillingStockSetup& stock() { return m_stockSetup; }

    Point3 homePosition() const;
    void homeAxes();
    // Touch-off: the active offset (standard or extended) becomes `vector`; notifies.
    void setActiveWorkOffset(const Point3& vector);
    void setProgramCode(const std::string& text);
    void setMainPower(bool on);
    void clearCuts();

    // --- what the interpreter and the runner use ---
    void setUnitSystem(MillingUnitSystem units);
    // Notify only when a value changed.
    void setToolPosition(double x, double y, double z);
    void setRotaryAngles(double a, double b);
    // Without a notification: the end of a segment, before its checks.
    void placeTool(double x, double y, double z);
    void addToolTrace(const ToolTrace& trace);
    Point3 toWorkpieceCoordinates(double x, double y, double z) const;
    double fourthAxisAngle() const;  // radians
    double fifthAxisAngle() const;  // radians
    bool isTilted() const { return std::abs(fifthAxisAngle()) > 1e-6; }
    Point3 toolAxisDirection() const;
    // True when a tool at that machine point stands inside the stock.
    bool isToolInsideStock(double x, double y, double z) const;

    // --- persistence ---
    nlohmann::ordered_json toJson() const;
    // Applies a saved map. The whole map is read first; a value of the wrong
    // type or range throws std::runtime_error and leaves the state as it was.
    void restoreFromJson(const nlohmann::ordered_json& map);

private:
    friend class MillingStateRestore;
    friend class MillingPlacement;
    friend class MillingStockSetup;
    void forward();
    void seatG54AtTravelCenter();

    core::Scheduler* m_clock;
    MillingServices m_services;
    MillingSpindleState m_spindle;
    bool m_mainPowerOn = true;
    MillingToolManager m_toolManager;
    MillingCoolantState m_coolant;
    MillingAxes m_axes;
    MillingMachineStatus m_status;
    MillingVise m_vise;
    bool m_legacySetup = false;
    std::optional<RotaryCenter> m_rotaryCenter;
    std::optional<TiltPivot> m_tiltPivot;
    std::optional<BenchCenter> m_benchCenter;
    bool m_awaitingRotaryCenter = false;
    MillingWorkpiece m_workpiece;
    MillingWorkOffsets m_workOffsets;
    MillingMachineConfig m_config;
    MillingUnitSystem m_unitSystem = MillingUnitSystem::metric;
    std::optional<std::string> m_brandName;
    std::string m_programCode;
    ToolPose m_toolPosition;
    bool m_lastMoveRapid = false;
    ToolTraceRing m_toolTraces;
    bool m_keepToolTraces = true;
    std::vector<core::Subscription> m_partSubscriptions;
    // While a restore applies its parts, their notifications wait for its one.
    bool m_quiet = false;
    MillingPlacement m_placement{*this};
    MillingStockSetup m_stockSetup{*this};
};

}  // namespace dorvilex::milling
