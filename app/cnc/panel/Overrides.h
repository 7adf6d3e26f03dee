#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::cnc {

// One rotary override selector of the panel: caption, range and the texts
// written evenly along its 270° scale.
struct OverrideScale {
    std::string label;
    double minimum = 0.0;
    double maximum = 100.0;
    std::vector<std::string> labels;
};
const OverrideScale& spindleScale();  // "SPINDLE" 50..120
const OverrideScale& feedScale();  // "FEED" 0..150
const OverrideScale& rapidScale();  // "RAPID" 0..100

// The scale runs clockwise from -225° (lower left) over the top to +45°;
// screen angles, 0° right, growing clockwise.
inline constexpr double kScaleStartDegrees = -225.0;
inline constexpr double kScaleSweepDegrees = 270.0;

// Where label k of n stands: evenly spread, by its index.
double labelAngle(int index, int count);

// The pointer's angle for a value. The labels stand evenly while their
// numbers do not ("90", "100", "120"), so a pointer linear in the value would
// miss them (SPINDLE at 100 % pointed near "90"): between two labels that
// read as numbers the angle runs linearly from one label to the next, and
// beyond the outer labels it goes on at the slope of the outer span, not
// clamped. A scale whose labels do not read as rising numbers is linear over
// the range. "F0" reads as 0.
double pointerAngle(double value, double minimum, double maximum, const std::vector<std::string>& labels);
double pointerAngle(const OverrideScale& scale, double value);

// The number a label reads as ("F0" is 0); none for text without a number.
std::optional<double> labelValue(const std::string& label);

// One vertical drag update of a dial: value + (-dy) x 0.5 within the range
// (two pixels up raise it by one percent). None when it stays the same;
// `tick` when it crossed into another band of ten percent.
struct DialChange {
    double value = 0.0;
    bool tick = false;
};
std::optional<DialChange> dialDrag(double value, double dy, double minimum, double maximum);

}  // namespace dorvilex::cnc
