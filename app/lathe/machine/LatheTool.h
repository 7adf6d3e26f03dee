#pragma once

#include <array>
#include <map>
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

// Stored by letter.
enum class InsertShape { C, D, V, W, T, S, R, K };

// Cutting-tip direction 0..9, stored as its number.
enum class TipDirection { tip0, tip1, tip2, tip3, tip4, tip5, tip6, tip7, tip8, tip9 };

// Stored by index: append new values at the end only.
enum class HolderType {
    frontaleEsterno,
    esternoRadiale,
    frontaleInterno,
    frontaleInternoMotorizzato,
    radialeMotorizzato,
    mandrinetto
};

std::string_view valueName(ToolType v);
std::string_view valueName(HolderType v);
std::string_view valueName(InsertShape v);

// "toolType_" + value name; the launcher shows the translation of "lathe." + this.
std::string toolTypeLabelKey(ToolType type);

// One lathe tool. Plain value: copies are independent.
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

    // Drills, mills and taps turn themselves (tip = carriage for motion).
    bool isRotating() const;

    // Tip offset from the carriage: base geometry plus wear offsets.
    double tipDx() const { return baseGeometryX + offsetX; }
    double tipDz() const { return baseGeometryZ + offsetZ; }

    // 33 keys in field order; mountOffsets records the current offsets under holderKey().
    nlohmann::ordered_json toJson() const;
    // Missing or mistyped keys keep the default tool's values.
    static LatheTool fromJson(const nlohmann::ordered_json& json, const LatheText& text);
};

}  // namespace dorvilex::lathe
