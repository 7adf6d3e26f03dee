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
};

// Replaces the stretch of the outer (inner) profile with the pass's
// saw-tooth and records the thread. A crest never stands above the stock
// (below the bore, inside): a pass removes material only.
void applyThreadPass(WorkpieceGeometry& g, const ThreadPass& pass);
void applyInternalThreadPass(WorkpieceGeometry& g, const ThreadPass& pass);

}  // namespace dorvilex::lathe::stock
