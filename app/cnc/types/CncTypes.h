#pragma once

#include <cmath>
#include <optional>
#include <string_view>

// The vocabulary every machine shares: positions, kinds of move, the dialect
// an engine reads, stock materials, units and a run's state.
namespace dorvilex::cnc {

// A machine position in millimetres.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3 operator*(double k) const { return {x * k, y * k, z * k}; }
    bool operator==(const Point3&) const = default;
    double distanceTo(const Point3& o) const
    {
        const double dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

// Which machine a screen, program or preference belongs to. Where a file
// or preference keeps it, the stored form is that store's own.
enum class MachineKind { lathe, mill, printer };

// Kind of a tool move: G00, G01/G02/G03, thread cutting.
enum class ToolPathType { rapid, feed, threading };

// The interpreter family a control runs on; stored by value name, and by
// index (0 fanuc … 4 pal) where a control's record keeps it.
enum class EngineDialect { fanuc, siemens, okuma, heidenhain, pal };

// Stored by index in saved states and preferences: keep the order, append at the end.
enum class WorkpieceMaterialType {
    steel,
    aluminum,
    brass,
    copper,
    titanium,
    stainless,
    castIron,
    bronze,
    plastic,
    plasticBlue,
    plasticRed,
    plasticGreen,
    plasticYellow,
    plasticBlack
};
inline constexpr int kWorkpieceMaterialTypeCount = 14;

enum class UnitSystem { metric, inch };

// A program run's state.
enum class ExecutionState { idle, loaded, running, paused, completed };

std::string_view valueName(ToolPathType v);
std::string_view valueName(EngineDialect v);
std::optional<EngineDialect> engineDialectFromName(std::string_view name);

}  // namespace dorvilex::cnc
