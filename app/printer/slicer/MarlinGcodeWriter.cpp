/*
 * Builds a Marlin G-code program as text in one buffer and returns the filament and time of the
 * printed paths. The calls go header(), then layer() before the path() calls at that height, and
 * end() last. Between moves the writer keeps the head's position, the last feed written and
 * whether filament is pulled back, so what a move writes depends on the moves before it.
 */
#include "app/printer/slicer/MarlinGcodeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace dorvilex::printer {

namespace {

// The number's text into `out`, which holds 64 characters; answers its length.
std::size_t writeGcodeNumber(double value, int decimals, char* out)
{
    int n = std::snprintf(out, 64, "%.*f", decimals, value);
    // Text that fails or would not fit gives length 0, an empty number rather than a cut one.
    if (n < 0 || n >= 64)
        n = 0;
    std::size_t length = static_cast<std::size_t>(n);
    // Zeros go just behind a decimal point: 12.500 becomes 12.5 and 3.000 becomes 3, while 1800
    // written without decimals keeps its zeros.
    if (std::memchr(out, '.', length) != nullptr) {
        while (length > 0 && out[length - 1] == '0')
            --length;
        if (length > 0 && out[length - 1] == '.')
            --length;
    }
    if (length == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        length = 1;
    }
    return length;
}

}  // namespace

std::string formatGcodeNumber(double value, int decimals)
{
    char text[64];
    return std::string(text, writeGcodeNumber(value, decimals, text));
}

namespace {

// Letters A-Z and a-z, digits, "_", space, "." and "-" stay; any other
// character, a multi-byte UTF-8 one included, becomes one "_".
std::string sanitisedName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || c == '_' || c == ' ' || c == '.' || c == '-';
        out.push_back(keep ? name[i] : '_');
        // The lead byte tells how many bytes to skip, so a two-byte letter gives one "_". A
        // sequence cut short at the end carries i past the size, which ends the loop.
        std::size_t length = 1;
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        i += length;
    }
    return out;
}

}  // namespace

MarlinGcodeWriter::MarlinGcodeWriter(const SlicerSettings& settings, std::string_view modelName)
    : settings_(settings), name_(sanitisedName(modelName))
{
    const double d = settings_.filamentDiameter;
    // Filament length per millimetre of path: the line's cross-section, taken as a rectangle, over
    // the filament's. A 0.4 mm line in 0.2 mm layers from 1.75 mm filament gives 0.08 / 2.405,
    // about 0.0333.
    ePerMm_ = settings_.lineWidth * settings_.layerHeight / (std::numbers::pi * d * d / 4.0);
}

void MarlinGcodeWriter::line(std::string_view text)
{
    buffer_.append(text);
    buffer_.push_back('\n');
}

void MarlinGcodeWriter::put(double value, int decimals)
{
    char text[64];
    buffer_.append(text, writeGcodeNumber(value, decimals, text));
}

void MarlinGcodeWriter::putFeedAndEnd(double speed)
{
    const double feed = 60.0 * speed;
    // A feed holds until the next F, so it is written when it changes. Code that writes its own F
    // ahead of further moves must set lastFeed_ too.
    if (!lastFeed_ || *lastFeed_ != feed) {
        lastFeed_ = feed;
        buffer_.append(" F");
        put(feed, 0);
    }
    buffer_.push_back('\n');
}

void MarlinGcodeWriter::header(int layers, double sizeX, double sizeY, double sizeZ)
{
    const auto& s = settings_;
    const auto n = [](double v, int d) { return formatGcodeNumber(v, d); };
    line("; DORVILEX KWP-800 - mini-slicer (Marlin 2.x)");
    line("; model: " + name_);
    line("; size: " + n(sizeX, 1) + " x " + n(sizeY, 1) + " x " + n(sizeZ, 1) + " mm, "
         + std::to_string(layers) + " layers of " + n(s.layerHeight, 2) + " mm");
    line("; line width " + n(s.lineWidth, 2) + " mm, " + std::to_string(s.perimeters) + " perimeters, infill "
         + n(s.infillPct, 0) + " %, solid top " + std::to_string(s.topLayers) + " / bottom "
         + std::to_string(s.bottomLayers));
    line("M117 Printing " + name_);
    line("T" + std::to_string(s.tool));
    // M140 and M104 start heating without waiting, so bed and nozzle warm while the machine homes;
    // M190 and M109 then wait.
    line("M140 S" + n(s.bedTemp, 0) + "            ; bed");
    line("M104 S" + n(s.nozzleTemp, 0) + "           ; nozzle");
    line("G90                 ; absolute positioning");
    // extrude() writes the filament of its own move, not a running total, and so depends on this
    // mode.
    line("M83                 ; relative extrusion");
    line("G21                 ; millimetres");
    line("G28                 ; home all axes");
    line("M190 S" + n(s.bedTemp, 0) + "            ; wait for bed");
    line("M109 S" + n(s.nozzleTemp, 0) + "           ; wait for nozzle");
    line("M107                ; fan off for the first layer");
    line("G92 E0");
}

