#pragma once

#include "app/lathe_cad/drawing/CadRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dorvilex::lathe_cad {

// A uniform grid over the canvas geometry of a drawing, so that snapping and
// hit tests look at the few elements near the pointer instead of all of them.
// It holds canvas positions: rebuild it after the elements or the view change.
class SnapIndex {
public:
    struct Alignment {
        CanvasPoint point;  // the drawn point aligned with
        bool horizontal;  // same height (else same x)
    };

    // `radiusPx` is the canvas radius of one millimetre (scaleX). An element
    // marked in `hidden` (its layer is hidden) gives no snap point, no
    // alignment and is never near anything.
    void rebuild(const std::vector<CadElement>& elements, double scaleX,
                 const std::vector<bool>& hidden = {});
    void clear();

    // The snap point nearest to p closer than `radius`; of equal distances
    // the first in drawing order.
    std::optional<CanvasPoint> nearestSnapPoint(CanvasPoint p, double radius) const;
    // The first canvas point in drawing order whose y, or else whose x, lies
    // closer than `band` to p's.
    std::optional<Alignment> firstAlignment(CanvasPoint p, double band) const;
    // Indices of the elements whose bounds, grown by `pad`, hold p, in
    // ascending order.
    std::vector<std::size_t> elementsNear(CanvasPoint p, double pad) const;
    // Every element index whose grown bounds meet the box.
    std::vector<std::size_t> elementsInBox(double left, double top, double right, double bottom) const;

    std::size_t snapPointCount() const { return m_snap.size(); }

private:
    struct Entry {
        CanvasPoint p;
        std::uint32_t order;
    };
    struct Box {
        double left, top, right, bottom;
    };
    static std::int64_t key(std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); }

    // Snap points in a grid of 44 px cells (the largest capture radius).
    std::vector<Entry> m_snap;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_snapCells;
    // All canvas points in bands of 11 px by y and by x.
    std::vector<Entry> m_points;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_rows;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_columns;
    // Element bounds (whole circles for arcs) in 64 px cells.
    std::vector<Box> m_bounds;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_elementCells;
};

}  // namespace dorvilex::lathe_cad
