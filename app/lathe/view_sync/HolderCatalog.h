#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

// What the 3D page needs of one row of the tooling's holder catalogue.
struct HolderCatalogEntry {
    std::string id;  // ends "_DX", "_SX" or "_N"
    std::string nodeId;  // the page's model identifier, "TCP_" + id
    double sporgenza = 30.0;
    double inscribedDiameter = 0.0;  // the size when a tool gives none
};

// The catalogue in its fixed order; the tooling owns it.
using HolderCatalog = std::vector<HolderCatalogEntry>;

// The holders whose 3D models the lathe page draws, until the tooling brings
// its own catalogue: turning, grooving and threading holders of both hands,
// a boring bar, the drills of the demo set-ups and the tap of the examples.
const HolderCatalog& builtInHolderCatalog();

// The first row with that id; none for an empty id or an unknown one.
const HolderCatalogEntry* holderCatalogLookup(const HolderCatalog& catalog, std::string_view id);

// The twin of a right-hand holder among the left-hand ones and back: the
// first row whose upper-case id ends in the opposite suffix and whose base
// (the id without the suffix, every R and L made alike) is the same. None
// for a neutral holder or a row without twin.
const HolderCatalogEntry* mirroredHolderEntry(const HolderCatalog& catalog, const HolderCatalogEntry& entry);

}  // namespace dorvilex::lathe
