#pragma once

#include "app/cad/records/ContourSegment.h"

#include <optional>
#include <vector>

// The profile typed point by point: each point reached from the one before
// by a line or by an arc of a typed radius, X a diameter.
namespace dorvilex::lathe_wizard {

enum class ProfileStepType { line, arc };
// Which way the arc turns from the previous point, as seen with Z to the
// right and X upwards (clockwise is G02).
enum class ArcSense { clockwise, counterClockwise };
// Of the two circles of the radius through both points: the one whose
// centre lies on the right (or the left) of the chord walked from the
// previous point, in the same view.
enum class CentreSide { right, left };

struct WizardProfileStep {
    ProfileStepType type = ProfileStepType::line;
    double x = 0.0;  // a diameter
    double z = 0.0;
    std::optional<double> radius;  // none until typed; 5 is used then
    ArcSense sense = ArcSense::clockwise;
    CentreSide side = CentreSide::right;
};

inline constexpr double kDefaultArcRadius = 5.0;

class ManualProfile {
public:
    // One starting point on the bar's surface: X the stock's diameter, Z0.
    explicit ManualProfile(double stockDiameter);

    const std::vector<WizardProfileStep>& steps() const { return m_steps; }
    WizardProfileStep& step(std::size_t i) { return m_steps.at(i); }

    // A line point after the last, same X, Z 10 further.
    void addStep();
    // Only while two or more points remain.
    void removeStep(std::size_t i);
    bool canCreate() const { return m_steps.size() >= 2; }

    // The segment of each pair of neighbours, or the number (1-based) of the
    // first point whose arc cannot join its neighbour: a radius under half
    // the chord, or two points that coincide.
    struct Built {
        std::vector<cad::ContourSegment> segments;
        std::optional<int> badPoint;
    };
    Built build() const;

private:
    std::vector<WizardProfileStep> m_steps;
};

// The arc from (x1, z1) to (x2, z2), X diameters, of radius r with the
// centre on `side` of the chord and turning `sense`; nothing when the radius
// is below half the chord or the points coincide.
std::optional<cad::ContourSegment> arcByRadius(double x1, double z1, double x2, double z2, double r,
                                               CentreSide side, ArcSense sense);

}  // namespace dorvilex::lathe_wizard
