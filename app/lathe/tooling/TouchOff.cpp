/*
 * Turns what the operator types or touches into wear offsets and preview lines, through free
 * functions that share no state. The previews take raw text and parse it with parseTouchOffInput,
 * while touchOffX, touchOffZ and twoTouchY work on numbers that are already read. A refused input
 * travels on as an empty optional.
 */
#include "app/lathe/tooling/TouchOff.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::tooling {

std::optional<double> parseTouchOffInput(std::string_view text)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    // Some non-blank character was found above, so the search from the end succeeds too and the
    // length is at least 1.
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    const auto v = core::parseDouble(s);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<double> touchOffX(TouchOffMode mode, double x, bool diametral, double baseGeometryX,
                                double rigX)
{
    if (!std::isfinite(x))
        return std::nullopt;
    if (mode == TouchOffMode::display) {
        if (!(x > 0.0))
            return std::nullopt;
        return (diametral ? x / 2.0 : x) - baseGeometryX;
    }
    if (x < 0.0)
        return std::nullopt;
    // Both ways of typing meet in a diameter. With the rig at X 30 and no base geometry, diameter
    // 50 or radius 25 gives 50 / 2 - 30 = -5.
    const double diameter = diametral ? x : 2.0 * x;
    return diameter / 2.0 - rigX - baseGeometryX;
}

double touchOffZ(TouchOffMode mode, double z, double baseGeometryZ, double rigZ, double zLongOffset)
{
    if (mode == TouchOffMode::display)
        return z - baseGeometryZ;
    return z - (rigZ + zLongOffset) - baseGeometryZ;
}

// The midpoint of the two touches with its sign turned: 12.5 and -7.5 have their middle at 2.5, so
// the offset is -2.5.
double twoTouchY(double firstTouch, double secondTouch) { return -(firstTouch + secondTouch) / 2.0; }

std::optional<std::string> touchOffPreviewX(std::string_view text, bool diametral)
{
    const auto x = parseTouchOffInput(text);
    if (!x || !(*x > 0.0))
        return std::nullopt;
    const std::string shown = core::formatFixed(*x, 3);
    if (!diametral)
        return "X " + shown + " (R) → LX = " + shown + " mm";
    return "X " + shown + " (Ø) → LX = " + core::formatFixed(*x / 2.0, 3) + " mm";
}

std::optional<std::string> touchOffPreviewZ(std::string_view text)
{
    const auto z = parseTouchOffInput(text);
    if (!z)
        return std::nullopt;
    const std::string shown = core::formatFixed(*z, 3);
    return "Z " + shown + " → LZ = " + shown + " mm";
}

}  // namespace dorvilex::lathe::tooling
