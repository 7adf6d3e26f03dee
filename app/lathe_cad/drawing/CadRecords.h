#pragma once

#include "app/cad/records/DrawingFields.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lathe drawing: drawn elements, one layer record per element, the
// machining profile, dimensions and thread annotations, each with its JSON
// form. Two kinds of point occur: canvas pixels (y downwards), which follow
// the view, and machine points in lathe coordinates (X a diameter, Z along
// the spindle), which are what is kept.
namespace dorvilex::lathe_cad {

using Json = nlohmann::ordered_json;

// The text of a translation key (the records name their defaults by key).
using Translate = std::function<std::string(std::string_view key)>;
// The key itself when there is no translator.
std::string translated(const Translate& tr, std::string_view key);

struct CanvasPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CanvasPoint&) const = default;
};

// X a diameter in mm, Z in mm; stored as {"x": X, "y": Z}.
struct MachinePoint {
    double x = 0.0;
    double z = 0.0;
    bool operator==(const MachinePoint&) const = default;
};

class LatheView;

// Stored by value name.
enum class ElementType { line, arc, circle, chamfer, groove, thread, freehand, eraser };
std::string_view elementTypeName(ElementType type);

struct CadElement {
    ElementType type = ElementType::line;
    std::vector<CanvasPoint> points;
    std::uint32_t color = 0xFF000000;
    double strokeWidth = 2.0;
    std::optional<double> chamferSize;
    std::optional<double> chamferAngle;
    std::optional<double> grooveWidth;
    std::optional<double> grooveDepth;
    std::optional<bool> grooveFlipZ;
    std::optional<bool> grooveFlipX;
    std::optional<std::string> threadInfo;
    std::optional<bool> threadAtCrest;
    // Empty: no machine points (a freehand stroke, or canvas-only geometry).
    std::vector<MachinePoint> mc;
    std::optional<std::string> layerId;
    std::optional<bool> arcClockwise;
    std::optional<double> arcRadius;  // mm
    std::optional<CanvasPoint> arcCenter;
    std::optional<double> arcStartAngle;  // radians on the canvas
    std::optional<double> arcEndAngle;

    // The view converts canvas geometry where there are no machine points.
    Json toJson(const LatheView& view) const;
    // Strict for the kinds of the keys; an unknown "type" reads as a line.
    static core::Result<CadElement> fromJson(const Json& json);
};

// Centre, start and end of an arc computed from its canvas centre, radius
// and angles, in lathe coordinates.
std::vector<MachinePoint> arcMachinePointsFromAngles(const CadElement& arc, const LatheView& view);

enum class CadLayerType { line, arc, circle, chamfer, groove, thread };
std::string_view layerTypeName(CadLayerType type);
std::uint32_t defaultLayerColor(CadLayerType type);
// The key of the layer type's label ("lathe.cadt_line" …).
std::string_view layerTypeLabelKey(CadLayerType type);

struct CadLayer : cad::ProfileLayer<MachinePoint, CadLayerType> {
    std::optional<double> grooveDepth;
    std::optional<double> grooveWidth;
    std::optional<std::string> threadInfo;
    std::optional<double> chamferSize;
    std::optional<double> chamferAngle;
    std::optional<std::string> connectedStartId;
    std::optional<std::string> connectedEndId;

    // A layer with a fresh id and the type's colour.
    static CadLayer make(CadLayerType type, std::string name, std::vector<MachinePoint> mc);

    std::optional<MachinePoint> start() const;
    std::optional<MachinePoint> end() const;

    Json toJson() const;
    static core::Result<CadLayer> fromJson(const Json& json, const Translate& tr);
};

// Milliseconds since the epoch, "_", and a counter of this process.
std::string generateLayerId();

struct CadProfile {
    std::string name;
    std::vector<CadLayer> layers;
    std::string toolCompensation = "G40";
    double rawDiameter = 40.0;
    double rawLength = 100.0;
    std::vector<std::string> manualChain;

    // The layers of the manual chain in its order; ids without a layer are
    // skipped, an id given twice yields its layer twice.
    std::vector<const CadLayer*> chainedLayers() const;
    // Links every pair of layers whose ends lie closer than 2 mm.
    void recomputeConnections();

    Json toJson() const;
    static core::Result<CadProfile> fromJson(const Json& json, const Translate& tr);
};

struct CadThread {
    CanvasPoint position;
    double diameter = 0.0;
    double pitch = 0.0;
    double length = 10.0;
    bool isMetric = true;
    std::string designation;

    Json toJson() const;
    static core::Result<CadThread> fromJson(const Json& json);
    bool operator==(const CadThread&) const = default;
};

// Stored by index.
enum class DimensionType { horizontal, vertical, radius, angle, chamfer, lineAngle, label };

struct CadDimension : cad::DrawingDimension<MachinePoint, DimensionType> {
    // A field not given keeps its value (so the label cannot be cleared).
    CadDimension copyWith(std::optional<MachinePoint> newStart, std::optional<MachinePoint> newEnd,
                          std::optional<std::string> newLabel) const;

    Json toJson() const;
    static core::Result<CadDimension> fromJson(const Json& json);
    bool operator==(const CadDimension&) const = default;
};

}  // namespace dorvilex::lathe_cad