void MarlinGcodeWriter::layer(int index, double z)
{
    line(";LAYER:" + std::to_string(index));
    line("G1 Z" + formatGcodeNumber(z) + " F600");
    z_ = z;
    lastFeed_ = 600.0;
    if (index == 2 && !fanOn_) {
        line("M106 S255           ; fan on");
        fanOn_ = true;
    }
}

double MarlinGcodeWriter::travel(double tx, double ty)
{
    const double dist = std::hypot(tx - x_, ty - y_);
    if (dist < 1e-4)
        return 0.0;
    // retracted_ stays set until extrude() next prints, so several travels in a row share one
    // retraction. The returned time leaves the retraction out.
    if (settings_.retract > 0.0 && dist > 10.0 && !retracted_) {
        line("G1 E-" + formatGcodeNumber(settings_.retract, 2) + " F1800");
        lastFeed_ = 1800.0;
        retracted_ = true;
    }
    buffer_.append("G0 X");
    put(tx);
    buffer_.append(" Y");
    put(ty);
    putFeedAndEnd(settings_.travelSpeed);
    x_ = tx;
    y_ = ty;
    return dist / settings_.travelSpeed;
}

PathCost MarlinGcodeWriter::extrude(double tx, double ty, double speed)
{
    const double dist = std::hypot(tx - x_, ty - y_);
    if (dist < 1e-4)
        return {};
    if (retracted_) {
        line("G1 E" + formatGcodeNumber(settings_.retract, 2) + " F1800");
        lastFeed_ = 1800.0;
        retracted_ = false;
    }
    const double e = ePerMm_ * dist;
    buffer_.append("G1 X");
    put(tx);
    buffer_.append(" Y");
    put(ty);
    buffer_.append(" E");
    put(e, 4);
    putFeedAndEnd(speed);
    x_ = tx;
    y_ = ty;
    return {e, dist / speed};
}

PathCost MarlinGcodeWriter::path(const SlicePath& p)
{
    PathCost cost;
    const auto add = [&cost](PathCost c) {
        cost.filamentMm += c.filamentMm;
        cost.seconds += c.seconds;
    };
    const auto& pts = p.points;
    if (!p.closed) {
        for (std::size_t i = 0; i + 4 <= pts.size(); i += 4) {
            cost.seconds += travel(pts[i], pts[i + 1]);
            add(extrude(pts[i + 2], pts[i + 3], p.speed));
        }
        return cost;
    }
    const std::size_t n = pts.size() / 2;
    if (n == 0)
        return cost;
    std::size_t start = 0;
    double best = 0.0;
    // Starts at the corner nearest the head to shorten the travel; of equally near corners the
    // first wins.
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = pts[2 * i] - x_, dy = pts[2 * i + 1] - y_;
        const double d2 = dx * dx + dy * dy;
        if (i == 0 || d2 < best) {
            best = d2;
            start = i;
        }
    }
    cost.seconds += travel(pts[2 * start], pts[2 * start + 1]);
    // k runs up to n so that the last move closes the loop: four corners from start 2 go 3, 0, 1,
    // 2.
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = (start + k) % n;
        add(extrude(pts[2 * i], pts[2 * i + 1], p.speed));
    }
    return cost;
}

void MarlinGcodeWriter::end()
{
    line("; end of print");
    line("M107                ; fan off");
    line("M104 S0             ; nozzle off");
    line("M140 S0             ; bed off");
    // Lifts before the sideways move, by 10 mm or up to maxZ: from 195 with a maxZ of 200 it goes
    // to 200.
    line("G1 Z" + formatGcodeNumber(std::min(settings_.maxZ, z_ + 10.0)) + " F600");
    line("G0 X0 Y0 F9000");
    line("M84                 ; motors off");
    line("M30");
}

}  // namespace dorvilex::printer
