#pragma once

#include <cstdint>

#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe::panel {

// How a workpiece material is drawn: a swatch from the highlight colour (top
// left) to the base colour (bottom right), ringed by the edge colour, and its
// name: the Italian one, and the translation key of the name the user reads.
struct MaterialAppearance {
    std::uint32_t base;
    std::uint32_t highlight;
    std::uint32_t edge;
    const char* displayName;
    const char* labelKey;
};

// Steel's row for a value outside the table.
const MaterialAppearance& materialAppearance(WorkpieceMaterialType material);

}  // namespace dorvilex::lathe::panel
