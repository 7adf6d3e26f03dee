#pragma once

#include "app/printer/machine/PrinterRecords.h"
#include "app/printer/mesh/MeshImport.h"
#include "app/printer/slicer/MarlinGcodeWriter.h"
#include "app/printer/slicer/SliceRaster.h"

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dorvilex::printer {

struct SliceResult {
    std::string gcode;
    int layers = 0;
    int lines = 0;
    double filamentMm = 0.0;
    double seconds = 0.0;
    // minX minY minZ maxX maxY maxZ of the mesh as placed on the bed.
    std::array<double, 6> bounds{};
};

// "empty" (no triangles, or nothing to print) or "tooBig" (past the bed or
// the height limit, after scaling).
class SlicerException : public std::runtime_error {
public:
    explicit SlicerException(std::string code) : std::runtime_error(code), code_(std::move(code)) {}
    const std::string& code() const { return code_; }
    std::string toString() const { return "SlicerException(" + code_ + ")"; }

private:
    std::string code_;
};

// The run stopped because its cancel flag was raised.
class SliceCancelled : public std::runtime_error {
public:
    SliceCancelled() : std::runtime_error("cancelled") {}
};

// minX minY minZ maxX maxY maxZ; six zeros for an empty mesh.
std::array<double, 6> meshBounds(std::span<const double> mesh);
Mesh transformedMesh(std::span<const double> mesh, double scale, double dx = 0.0, double dy = 0.0,
                     double dz = 0.0);

// The grid framing a placed part's box: cells of max(size)/1000 within
// 0.2–0.5 mm, a margin of two lines and two cells all round.
SliceGrid sliceGridFor(const std::array<double, 6>& box, double lineWidth);

// Layers written so far out of all, reported on the slicing thread after
// each batch of layers (the last call has done == layers).
using SliceProgress = std::function<void(int done, int layers)>;

class Slicer {
public:
    // threads 0: as many workers as the processors and the grid's memory allow.
    explicit Slicer(const SlicerSettings& settings, int threads = 0) : settings_(settings), threads_(threads)
    {
    }

    // Throws SlicerException, or SliceCancelled when `cancel` rises (tested
    // once per layer).
    SliceResult slice(std::span<const double> mesh, std::string_view modelName,
                      const std::atomic<bool>* cancel = nullptr, const SliceProgress& progress = {}) const;

private:
    SlicerSettings settings_;
    int threads_ = 0;
};

// What a background worker is handed: copies of the mesh's numbers, the
// settings as their JSON map and the model name; nothing is shared.
struct SliceJob {
    Mesh mesh;
    nlohmann::ordered_json settings;
    std::string modelName;
};

// The worker's entry: the settings rebuilt from their map, then slice.
SliceResult runSliceJob(const SliceJob& job, const std::atomic<bool>* cancel = nullptr,
                        const SliceProgress& progress = {});

}  // namespace dorvilex::printer
