#pragma once

#include "app/cnc/geometry/PlanePoint.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::cad {

// A drawing point in millimetres is the 2D kernel's point: u along the
// spindle axis (DXF X), v the signed distance from it (DXF Y).
using cnc::PlanePoint;

enum class DxfRecordType : std::uint8_t {
    Line,
    Arc,
    Circle,
    DimLinear,
    DimAngle,
    DimRadius,
    DimDiam,
    Rough,
    // Kept for outside comparison; the CAD-CAM records have no text entity.
    Text,
};

enum class RoughKind : std::uint8_t { Any, Removal, NoRemoval };

// One drawn record in plain data: the reader fills a flat vector of these
// without a map or a string per entity. Points in millimetres, world
// coordinates. An arc is start, a point on it, end; a circle its centre and
// its point at angle 0.
struct DxfRecord {
    DxfRecordType type = DxfRecordType::Line;
    std::uint8_t pointCount = 0;
    RoughKind roughKind = RoughKind::Any;
    std::array<PlanePoint, 4> pts{};
    // Index into DxfDrawing::layers, or -1 for an entity without layer.
    std::int32_t layer = -1;
    // Index into DxfDrawing::strings: a dimension's label, a roughness
    // value that is no number, a text's content; -1 for none.
    std::int32_t text = -1;
    // Index into DxfDrawing::tolerances for a dimension's tolerance, or -1.
    std::int32_t tol = -1;
    // A roughness value that reads as a number.
    double ra = 0.0;
    bool raIsNumber = false;
};

// The tolerance words after a dimension's "<>": deviations and a fit class.
struct DxfTolerance {
    enum Key : std::uint8_t { Plus, Minus, Cls };
    std::optional<double> plus;
    std::optional<double> minus;
    std::optional<std::string> cls;
    // The keys in the order they were first set.
    std::array<Key, 3> order{};
    std::uint8_t count = 0;
};

struct DxfDrawing {
    std::vector<DxfRecord> records;
    std::vector<std::string> layers;
    std::vector<std::string> strings;
    std::vector<DxfTolerance> tolerances;
    std::vector<std::string> warnings;
};

}  // namespace dorvilex::cad
