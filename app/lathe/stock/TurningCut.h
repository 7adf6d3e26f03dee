#pragma once

#include <string>

#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/ToolBehaviors.h"

namespace dorvilex::lathe::stock {

// Where a turning insert's outline comes from, in the order the cut tries
// them, and how it is stamped.
enum class TurningRoad {
    pointCut,  // no included angle, or an external threading tool
    axialNegative,  // front-facing holder, measured negative
    axialOutline,  // front-facing holder, catalogue insert or nose-and-flanks
    declaredPolygon,  // catalogue angles both >= 0
    declaredNose,  // catalogue angles, one negative
    measured,  // silhouette measured on the 3D model
    flanks  // nose arc and two flanks from measurement, symmetry or designation
};

// The outline chosen for one tool on one channel, built once and kept.
struct TurningOutline {
    TurningRoad road = TurningRoad::pointCut;
    Silhouette silhouette;  // every road but flanks and pointCut
    std::string kindText;  // the diagnostic words of the road
    // Flank road: angles, edges, and the default edge.
    double flankL = 0.0;
    double flankR = 0.0;
    double edgeL = 0.0;
    double edgeR = 0.0;
    double defaultEdge = 0.0;
    double noseRadius = 0.0;
    double axialCapacity = 0.0;  // > 0: declared
    bool fromModels = false;  // a catalogue entry or a measurement decided it
};

TurningOutline chooseTurningOutline(const LatheTool& tool, int channel, const ToolModels* models);
// One tip of the turning cut: stamp, then the shank checks; true when
// material went. With log, a cut is reported with the road's words.
bool stampTurningOutline(const TurningOutline& o, const Point3& tip, const CutContext& ctx, bool log = true);
// After the stamp at a move's sample, the band the stamped outline swept
// since the previous sample, exactly: the traces of its lowest points.
// Only the stamped (polygon and measured) roads; the closed outlines
// carve the section cache one placement at a time, and a band swept as
// their hull would fill the undercuts an axial holder leaves. True when
// material went.
bool sweepTurningOutline(const TurningOutline& o, const Point3& previous, const Point3& tip,
                         const CutContext& ctx);

void checkTrappedBladeForPolygon(const WorkpieceGeometry& g, const Point3& tip, std::span<const SilPoint> s,
                                 bool cut, const StockHooks& hooks);
void checkAxialShankCollision(const WorkpieceGeometry& g, const Point3& tip, std::span<const SilPoint> s,
                              bool cut, double capacity, const StockHooks& hooks);

}  // namespace dorvilex::lathe::stock
