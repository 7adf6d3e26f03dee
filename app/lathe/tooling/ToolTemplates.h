#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe::tooling {

// The kind of tool a template's sketch shows; stored by index.
enum class ToolTemplateType {
    roughingExternal,
    finishingExternal,
    boringInternal,
    drilling,
    grooving,
    threadingExternal,
    threadingInternal,
    profiling
};

// A typical lathe tool standing for a whole tool type where a tool has no
// picture. Immutable; names and descriptions translated when built.
struct ToolTemplate {
    std::string id;
    std::string name;
    std::string designation;
    ToolTemplateType type = ToolTemplateType::roughingExternal;
    std::string description;
    double length = 0.0;
    double width = 0.0;
    double height = 0.0;
    double tipAngle = 0.0;
    double tipRadius = 0.0;
    std::uint32_t bodyColor = 0xFF000000;  // ARGB
    std::uint32_t tipColor = 0xFF000000;
    double maxCutDepth = 0.0;
    double maxCutWidth = 0.0;
    double recommendedSpeed = 0.0;
    double recommendedFeed = 0.0;
    double mountOffsetX = 0.0;
    double mountOffsetY = 0.0;
    double mountOffsetZ = 0.0;

    nlohmann::ordered_json toJson() const;
};

// The eight built-in templates, T01 to T08, in their texts of the moment.
ToolTemplate templateT01(const LatheText& text);
ToolTemplate templateT02(const LatheText& text);
ToolTemplate templateT03(const LatheText& text);
ToolTemplate templateT04(const LatheText& text);
ToolTemplate templateT05(const LatheText& text);
ToolTemplate templateT06(const LatheText& text);
ToolTemplate templateT07(const LatheText& text);
ToolTemplate templateT08(const LatheText& text);

// Mills share the finishing template; profiling and neutral tools T08.
ToolTemplate templateForToolType(ToolType type, const LatheText& text);

}  // namespace dorvilex::lathe::tooling
