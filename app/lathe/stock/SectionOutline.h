#pragma once

#include <utility>
#include <vector>

#include "app/cnc/geometry/Polyline.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

// A (z, r) point of a half section; a closed section joins its last point
// to its first.
using Section = std::vector<ProfilePoint>;

struct ProfileSample {
    double z = 0.0;
    double r = 0.0;
};
using ZRange = std::pair<double, double>;

// Ramer-Douglas-Peucker with a 0.05 mm tolerance.
Section simplifyPolyline(const Section& points);
// The outer profile (sorted by z) thinned for drawing: small bumps
// flattened (0.35 mm, 0.1 mm inside the protected ranges), steep flanks
// made square.
std::vector<ProfileSample> simplifyProfile(const Section& points, const std::vector<ZRange>& protectedRanges);

// The same thinning with its working buffers kept from one call to the next:
// the profile is sent to the 3D page several times a second while cutting.
class ProfileSimplifier {
public:
    const std::vector<ProfileSample>& simplify(const Section& points,
                                               const std::vector<ZRange>& protectedRanges);
    // Protected around the threads, as protectedZRanges gives them.
    const std::vector<ProfileSample>& simplify(const Section& points,
                                               const std::vector<StockThread>& threads);

private:
    void flatten(const Section& points, const std::vector<ZRange>& protectedRanges);

    Section m_flat;
    std::vector<unsigned char> m_keep;
    cnc::PolylineSpans m_stack;
    std::vector<std::size_t> m_leftMin;
    std::vector<std::size_t> m_rightMin;
    std::vector<ProfileSample> m_out;
    std::vector<ZRange> m_ranges;
};
std::vector<ZRange> protectedZRanges(const std::vector<StockThread>& threads);

// The closed half section from both profiles, clockwise with z to the right.
Section closedSectionPolygon(const WorkpieceGeometry& g);
// The closed half section traced from the section cache (undercuts shown);
// empty below 3 points.
Section buildSectionOutline(WorkpieceGeometry& g);
// Thins a closed section, keeping its smallest- and largest-z points.
Section simplifyClosedContour(const Section& section);

}  // namespace dorvilex::lathe::stock
