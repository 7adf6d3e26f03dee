/*
 * Maps the mill's enums to their text names and back, and wraps the Qt-based core services in
 * callbacks that use standard strings. Each enum has one table in the order of its values:
 * valueName and materialName index it, the FromName functions search it, so both directions agree.
 */
#include "app/milling/machine/MillingTypes.h"

#include "app/core/services/Services.h"

#include <array>

namespace dorvilex::milling {

namespace {

// The position in each table is the enum value, so a new enumerator needs its name at the same
// place. Too many names fail to compile; too few leave empty entries at the end.
constexpr std::array<std::string_view, 5> kOrigins{"frontLeft", "frontRight", "backLeft", "backRight",
                                                   "center"};
constexpr std::array<std::string_view, kMillingToolTypeCount> kToolTypes{
    "endMill", "faceMill", "ballEndMill", "chamferMill", "drillBit",
    "tap",     "reamer",   "boring",      "tSlotCutter", "parabolicMill"};
constexpr std::array<std::string_view, kMillingViseTypeCount> kViseTypes{
    "none", "mechanical", "pneumatic", "hydraulic", "magnetic", "wedgeClamps", "clamps", "vacuum"};
constexpr std::array<std::string_view, kMillingWorkZeroCount> kWorkZeros{
    "frontLeft",        "frontRight",     "backLeft",        "backRight",    "center", "bottomFrontLeft",
    "bottomFrontRight", "bottomBackLeft", "bottomBackRight", "bottomCenter", "custom"};
constexpr std::array<std::string_view, cnc::kWorkpieceMaterialTypeCount> kMaterials{
    "steel",  "aluminum", "brass",       "copper",     "titanium",     "stainless",     "castIron",
    "bronze", "plastic",  "plasticBlue", "plasticRed", "plasticGreen", "plasticYellow", "plasticBlack"};

// Compares exactly, including case. An unknown name gives nullopt and the caller picks the
// fallback, as MillingVise::fromJson does with the mechanical vise.
template <typename E, std::size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

// These lookups check no range: the value must be a real enumerator, so bound an index read from a
// file before casting it.
std::string_view valueName(MillingMachineOrigin v) { return kOrigins[static_cast<std::size_t>(v)]; }
std::string_view valueName(MillingToolType v) { return kToolTypes[static_cast<std::size_t>(v)]; }
std::string_view valueName(MillingViseType v) { return kViseTypes[static_cast<std::size_t>(v)]; }
std::string_view valueName(MillingWorkZero v) { return kWorkZeros[static_cast<std::size_t>(v)]; }
std::string_view materialName(MillingMaterialType v) { return kMaterials[static_cast<std::size_t>(v)]; }

std::optional<MillingMachineOrigin> machineOriginFromName(std::string_view name)
{
    return fromName<MillingMachineOrigin>(kOrigins, name);
}
std::optional<MillingViseType> viseTypeFromName(std::string_view name)
{
    return fromName<MillingViseType>(kViseTypes, name);
}
std::optional<MillingMaterialType> materialFromName(std::string_view name)
{
    return fromName<MillingMaterialType>(kMaterials, name);
}

std::string MillingServices::text(std::string_view key, const TextArgs& args) const
{
    return cnc::keyText(translator, key, args);
}

MillingServices millingServices(const core::Services& services)
{
    // Both callbacks keep this pointer, not a copy, so the services must outlive the returned
    // object.
    const core::Services* s = &services;
    // The length is passed along because a string_view need not end in a zero byte.
    auto qt
        = [](std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); };
    return MillingServices{
        .translator =
            [s, qt](std::string_view key, const TextArgs& args) {
                core::TrArgs trArgs;
                for (const auto& [name, value] : args)
                    trArgs.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
                return s->tr(qt(key), trArgs).toStdString();
            },
        .breadcrumbs = [s, qt](std::string_view action) { s->breadcrumb(qt(action)); },
    };
}

}  // namespace dorvilex::milling
