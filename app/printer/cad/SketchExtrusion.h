#pragma once

#include "app/printer/mesh/MeshImport.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::printer {

// One closed outline of the sketch in millimetres: the corners in order, the
// closing edge implied.
struct SketchRing {
    std::vector<double> xs;
    std::vector<double> ys;

    std::size_t size() const { return xs.size(); }
    // Repeats of the previous corner and the closing repeat dropped (1e-6 mm).
    static SketchRing fromPoints(const std::vector<std::pair<double, double>>& points);
    SketchRing reversed() const;
};

// An outline with the holes it holds.
struct RingGroup {
    SketchRing outer;
    std::vector<SketchRing> holes;
};

enum class ExtrudeProblem { badHeight, noRings };

// A wall mesh, or why there is none.
struct ExtrudeMeshResult {
    std::optional<Mesh> mesh;
    std::optional<ExtrudeProblem> problem;
};

// What the extrude action goes on with: the mesh and the program name, or
// the key of the notice that says why not; and the blind holes left out.
struct ExtrudeResult {
    std::optional<Mesh> mesh;
    std::string name;
    std::optional<std::string> errorKey;
    int blindHoles = 0;
};

// Positive for a counter-clockwise ring (y up); 0 below three corners.
double ringSignedArea(const SketchRing& ring);
// At least three corners and 0.1 mm² of area.
bool isUsableRing(const SketchRing& ring);
// Even-odd test.
bool pointInRing(const SketchRing& ring, double px, double py);
// A point just inside the ring, beside the first edge that gives one.
std::optional<std::pair<double, double>> ringInteriorPoint(const SketchRing& ring);
// Rings inside an odd number of others are holes of the smallest one holding
// them; the others are outlines, an island in a hole included.
std::vector<RingGroup> groupRingsWithHoles(const std::vector<SketchRing>& rings);

// The export's "rings": lists of points, each [x, y, ...] or {"x", "y"} (with
// "z" when "y" is missing); bad points skipped, rings under three points too.
std::vector<SketchRing> parseSketchRings(const nlohmann::ordered_json& value);

// Walls only, from z = 0 to `height`, 18 numbers per corner: outlines wound
// counter-clockwise and holes clockwise, so every wall faces out of the solid.
ExtrudeMeshResult buildExtrusionMesh(const std::vector<SketchRing>& rings, double height);

// The sketcher's print export ("rings", "height", "blindHoles", "name"; none
// when the page gave none) into a mesh of the given height when it names
// none, under the given name when it names none.
ExtrudeResult validateExtrudeRequest(const std::optional<nlohmann::ordered_json>& exported,
                                     const std::string& defaultName, double defaultHeight);

}  // namespace dorvilex::printer
