#pragma once

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

struct ThreadPass {
    bool isFinalPass = false;
    double threadAngle = 60.0;
    double passDepth = 0.0;
    double endZ = 0.0;
    double diameter = 0.0;  // external: major, internal: minor; 0 or less: from the stock
    double pitch = 0.0;
    double startZ = 0.0;
    double fullDepth = 0.0;
    // The crest's radius at startZ less the one at endZ: the thread runs on a
    // cone, crests and roots alike; 0 for a straight thread.
    double taper = 0.0;
};

// Cuts the pass's saw-tooth into the stretch of the outer (inner) profile
// and records the thread. The crests lie a whole number of pitches from
// startZ, whichever end that is, so every pass of one thread (and every
// part of a pass cut as the tool travels) shares one phase. A pass only
// removes material: the stock keeps what lies below the saw-tooth (above
// it, in a bore), a lead-in chamfer or a relief groove included.
void applyThreadPass(WorkpieceGeometry& g, const ThreadPass& pass);
void applyInternalThreadPass(WorkpieceGeometry& g, const ThreadPass& pass);

}  // namespace dorvilex::lathe::stock
