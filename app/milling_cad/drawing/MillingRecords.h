#pragma once

#include "app/cad/records/DrawingFields.h"
#include "app/cnc/geometry/PlanePoint.h"
#include "app/core/base/Result.h"
#include "app/milling_cad/drawing/MillingJson.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The milling drawing's records and their JSON forms: drawn elements,
// dimensions, the machining layers with their project, the title block and
// the saved drawing. Millimetres have y up; canvas points y down.
namespace dorvilex::milling_cad {

using Json = json::Json;
using Point = cnc::PlanePoint;
// The text of a translation key in the current language.
using Translate = std::function<std::string(const std::string& key)>;

// Stored by index in the drawing.
enum class ElementType { line, arc, circle, rectangle, polygon, slot, freehand, eraser };
// Stored by value name in the project.
enum class LayerType { line, arc, circle, rectangle, polygon, slot };
enum class MillingOperation { contour, pocket, drill, engrave };
// Stored by index.
enum class DimensionType { horizontal, vertical, radius, angle, label };

std::string_view layerTypeName(LayerType type);
std::string_view operationName(MillingOperation op);
std::string_view elementTypeName(ElementType type);
// Exact, case-sensitive; an unknown name reads as line / contour.
LayerType layerTypeFromName(std::string_view name);
MillingOperation operationFromName(std::string_view name);
// "fresa.lt_" and the value name, translated.
std::string layerTypeLabel(LayerType type, const Translate& tr);
// The time in whole milliseconds, "_" and a sequence number of the process.
std::string newLayerId(const QDateTime& now);

struct MillingCadElement {
    ElementType type = ElementType::line;
    std::vector<Point> points;  // canvas; derived, never stored
    std::uint32_t color = 0xFF000000;
    double strokeWidth = 2.0;
    std::optional<std::vector<Point>> machineCoords;  // mm
    std::optional<std::string> layerId;  // runtime only
    std::optional<bool> arcClockwise;
    std::optional<double> arcRadius;  // mm; half width of a slot
    std::optional<Point> centre;  // canvas; runtime only
    std::optional<double> arcStartAngle;
    std::optional<double> arcEndAngle;

    Json toJson() const;
    static core::Result<MillingCadElement> fromJson(const Json& json);
};

struct MillingCadDimension : cad::DrawingDimension<Point, DimensionType> {
    Json toJson() const;
    static core::Result<MillingCadDimension> fromJson(const Json& json);
};

struct MillingCamLayer : cad::ProfileLayer<Point, LayerType> {
    double depthZ = -5.0;
    MillingOperation operation = MillingOperation::contour;
    std::string toolCompensation = "G41";

    Json toJson() const;
    static core::Result<MillingCamLayer> fromJson(const Json& json, const Translate& tr,
                                                  const QDateTime& now);
};

// The colour a layer read without one takes, by its type.
std::uint32_t defaultLayerColor(LayerType type);

struct MillingCamProject {
    std::string name;
    std::vector<MillingCamLayer> layers;
    double workpieceWidth = 100.0;
    double workpieceHeight = 100.0;
    double workpieceDepth = 20.0;
    std::string workOffset = "G54";
    std::string toolCompensation = "G41";

    Json toJson() const;
    static core::Result<MillingCamProject> fromJson(const Json& json, const Translate& tr,
                                                    const QDateTime& now);
};

struct MillingCartiglio : cad::TitleBlockTexts {
    Json toJson() const;
    static core::Result<MillingCartiglio> fromJson(const Json& json);
};

struct MillingCadDrawing : cad::DrawingHead, cad::DrawingTail {
    double workpieceWidth = 100.0;
    double workpieceHeight = 100.0;
    double workpieceDepth = 20.0;
    Json dimensionsJson = Json::array();
    Json rawElementsJson = Json::array();

    Json toJson() const;
    static core::Result<MillingCadDrawing> fromJson(const Json& json);
};

// The id of the built-in example plate; never stored.
inline constexpr std::string_view exampleDrawingId = "__demo__";
// The ten element maps of the example plate (120 × 80 mm).
std::vector<Json> exampleDrawingElements();

// Every character but ASCII letters, digits, '_', white space and '-' goes,
// the ends are trimmed and each space becomes '_' ("Plate 1/2 (rev)" gives
// "Plate_12_rev").
std::string sanitizeFileName(std::string_view text);

}  // namespace dorvilex::milling_cad
