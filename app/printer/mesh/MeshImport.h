#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::printer {

// A triangle soup: x, y, z of the three corners of each triangle, in mm.
using Mesh = std::vector<double>;

class MeshFormatException : public std::runtime_error {
public:
    explicit MeshFormatException(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
    std::string toString() const { return "MeshFormatException: " + message(); }
};

// Bounds on what an outside file may make us build: the triangles emitted
// (9 reals each), the decompressed model part, and the object visits of a
// 3MF build (components repeat objects, items repeat components).
struct MeshLimits {
    std::size_t maxTriangles = 20'000'000;
    std::size_t maxModelBytes = std::size_t{1} << 30;
    std::size_t maxObjectVisits = 1'000'000;
};

// 3MF by the name's ".3mf" or a "PK" start, else STL. Throws
// MeshFormatException. Touches nothing shared: callable from a worker.
Mesh parseMeshFile(std::string_view name, std::string_view bytes, const MeshLimits& limits = {});

Mesh readStlMesh(std::string_view bytes, const MeshLimits& limits = {});
Mesh readStlBinary(std::string_view bytes, std::size_t count);
Mesh readStlAscii(std::string_view text, const MeshLimits& limits = {});

using ThreeMfTransform = std::array<double, 12>;

Mesh read3mfMesh(std::string_view bytes, const MeshLimits& limits = {});
Mesh read3mfModel(std::string_view text, const MeshLimits& limits = {});
std::optional<ThreeMfTransform> parse3mfTransform(std::optional<std::string_view> text);
std::array<double, 3> apply3mfTransform(const ThreeMfTransform& m, double x, double y, double z);
std::optional<ThreeMfTransform> compose3mfTransforms(const std::optional<ThreeMfTransform>& component,
                                                     const std::optional<ThreeMfTransform>& parent);
// name="value" pairs of one tag's text; a repeated name keeps its last value.
std::map<std::string, std::string, std::less<>> read3mfAttributes(std::string_view tag);

}  // namespace dorvilex::printer
