#include "app/lathe_wizard/wizard/ManualProfile.h"

#include <cmath>

namespace dorvilex::lathe_wizard {

ManualProfile::ManualProfile(double stockDiameter)
{
    // The field is a diameter, so the first point sits on the bar's surface.
    m_steps.push_back(WizardProfileStep{ProfileStepType::line, stockDiameter, 0.0, std::nullopt});
}

void ManualProfile::addStep()
{
    const WizardProfileStep& last = m_steps.back();
    m_steps.push_back(WizardProfileStep{ProfileStepType::line, last.x, last.z + 10.0, std::nullopt});
}

void ManualProfile::removeStep(std::size_t i)
{
    if (m_steps.size() >= 2 && i < m_steps.size())
        m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(i));
}

std::optional<cad::ContourSegment> arcByRadius(double x1, double z1, double x2, double z2, double r,
                                               CentreSide side, ArcSense sense)
{
    // Work in (Z, radius) so that the circle is round; X is a diameter.
    const double u1 = z1, v1 = x1 / 2.0, u2 = z2, v2 = x2 / 2.0;
    const double du = u2 - u1, dv = v2 - v1;
    const double chord = std::hypot(du, dv);
    if (!(r > 0.0) || chord < 1e-9 || r < chord / 2.0 - 1e-9)
        return std::nullopt;
    const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4.0));
    // The right-hand normal of the chord walked from the first point, with
    // Z to the right and the radius upwards.
    const double nu = dv / chord, nv = -du / chord;
    const double sign = side == CentreSide::right ? 1.0 : -1.0;
    const double cu = (u1 + u2) / 2.0 + sign * h * nu;
    const double cv = (v1 + v2) / 2.0 + sign * h * nv;
    cad::ContourSegment s;
    s.type = cad::ContourSegmentType::arc;
    s.startX = x1;
    s.startZ = z1;
    s.endX = x2;
    s.endZ = z2;
    s.centerZ = cu;
    s.centerX = cv * 2.0;
    s.radius = r;
    s.clockwise = sense == ArcSense::clockwise;
    return s;
}

ManualProfile::Built ManualProfile::build() const
{
    Built out;
    for (std::size_t i = 1; i < m_steps.size(); ++i) {
        const WizardProfileStep& p = m_steps[i - 1];
        const WizardProfileStep& c = m_steps[i];
        if (c.type == ProfileStepType::line) {
            cad::ContourSegment s;
            s.startX = p.x;
            s.startZ = p.z;
            s.endX = c.x;
            s.endZ = c.z;
            out.segments.push_back(s);
            continue;
        }
        const std::optional<cad::ContourSegment> arc
            = arcByRadius(p.x, p.z, c.x, c.z, c.radius.value_or(kDefaultArcRadius), c.side, c.sense);
        if (!arc) {
            out.segments.clear();
            out.badPoint = static_cast<int>(i) + 1;
            return out;
        }
        out.segments.push_back(*arc);
    }
    return out;
}

}  // namespace dorvilex::lathe_wizard
