#pragma once

#include <optional>

namespace dorvilex::cnc {

// The cutting profile of a barrel (segment) cutter: a small ball at the tip
// joined tangentially to a large flank arc that ends at the outer top corner
// of the cutting part. Radial coordinates from the tool axis, heights from the
// tip, all in mm. Milling material removal and the lathe's live-tool milling
// read the height of the cutting edge at a radial distance from it.
class ToolEnvelope {
public:
    // A missing or non-positive corner radius means 0.1 × diameter; a missing
    // or non-positive segment radius 25 × diameter. A flank radius too small
    // to reach the corner from the tip ball is raised to the smallest that does.
    ToolEnvelope(double diameter, double cornerRadius, double height,
                 std::optional<double> segmentRadius = std::nullopt);

    double radius() const { return m_radius; }
    double height() const { return m_height; }
    double tipRadius() const { return m_tipRadius; }
    double flankRadius() const { return m_flankRadius; }
    double flankCentreR() const { return m_centreR; }
    double flankCentreZ() const { return m_centreZ; }
    double tangentR() const { return m_tangentR; }
    double tangentZ() const { return m_tangentZ; }

    // Height of the lower edge above the tip at radial distance r: 0 on the
    // axis, the cutting height from the outer radius on.
    double heightAtRadius(double r) const;

    // The smallest flank radius whose centre lies below the cutting height.
    static double minimumFlankRadius(double radius, double height, double tipRadius);

private:
    struct Centre {
        double r, z;
    };
    static Centre flankCentre(double radius, double height, double tipRadius, double flankRadius);

    double m_radius;
    double m_height;
    double m_tipRadius;
    double m_flankRadius;
    double m_centreR = 0.0;
    double m_centreZ = 0.0;
    double m_tangentR = 0.0;
    double m_tangentZ = 0.0;
};

}  // namespace dorvilex::cnc
