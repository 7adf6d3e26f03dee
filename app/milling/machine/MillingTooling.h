#pragma once

#include "app/cnc/tool/ToolEnvelope.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/milling/machine/MillingTypes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {

// One tool record; lengths in mm, angles in degrees.
struct MillingTool {
    int number = 0;  // the T word
    std::string description;
    MillingToolType type = MillingToolType::endMill;
    double diameter = 10.0;
    double length = 75.0;
    double offsetZ = 0.0;
    double offsetRadius = 0.0;
    int flutes = 4;
    double cornerRadius = 0.0;
    double tipAngle = 0.0;
    double fluteLength = 0.0;
    double shankDiameter = 0.0;
    double segmentRadius = 0.0;  // profile radius of a barrel cutter

    nlohmann::ordered_json toJson() const;
    // "number" is required; throws std::runtime_error on a wrong type or a type index outside 0..9.
    static MillingTool fromJson(const nlohmann::ordered_json& j, const std::string& where = "tool");

    bool operator==(const MillingTool&) const = default;
};

// The tool table of MillingState::resetSetup.
std::vector<MillingTool> defaultMillingTools();

// The spindle tool as the 3D page draws it; {"type": "none", …} without one.
nlohmann::ordered_json millingToolForViewer(const MillingTool* tool);

// Height of the cutting part the material removal assumes for a tool.
double envelopeHeight(const MillingTool& tool);
cnc::ToolEnvelope toolEnvelopeFor(const MillingTool& tool);
// Height of the cutter's lower edge above its tip at radial distance r from the axis.
double cutterProfileHeight(MillingToolType type, const cnc::ToolEnvelope* envelope, double r, double radius,
                           double cornerRadius, double tipAngle);

// The tool table and the 50-pocket carousel.
class MillingToolManager : public core::ChangeNotifier {
public:
    static constexpr int kPocketCount = 50;

    // Copies: a view keeps what it read while the table changes.
    std::vector<MillingTool> tools() const { return m_tools; }
    const std::vector<MillingTool>& toolTable() const { return m_tools; }
    const MillingTool* find(int number) const;
    int activeToolNumber() const { return m_activeToolNumber; }
    bool toolLoaded() const { return m_toolLoaded; }
    std::optional<int> nextTool() const { return m_nextTool; }
    // Entry p (1..50) holds the tool in pocket p, 0 when empty; entry 0 is no pocket.
    const std::array<int, kPocketCount + 1>& pockets() const { return m_pockets; }

    // Replaces every tool of that number, keeps the table sorted by number.
    void upsertTool(const MillingTool& tool);
    // The tool editor's save: the first tool of that number is replaced in place.
    void saveTool(const MillingTool& tool);
    // Every tool of that number goes; the spindle empties when it held it.
    // The pockets keep their numbers.
    void removeTool(int number);
    const MillingTool* activeTool() const;
    void prepareTool(int n);
    // M6: the prepared tool goes into the spindle from `pocket` (or the pocket
    // it sits in) and the spindle's tool back into the carousel.
    void loadPendingTool(std::optional<int> pocket = std::nullopt);
    void setBreadcrumbs(std::function<void(std::string_view)> sink) { m_breadcrumbs = std::move(sink); }

    std::optional<int> pocketOf(int n) const;
    int pocketForTool(int n) const;

    // Restore, without notifications: the table as saved (in its order), the
    // carousel, and the spindle tool with whether the table holds it.
    void restoreTable(std::vector<MillingTool> tools) { m_tools = std::move(tools); }
    void restorePockets(const std::array<int, kPocketCount + 1>& pockets) { m_pockets = pockets; }
    void restoreActive(int number)
    {
        m_activeToolNumber = number;
        m_toolLoaded = number != 0 && find(number) != nullptr;
    }
    void changed() { notifyListeners(); }

private:
    int firstEmptyPocket() const;

    std::vector<MillingTool> m_tools;
    int m_activeToolNumber = 0;
    bool m_toolLoaded = false;
    std::optional<int> m_nextTool;
    std::array<int, kPocketCount + 1> m_pockets = initialPockets();
    std::function<void(std::string_view)> m_breadcrumbs;

    static std::array<int, kPocketCount + 1> initialPockets();
};

class MillingSpindleState : public core::ChangeNotifier {
public:
    static constexpr double kMaxSpeed = 50000.0;
    // The override dials and the model share one range: the feed and spindle
    // overrides stop at 150 %, as on the lathe's feed dial and on the
    // controls the simulator follows; the rapid override at 100 %.
    static constexpr double kMaxSpindleOverride = 150.0;
    static constexpr double kMaxFeedOverride = 150.0;
    static constexpr double kMaxRapidOverride = 100.0;

