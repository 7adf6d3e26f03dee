#pragma once

#include <cstdint>

namespace dorvilex::cad {

// How the lathe and the milling painters stroke a line on their canvas: an
// ARGB colour, the width in canvas pixels and the shape of its ends.
struct CanvasStroke {
    std::uint32_t color = 0xFF000000;
    double width = 1.0;
    bool roundCap = false;
};

}  // namespace dorvilex::cad
