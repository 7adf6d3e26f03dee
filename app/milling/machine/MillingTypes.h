#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/cnc/types/KeyText.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The milling machine's enums. Their declaration orders are part of the saved
// state: some are stored by index, the others by value name.
namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling {

using MillingMaterialType = cnc::WorkpieceMaterialType;
using MillingUnitSystem = cnc::UnitSystem;
using cnc::Point3;

// Where the travel ranges start; stored by name.
enum class MillingMachineOrigin { frontLeft, frontRight, backLeft, backRight, center };
// Stored by index: 0 manual, 1 automatic.
enum class ToolChangeType { manual, automatic };
// Stored by index.
enum class MillingToolType {
    endMill,
    faceMill,
    ballEndMill,
    chamferMill,
    drillBit,
    tap,
    reamer,
    boring,
    tSlotCutter,
    parabolicMill
};
inline constexpr int kMillingToolTypeCount = 10;
// Stored by name.
enum class MillingViseType { none, mechanical, pneumatic, hydraulic, magnetic, wedgeClamps, clamps, vacuum };
inline constexpr int kMillingViseTypeCount = 8;
// Front is the stock's low-Y side, left its low-X side; the first five put the
// zero on the top face, the bottom ones on the seat.
enum class MillingWorkZero {
    frontLeft,
    frontRight,
    backLeft,
    backRight,
    center,
    bottomFrontLeft,
    bottomFrontRight,
    bottomBackLeft,
    bottomBackRight,
    bottomCenter,
    custom
};
inline constexpr int kMillingWorkZeroCount = 11;
enum class SpindleDirection { cw, ccw };

std::string_view valueName(MillingMachineOrigin v);
std::string_view valueName(MillingToolType v);
std::string_view valueName(MillingViseType v);
std::string_view valueName(MillingWorkZero v);
std::string_view materialName(MillingMaterialType v);
std::optional<MillingMachineOrigin> machineOriginFromName(std::string_view name);
std::optional<MillingViseType> viseTypeFromName(std::string_view name);
std::optional<MillingMaterialType> materialFromName(std::string_view name);

// Named arguments of a translated message, numbers already formatted.
using TextArgs = cnc::KeyTextArgs;

// What the headless model takes from the application's services: the
// translation of its messages (keys of the namespace "fresa") and the
// crash-report trail. Without a translator a message is its key followed by
// its arguments, so alarms with different arguments stay distinct.
struct MillingServices {
    cnc::KeyTranslator translator;
    std::function<void(std::string_view action)> breadcrumbs;

    std::string text(std::string_view key, const TextArgs& args = {}) const;
    void breadcrumb(std::string_view action) const
    {
        if (breadcrumbs)
            breadcrumbs(action);
    }
};

// The mill's part of the application's services, which must outlive it.
MillingServices millingServices(const core::Services& services);

}  // namespace dorvilex::milling
