#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dorvilex::lathe {

class LatheText;

// Stored by index in tool JSON: append new values at the end only.
enum class ToolType {
    turning,
    profiling,
    boring,
    internalBoring,
    grooving,
    threadingExternal,
    threadingInternal,
    drilling,
    milling,
    torusMilling,
    threadMilling,
    neutral
};
inline constexpr int kToolTypeCount = 12;

// Stored by letter; an index in this order is read too.
enum class InsertShape { R, S, T, V, D, C, W, H, O, P, L, K, A };
inline constexpr int kInsertShapeCount = 13;

// Cutting-tip direction 0..9, stored as its number.
enum class TipDirection { tip0, tip1, tip2, tip3, tip4, tip5, tip6, tip7, tip8, tip9 };

// Stored by index: append new values at the end only. Files written before
// this order named index 1 esternoRadiale and index 4 radialeMotorizzato;
// LatheTool::fromJson tells them apart by the holder key they carry.
enum class HolderType {
    frontaleEsterno,
    frontaleEsternoL,
    frontaleInterno,
    frontaleInternoMotorizzato,
    cuneo,
    mandrinetto,
    vuoto,
    esternoRadiale
};
inline constexpr int kHolderTypeCount = 8;

// How a tool sits in the turret; its tag enters the geometry cache key.
enum class ToolNoseFamily { external, internal, axial, radial };

std::string_view valueName(ToolType v);
std::string_view valueName(HolderType v);
std::string_view valueName(InsertShape v);
// "ext", "int", "axial", "radial".
std::string_view familyTag(ToolNoseFamily family);
// The fixed Italian labels the tool list prints, and the holders' descriptions.
std::string_view toolTypeLabel(ToolType v);
std::string_view holderTypeLabel(HolderType v);
std::string_view holderTypeDescription(HolderType v);

// The value with that number / letter: tip0 / D when none has it.
TipDirection tipDirectionFromIndex(int number);
InsertShape insertShapeFromLetter(std::string_view letter);

// "toolType_" + value name; the launcher shows the translation of "lathe." + this.
std::string toolTypeLabelKey(ToolType type);

struct LatheTool;

// The values copyWith changes; the rest is copied.
struct LatheToolChanges {
    std::optional<int> toolNumber = {};
    std::optional<double> offsetX = {};
    std::optional<double> offsetY = {};
    std::optional<double> offsetZ = {};
    std::optional<TipDirection> tip = {};
    std::optional<double> noseRadius = {};
    std::optional<bool> isActive = {};
    std::optional<double> baseGeometryX = {};
    std::optional<double> baseGeometryZ = {};
    std::optional<std::map<std::string, std::array<double, 3>>> mountOffsets = {};
    std::optional<std::string> nominalKey = {};
};

// One lathe tool. Plain value: copies are independent. A record made in code
// takes the default roughing tool's values; one read from JSON takes the
// file defaults of fromJson for what it lacks.
struct LatheTool {
    int toolNumber = 1;
    std::string name;
    ToolType type = ToolType::turning;
    InsertShape insertShape = InsertShape::C;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;
    TipDirection tip = TipDirection::tip3;
    double noseRadius = 0.8;
    double inscribedDiameter = 12.7;
    bool isActive = true;
    double baseGeometryX = 45.0;  // radius
    double baseGeometryZ = 85.0;
    double drillDiameter = 0.0;
    double millingDiameter = 0.0;
    double tipAngle = 0.0;
    double cuttingLength = 0.0;
    double shankLength = 0.0;
    double shankDiameter = 0.0;
    double segmentRadius = 0.0;
    double threadPitch = 1.25;
    double threadAngle = 60.0;
    double bAngle = 0.0;
    double visualOffsetX = 0.0;
    double visualOffsetY = 0.0;
    double visualRotation = 0.0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    HolderType holderType = HolderType::frontaleEsterno;
    std::string glbToolId;
    double sporgenza = 30.0;
    std::map<std::string, std::array<double, 3>> mountOffsets;
    std::string nominalKey;

    // The default roughing tool, its name translated at the time of the call.
    static LatheTool defaultRoughing(const LatheText& text);

    // Model id + "@" + holder value name: the key of the mount offsets.
    std::string holderKey() const;
    // holderKey() + "@ch" + channel: the key of the measured shapes.
    std::string channelHolderKey(int channel = 1) const;
    // "ch1|SDJCR2525M11_DX@esternoRadiale|30.00|ext": the key of a measured base geometry.
    std::string geometryCacheKey(int channel) const;
    ToolNoseFamily mountFamily() const;

    LatheTool copyWith(const LatheToolChanges& changes) const;
    // This record in the slot of `replaced`: the slot's mount-offset memory
    // passes on, and a holder key the slot has seen gets its wear offsets back.
    LatheTool remountFrom(const LatheTool& replaced) const;
    // Base geometry measured on the 3D model under `key`. The first
    // measurement moves wear offsets within 2 mm onto the new base, so that
    // base plus wear stays where it was.
    LatheTool applyMeasuredGeometry(const std::string& key, double x, double z) const;

    // Drills, mills and taps turn themselves (tip = carriage for motion).
    bool isRotating() const;

    // Tip offset from the carriage: base geometry plus wear offsets.
    double tipDx() const { return baseGeometryX + offsetX; }
    double tipDz() const { return baseGeometryZ + offsetZ; }

    // 33 keys in field order; mountOffsets records the current offsets under holderKey().
    nlohmann::ordered_json toJson() const;
    // Absent or null keys take the file defaults (turning, insert D, tip3,
    // nose radius 0.4, inscribed 9.525, base geometry 0, holder
    // frontaleEsterno, overhang 30). A record without "baseGeometryX" predates
    // base geometry: its offsets X and Z become the base. Throws
    // cnc::json::DecodeError on a mistyped value or an index out of range.
    static LatheTool fromJson(const nlohmann::ordered_json& json);
};

}  // namespace dorvilex::lathe
