#pragma once

#include "app/lathe/interpreter/cycles/CycleSupport.h"

namespace dorvilex::lathe {

/// How one profile cycle reads its blocks P..Q and what it logs.
struct ProfileExtraction {
    const char* cycle = "";
    std::optional<int> p;
    std::optional<int> q;
    bool logs = true;
    /// Written when there is no source or no P/Q (null: nothing).
    const char* missingLog = nullptr;
    /// The words between the count and the labels ("da profilo ", "profilo ").
    const char* successPiece = nullptr;
};

/// Fills `out` with the blocks P..Q of the active channel (empty when they
/// cannot be read), after the label check.
void extractProfile(const ProfileExtraction& what, CycleOps& ops, ProfileBlockSource* source,
                    std::vector<dialects::GCodeCommand>& out);

}  // namespace dorvilex::lathe
