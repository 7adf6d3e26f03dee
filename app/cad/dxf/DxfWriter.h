#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::cad {

struct DxfWriteResult {
    // The file's bytes, in the cp1252 code page the header declares; none
    // when a record is malformed.
    std::optional<std::string> bytes;
    std::string error;
};

// Writes CAD-CAM entity records (a JSON array) as an ASCII DXF file of
// release 12. A record of unknown type or with too few points is skipped;
// a record of the wrong shape stops the write and says which one.
DxfWriteResult writeDxfR12(const nlohmann::ordered_json& entities);

// Six decimals at most, no trailing zeros, no exponent: 25, 0.3, -0.000001.
std::string formatDxfNumber(double value);

// 45%%d, 30%%d30' for an angle in degrees.
std::string formatDegreesMinutes(double degrees);

// The text a record's "tol" object adds after a value (" H7", " %%p0.1").
std::string toleranceText(const nlohmann::ordered_json& tol);

}  // namespace dorvilex::cad
