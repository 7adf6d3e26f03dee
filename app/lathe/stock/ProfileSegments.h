#pragma once

#include <string>

namespace dorvilex::lathe::stock {

// A straight or circular piece of a finished-part profile: Z along the
// spindle axis, X a radius.
class ProfileSegment {
public:
    ProfileSegment(double zStart, double zEnd) : zStart(zStart), zEnd(zEnd) {}
    virtual ~ProfileSegment() = default;
    // The radius at z; not a number outside the segment's Z span.
    virtual double xAt(double z) const = 0;
    virtual double minXOver() const = 0;
    virtual std::string toString() const = 0;

    double zStart;
    double zEnd;
};

class LinearSegment final : public ProfileSegment {
public:
    LinearSegment(double zStart, double zEnd, double xStart, double xEnd)
        : ProfileSegment(zStart, zEnd), xStart(xStart), xEnd(xEnd)
    {
    }
    double xAt(double z) const override;
    double minXOver() const override;
    std::string toString() const override;

    double xStart;
    double xEnd;
};

class ArcSegment final : public ProfileSegment {
public:
    ArcSegment(double zStart, double zEnd, double xStart, double xEnd, double centerX, double centerZ,
               double radius, bool clockwise)
        : ProfileSegment(zStart, zEnd),
          xStart(xStart),
          xEnd(xEnd),
          centerX(centerX),
          centerZ(centerZ),
          radius(radius),
          clockwise(clockwise)
    {
    }
    double xAt(double z) const override;
    double minXOver() const override;
    std::string toString() const override;

    double xStart;
    double xEnd;
    double centerX;
    double centerZ;
    double radius;
    bool clockwise;
};

}  // namespace dorvilex::lathe::stock
