#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/EnumTable.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::lathe {

// The shared vocabulary; inside the lathe model X is a radius everywhere.
using cnc::EngineDialect;
using cnc::engineDialectFromName;
using cnc::kWorkpieceMaterialTypeCount;
using cnc::Point3;
using cnc::ToolPathType;
using cnc::UnitSystem;
using cnc::valueName;
using cnc::WorkpieceMaterialType;

// Stored by index in the saved lathe state: keep the order, append at the end.
enum class MachineType { mandrinoTornio, fantinaMobile, fantinaMobileSemplice };
inline constexpr int kMachineTypeCount = 3;
enum class TailstockType { none, tailstock, subSpindle };
inline constexpr int kTailstockTypeCount = 3;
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

std::string_view valueName(MachineType v);
std::string_view valueName(TailstockType v);

using core::rowsInEnumOrder;

// Text form of a point in debug lines.
std::string pointText(const Point3& p);

}  // namespace dorvilex::lathe
