#pragma once

#include "app/cnc/geometry/PlanePoint.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::cad {

using cnc::PlanePoint;

// A record whose value has the wrong kind: the write stops and the caller
// is told which record and key.
struct DxfRecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using DxfSegment2 = std::pair<PlanePoint, PlanePoint>;

// The walls of a drilled feature, in the record's coordinates. Empty when
// the feature's object is missing or its sizes are not positive; a value of
// the wrong kind throws DxfRecordError.
//
// An axial hole in half section, above the axis only, with its 118° point.
std::vector<DxfSegment2> axialHoleSegments(const nlohmann::ordered_json& record);
// A hole across the axis at each of its angles that faces the viewer.
std::vector<DxfSegment2> radialHoleSegments(const nlohmann::ordered_json& record);
// A slot across the axis, its two ends and its bottom.
std::vector<DxfSegment2> radialSlotSegments(const nlohmann::ordered_json& record);

// The value rendered with `decimals` decimals, read back, then written as
// every DXF number is: 6.5 with 3 gives "6.5".
std::string formatDxfNumberRounded(double value, int decimals);

}  // namespace dorvilex::cad
