#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::lathe::tooling {

// Reference mode: the tool touches a known diameter, face or Y position (the
// work-zero frame of channel 1 is on). Display mode: the operator types what
// the machine's display reads.
enum class TouchOffMode { reference, display };

// Parses a touch-off field: "," reads as ".", blanks around are ignored.
std::optional<double> parseTouchOffInput(std::string_view text);

// The new wear offset X, or none when `x` is refused (display mode needs a
// value above 0, reference mode 0 or above). `x` is a diameter when
// `diametral`; `rigX` is the carriage's X (radius) in reference mode.
std::optional<double> touchOffX(TouchOffMode mode, double x, bool diametral, double baseGeometryX,
                                double rigX);
// The new wear offset Z; `rigZ` and `zLongOffset` are the rig's in reference mode.
double touchOffZ(TouchOffMode mode, double z, double baseGeometryZ, double rigZ, double zLongOffset);
// The Y offset from two touches on opposite sides of a known centre.
double twoTouchY(double firstTouch, double secondTouch);

// "X 40.000 (Ø) → LX = 20.000 mm" and its kin under the display-mode inputs;
// none when nothing readable is typed.
std::optional<std::string> touchOffPreviewX(std::string_view text, bool diametral);
std::optional<std::string> touchOffPreviewZ(std::string_view text);

}  // namespace dorvilex::lathe::tooling
