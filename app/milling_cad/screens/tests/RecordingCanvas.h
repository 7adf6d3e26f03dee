/*
 * Stands in for a drawing surface in painter tests: a painter draws on it through the
 * MillingCanvas interface, and the overrides append to one shared list instead of producing
 * pixels. Tests then filter that list by kind and compare the numbers with expected geometry. The
 * list keeps drawing order, so stacking can be checked too, and it grows until the object goes
 * away, so a fresh object is needed for a separate painting.
 */
#pragma once

// A canvas that records every call as its kind, numbers and colour, for
// tests of the milling painters.

#include "app/milling_cad/screens/MillingCanvas.h"

#include <string>
#include <vector>

namespace dorvilex::milling_cad::testing {

struct Call {
    // Mostly the method's name, but fillCircle records "dot", fillPie "pie" and a closed polyline
    // "polygon".
    std::string kind;
    // The layout depends on the kind; for a line it is both ends and then the stroke width, so the
    // width is at index 4.
    std::vector<double> numbers;
    std::string text;
    std::uint32_t color = 0;
};

// Every call as its kind, numbers and colour.
class Recording final : public MillingCanvas {
public:
    // Pointers into this list hold until the next recorded call, which may move the storage.
    std::vector<Call> calls;
    void fillRect(double x, double y, double w, double h, std::uint32_t c) override
    {
        calls.push_back({"fillRect", {x, y, w, h}, {}, c});
    }
    void line(Point a, Point b, const Stroke& s) override
    {
        calls.push_back({"line", {a.u, a.v, b.u, b.v, s.width}, {}, s.color});
    }
    void polyline(const std::vector<Point>& p, bool closed, const Stroke& s) override
    {
        // The corners are reduced to their count: a closed outline of four points at width 2 gives
        // "polygon" with {4, 2}.
        calls.push_back({closed ? "polygon" : "polyline", {double(p.size()), s.width}, {}, s.color});
    }
    void arc(Point c, double r, double a, double sweep, const Stroke& s) override
    {
        calls.push_back({"arc", {c.u, c.v, r, a, sweep, s.width}, {}, s.color});
    }
    void ring(Point c, double r, const Stroke& s) override
    {
        calls.push_back({"ring", {c.u, c.v, r, s.width}, {}, s.color});
    }
    void fillCircle(Point c, double r, std::uint32_t color) override
    {
        calls.push_back({"dot", {c.u, c.v, r}, {}, color});
    }
    void strokeRect(double x, double y, double w, double h, const Stroke& s) override
    {
        calls.push_back({"strokeRect", {x, y, w, h}, {}, s.color});
    }
    // The numbers: the point, the size, the weight and the anchor.
    void text(Point at, const std::string& t, double px, int weight, std::uint32_t c,
              TextAnchor anchor) override
    {
        // The anchor is stored as its enum value, so tests compare it after the same cast.
        calls.push_back({"text", {at.u, at.v, px, double(weight), double(static_cast<int>(anchor))}, t, c});
    }
    void hatch(double x, double y, double w, double h, std::uint32_t c) override
    {
        calls.push_back({"hatch", {x, y, w, h}, {}, c});
    }
    void ellipseArc(Point c, double rx, double ry, double a, double sweep, const Stroke& s) override
    {
        calls.push_back({"ellipseArc", {c.u, c.v, rx, ry, a, sweep, s.width}, {}, s.color});
    }
    // Every corner as two numbers.
    void fillPolygon(const std::vector<Point>& p, std::uint32_t color) override
    {
        Call call{"fillPolygon", {}, {}, color};
        for (const Point& q : p) {
            call.numbers.push_back(q.u);
            call.numbers.push_back(q.v);
        }
        calls.push_back(std::move(call));
    }
    void fillPie(Point c, double r, double a, double sweep, std::uint32_t color) override
    {
        calls.push_back({"pie", {c.u, c.v, r, a, sweep}, {}, color});
    }
    // Returns copies in drawing order, so the result stays valid when more is recorded; an unknown
    // kind gives an empty list.
    std::vector<Call> of(const std::string& kind) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Call& c : of("text"))
            out.push_back(c.text);
        return out;
    }
};

}  // namespace dorvilex::milling_cad::testing
