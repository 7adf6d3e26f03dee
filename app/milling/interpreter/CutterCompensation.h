#pragma once

#include <optional>

// Cutter radius compensation in the XY plane: the tool-centre path of a
// programmed move, with the corner to the next move resolved. Machine X and Y.
namespace dorvilex::milling {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double k) const { return {x * k, y * k}; }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double cross(Vec2 o) const { return x * o.y - y * o.x; }
    double length() const;
    bool operator==(const Vec2&) const = default;
};

// A programmed line or arc of the compensated path.
struct CompSegment {
    bool arc = false;
    Vec2 start;
    Vec2 end;
    Vec2 centre;
    bool clockwise = false;

    static CompSegment line(Vec2 start, Vec2 end) { return {false, start, end, {}, false}; }
    static CompSegment arcAbout(Vec2 start, Vec2 end, Vec2 centre, bool clockwise)
    {
        return {true, start, end, centre, clockwise};
    }

    // Unit directions of travel; (1, 0) for a line shorter than 1e-12.
    Vec2 startDirection() const;
    Vec2 endDirection() const;
    // The radius of the offset arc on the compensated side; none when it vanishes.
    std::optional<double> offsetRadius(bool left, double radius) const;
};

// Where the tool centre ends a compensated move.
struct CompensatedMove {
    Vec2 target;
    // The tool first goes to this point, then along the corner to `target`.
    std::optional<Vec2> cornerStart;
    // The corner is an arc about the programmed corner point (else a line).
    bool cornerArc = false;
    bool cornerClockwise = false;
};

// The offset of p to the compensated side of the direction d (left for G41).
Vec2 offsetPoint(Vec2 p, Vec2 d, bool left, double radius);

// The tool-centre end of `current` followed by `next` (none: no next move
// within the look-ahead). `startup` marks the approach move, which ends on
// the offset start of the next move. `tool` is where the tool stands.
CompensatedMove compensatedTarget(const CompSegment& current, bool left,
                                  const std::optional<CompSegment>& next, bool startup, double radius,
                                  Vec2 tool);

// The meeting point of the two offset paths at an inside corner.
std::optional<Vec2> cornerIntersection(const CompSegment& current, const CompSegment& next, bool left,
                                       Vec2 e1, Vec2 s2, double radius);

}  // namespace dorvilex::milling
