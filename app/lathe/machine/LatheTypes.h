#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::lathe {

// A machine position in millimetres; X is a radius everywhere inside the model.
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

// Kind of a tool move: G00, G01/G02/G03, thread cutting.
enum class ToolPathType { rapid, feed, threading };

// The dialect family an interpreter engine reads; stored by value name.
enum class EngineDialect { fanuc, siemens, okuma, heidenhain, pal };

// Stored by index in the saved lathe state: keep the order, append at the end.
enum class MachineType { mandrinoTornio, fantinaMobile, fantinaMobileSemplice };
inline constexpr int kMachineTypeCount = 3;
enum class TailstockType { none, tailstock, subSpindle };
inline constexpr int kTailstockTypeCount = 3;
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
enum class ChuckType { threeJaw, fourJaw, collet };

// The stock as it was set up on a spindle: radius and length raw, the bore a diameter.
struct StockSetup {
    double radius = 0.0;
    double length = 0.0;
    bool tubular = false;
    double innerDiameter = 0.0;
    double gripLength = 50.0;
    bool internalGrip = false;
    WorkpieceMaterialType material = WorkpieceMaterialType::steel;
};

// The two spindles, each with its chuck: channel 1 rides the main spindle,
// channel 2 the sub-spindle.
enum class Spindle { main, sub };

std::string_view valueName(ToolPathType v);
std::string_view valueName(EngineDialect v);
std::string_view valueName(MachineType v);
std::string_view valueName(TailstockType v);
std::optional<EngineDialect> engineDialectFromName(std::string_view name);

// True when every row of a lookup table stands at the position of its enum
// value, so that the table can be indexed by the value (checked at compile time).
template <typename Row, typename Enum, std::size_t N>
constexpr bool rowsInEnumOrder(const Row (&rows)[N], Enum Row::*key)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    return true;
}

// Text form of a point in debug lines.
std::string pointText(const Point3& p);

}  // namespace dorvilex::lathe
