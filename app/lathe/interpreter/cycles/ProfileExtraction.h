#pragma once

#include "app/lathe/interpreter/cycles/CycleSupport.h"

namespace dorvilex::lathe {

// How one profile cycle reads its blocks P..Q and what it logs.
struct ProfileExtraction {
    const char* cycle = "";
    std::optional<int> p;
    std::optional<int> q;
    bool logs = true;
    // Written when there is no source or no P/Q (null: nothing).
    const char* missingLog = nullptr;
    // The words between the count and the labels ("da profilo ", "profilo ").
    const char* successPiece = nullptr;
};

// Fills `out` with the blocks P..Q of the active channel (empty when they
// cannot be read), after the label check, with their corners resolved.
void extractProfile(const ProfileExtraction& what, CycleOps& ops, ProfileBlockSource* source,
                    std::vector<dialects::GCodeCommand>& out);

// Turns the corner words of a profile (",C", ",R", PAL's RN) into the
// moves they stand for: the block ends where the chamfer or the rounding
// starts, and a G01 (chamfer) or a G02/G03 with R (rounding) follows it to
// the next line. A corner that cannot be cut raises the error alarm of the
// cycle's line and stays sharp.
void resolveProfileCorners(std::vector<dialects::GCodeCommand>& blocks, CycleOps& ops);

}  // namespace dorvilex::lathe
