#pragma once

#include "app/printer/machine/PrinterRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::printer {

// One unit of printing: a perimeter loop (closed, points in order, the first
// not repeated) or separate segments (open, x0 y0 x1 y1 each). mm and mm/s.
struct SlicePath {
    std::vector<double> points;
    bool closed = false;
    double speed = 0.0;
};

struct PathCost {
    double filamentMm = 0.0;
    double seconds = 0.0;
};

// Fixed-point with `decimals`, trailing zeros and a trailing "." cut, "-0" as "0".
std::string formatGcodeNumber(double value, int decimals = 3);

// Writes one slicing run's Marlin program (relative E) and sums the filament
// and the time of every move it writes.
class MarlinGcodeWriter {
public:
    MarlinGcodeWriter(const SlicerSettings& settings, std::string_view modelName);

    void header(int layers, double sizeX, double sizeY, double sizeZ);
    void layer(int index, double z);
    PathCost path(const SlicePath& path);
    void end();
    const std::string& text() const { return buffer_; }
    std::string takeText() { return std::move(buffer_); }

private:
    double travel(double tx, double ty);
    PathCost extrude(double tx, double ty, double speed);
    void line(std::string_view text);
    // The moves' numbers go straight into the buffer: no text per move.
    void put(double value, int decimals = 3);
    void putFeedAndEnd(double speed);

    SlicerSettings settings_;
    std::string name_;
    std::string buffer_;
    double x_ = 0.0, y_ = 0.0, z_ = 0.0;
    std::optional<double> lastFeed_;
    bool retracted_ = false;
    bool fanOn_ = false;
    double ePerMm_ = 0.0;
};

}  // namespace dorvilex::printer
