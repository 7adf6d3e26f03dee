#pragma once

#include <memory>

#include "app/lathe/stock/ToolBehaviors.h"

namespace dorvilex::lathe::stock {

// The rotating cutter's radius at a height above its tip: a corner arc at
// the tip, then a flank arc up to the full radius.
class ToolEnvelope {
public:
    ToolEnvelope(double diameter, double cornerRadius, double length, double segmentRadius = 0.0);
    double radiusAtHeight(double h) const;

private:
    double m_radius;
    double m_length;
    double m_corner;
    double m_flank;
};

// Live-tool end mills: each step of a move becomes a radial spot or slot,
// a face sweep, slot or rim notch, or closes the open paths.
std::unique_ptr<ToolBehavior> makeMillingBehavior();
// Taps and thread mills: tapped holes by live tool, internal threads on the axis.
std::unique_ptr<ToolBehavior> makeTappingBehavior();

// Without the work frame: a mill covering the spindle axis bores the inner
// profile, addressed by depth m into the part.
void millLegacy(WorkpieceGeometry& g, double x, double m, double bAxisAngle, double cutLength,
                double diameter);

}  // namespace dorvilex::lathe::stock