    bool running() const { return m_running; }
    SpindleDirection direction() const { return m_direction; }
    double speed() const { return m_speed; }
    int gear() const { return m_gear; }
    double spindleOverride() const { return m_spindleOverride; }
    double feedOverride() const { return m_feedOverride; }
    double rapidOverride() const { return m_rapidOverride; }
    double feedRate() const { return m_feedRate; }
    double effectiveSpeed() const { return m_speed * m_spindleOverride / 100.0; }
    double effectiveFeed() const { return m_feedRate * m_feedOverride / 100.0; }

    void setSpeed(double rpm);
    void startCW();
    void startCCW();
    void stop();
    void setGear(int n);
    void setSpindleOverride(double v);
    void setFeedOverride(double v);
    void setRapidOverride(double v);
    // The program's speed mode (G96/G97) changed: the readouts that show it redraw.
    void modeChanged() { notifyListeners(); }
    // F word, held to 0 .. 100000 mm/min.
    void setFeedRate(double f);
    // M19: the spindle stops oriented.
    void orient();

private:
    // Turning in `direction`; the log says "CW" or "CCW" and the M code.
    void start(SpindleDirection direction, const char* name, const char* code);
    void halt(const char* logLine);
    // One of the override dials, held to 0 .. max (a NaN is no override: 100 %).
    void setOverride(double& dial, double v, double max);

    bool m_running = false;
    SpindleDirection m_direction = SpindleDirection::cw;
    double m_speed = 0.0;
    int m_gear = 1;
    double m_spindleOverride = 100.0;
    double m_feedOverride = 100.0;
    double m_rapidOverride = 100.0;
    double m_feedRate = 0.0;
};

class MillingCoolantState : public core::ChangeNotifier {
public:
    bool external() const { return m_external; }  // flood, M8
    bool mist() const { return m_mist; }  // M7
    // What the 3D page shows.
    bool anyOn() const { return m_external || m_mist; }

    void externalOn();
    void externalOff();
    void mistOn();
    void allOff();

private:
    void set(bool external, bool mist, const char* logLine);

    bool m_external = false;
    bool m_mist = false;
};

// An axis-aligned box in work coordinates, mm.
struct Box3 {
    double x0, x1, y0, y1, z0, z1;
};

struct MillingVise {
    MillingViseType type = MillingViseType::mechanical;
    double jawWidth = 125.0;
    double jawHeight = 25.0;

    // Height of the stock's seat above the machine table.
    double seatHeight() const { return seatHeightOf(type); }
    static double seatHeightOf(MillingViseType type);
    // The clamping's solid parts around a stock of that size and origin.
    std::vector<Box3> collisionBoxes(double width, double depth, double height, double originX,
                                     double originY, double originZ) const;

    nlohmann::ordered_json toJson() const;
    static MillingVise fromJson(const nlohmann::ordered_json& j);
    bool operator==(const MillingVise&) const = default;
};

struct MillingWorkOffset {
    std::string name;
    int code = 0;
    Point3 vector;

    nlohmann::ordered_json toJson() const;
    // "name" and "code" required.
    static MillingWorkOffset fromJson(const nlohmann::ordered_json& j, const std::string& where);
    bool operator==(const MillingWorkOffset&) const = default;
};

// G54 … G59 and G54.1 P1 … P48. G54 is the work zero the placement moves.
struct MillingWorkOffsets {
    static constexpr int kStandardCount = 6;
    static constexpr int kExtendedCount = 48;

    std::array<MillingWorkOffset, kStandardCount> offsets = standard();
    int activeIndex = 0;
    std::array<MillingWorkOffset, kExtendedCount> extended = extendedOffsets();
    std::optional<int> activeExt;  // n of G54.1 Pn

    const Point3& g54() const { return offsets[0].vector; }
    Point3& g54() { return offsets[0].vector; }
    // The extended offset when one is active, else the standard one at the active index.
    const MillingWorkOffset& active() const;
    void setActive(int index);
    void setActiveOffset(const Point3& vector);
    // G54 … G59 by code 54 … 59: true when the code names one.
    bool selectByCode(int code);
    // G54.1 Pn: true for n in 1..48.
    bool selectExtended(int n);

    bool operator==(const MillingWorkOffsets&) const = default;

private:
    static std::array<MillingWorkOffset, kStandardCount> standard();
    static std::array<MillingWorkOffset, kExtendedCount> extendedOffsets();
};

}  // namespace dorvilex::milling
