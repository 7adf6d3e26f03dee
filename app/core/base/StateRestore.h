#pragma once

#include <QString>

#include <string>

namespace dorvilex::core {

// What the restore of a machine state kept between runs did.
struct StateRestore {
    enum class Outcome {
        restored,  // the saved state was applied
        noSnapshot,  // nothing saved: the state is as it was
        unusable,  // the saved state was damaged: nothing applied, kept aside
    };
    Outcome outcome = Outcome::noSnapshot;
    // Why the saved state could not be used.
    std::string error;
    // Where the unusable text now lies; empty when it could not be moved
    // aside (it then stays under its key and no save replaces it).
    QString quarantinePath;

    bool restored() const { return outcome == Outcome::restored; }
};

}  // namespace dorvilex::core
