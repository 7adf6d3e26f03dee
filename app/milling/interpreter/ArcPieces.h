#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {

inline constexpr int kMaxArcPieces = 40000;

// The mill cuts an arc finer than the shared routine's default, so that the
// runner can animate and check collisions piece by piece: one piece per 5
// degrees or per 0.25 mm of arc, whichever gives more; 4 to 40000.
inline int arcPieceCount(double sweep, double radius)
{
    const double byAngle = std::round(sweep / (2.0 * std::numbers::pi) * 72.0);
    const double byLength = std::ceil(sweep * radius / 0.25);
    double count = std::max(byAngle, byLength);
    if (!(count == count))
        count = 4.0;
    return static_cast<int>(std::clamp(count, 4.0, static_cast<double>(kMaxArcPieces)));
}

}  // namespace dorvilex::milling
