#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

// One row of the holder catalogue: what the 3D page draws and what the
// tool editor offers for a holder.
struct HolderCatalogEntry {
    std::string id;  // ends "_DX", "_SX" or "_N"
    std::string nodeId;  // the page's model identifier, "TCP_" + id
    double sporgenza = 30.0;
    double inscribedDiameter = 0.0;  // the size when a tool gives none
    std::string code = {};  // the ISO or shop designation ("SDJCR 2525M11")
    std::string description = {};  // Italian; the name when "lathe.tcat_<id>_name" has no translation
    ToolType type = ToolType::turning;
    InsertShape insertShape = InsertShape::D;
    TipDirection tip = TipDirection::tip3;
    HolderType holderType = HolderType::frontaleEsterno;
    std::vector<HolderType> extraHolderTypes = {};  // other holders that take the row
    double noseRadius = 0.4;
    bool hiddenFromEditor = false;
    // The translated name of the row, "lathe.tcat_<id>_name"; empty for none.
    std::string nameKey = {};
};

// The catalogue in its fixed order; the tooling owns it.
using HolderCatalog = std::vector<HolderCatalogEntry>;

// The holders whose 3D models the lathe page draws: turning, grooving and
// threading holders of both hands, a boring bar, drills, a centre drill, a
// reamer, end, chamfer and parabolic mills and a tap.
const HolderCatalog& builtInHolderCatalog();

// The first row with that id; none for an empty id or an unknown one.
const HolderCatalogEntry* holderCatalogLookup(const HolderCatalog& catalog, std::string_view id);
// The overhang of the built-in row with that id, 30 when there is none.
double holderOverhang(std::string_view id);

// The twin of a right-hand holder among the left-hand ones and back: the
// first row whose upper-case id ends in the opposite suffix and whose base
// (the id without the suffix, every R and L made alike) is the same. None
// for a neutral holder or a row without twin.
const HolderCatalogEntry* mirroredHolderEntry(const HolderCatalog& catalog, const HolderCatalogEntry& entry);

}  // namespace dorvilex::lathe
