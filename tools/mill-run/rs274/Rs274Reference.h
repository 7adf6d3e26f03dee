#pragma once

#include "tools/mill-run/MillRun.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// LinuxCNC's rs274 (Debian linuxcnc-uspace) as the outside reference the
// simulated mill's paths are checked against, for tests: it reads a program
// in the mill's frame and prints its canonical moves, measured here as
// mill-run measures its own path.
namespace dorvilex::milling::rs274 {

// rs274 on the PATH; empty when it is not installed.
QString findRs274();

// A tool of rs274's table: its number (also its pocket) and diameter in mm.
struct Tool {
    int number = 1;
    double diameter = 0.0;
};

// The path as mill-run measures it: from the end of the first move (where
// the tool stood before is not part of it), arcs by their extreme points.
struct Path {
    MillRunPoint at;
    // None before the first move.
    std::optional<MillRunPoint> min, max;

    void include(double x, double y, double z);
    // A move shorter than the mill's 0.001 mm is no move on the mill either.
    void line(double x, double y, double z);
    // An XY arc about (cx, cy), counter-clockwise when `ccw`; a helix climbs
    // evenly with the angle.
    void arc(double x, double y, double z, double cx, double cy, bool ccw);
};

// What rs274 printed for a program and the path of its moves.
struct Run {
    std::string output;
    // Whether it read the whole program ("PROGRAM_END()" printed).
    bool ended = false;
    // The first move printed with fewer numbers than it takes; empty when none.
    std::string malformed;
    Path path;
};

// Runs rs274 at `rs274` on `program` with `tools`, in the frame of the mill's
// run: it starts where the mill's tool stood, and M6 lifts the quill to the
// mill's tool-change height (TOOL_CHANGE_QUILL_UP, machine Z 0 being that
// height), so both see the same moves. rs274's coordinates are those of the
// program: the work coordinates the mill reports in.
Run run(const QString& rs274, const std::filesystem::path& program, const std::vector<Tool>& tools,
        const MillRunReport& mill);

// Checks, as a test, that rs274's path has the extents the mill reports,
// within `tolerance` mm on each axis (rs274 prints four decimals).
void expectSameExtents(const Path& path, const MillRunReport& mill, double tolerance = 0.002);

}  // namespace dorvilex::milling::rs274
