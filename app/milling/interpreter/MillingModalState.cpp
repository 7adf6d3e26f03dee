/*
 * Restores a run's modal state to its defaults by whole-object assignment.
 */
#include "app/milling/interpreter/MillingModalState.h"

#include <utility>

namespace dorvilex::milling {

void MillingModalState::reset()
{
    // Moved out first, since the assignment below would replace the grown buffer.
    std::vector<MillingMotionSegment> pieces = std::move(pendingMotions);
    pieces.clear();
    const bool keepDryRun = dryRun;
    const bool keepOptionalStop = optionalStop;
    *this = MillingModalState{};
    dryRun = keepDryRun;
    optionalStop = keepOptionalStop;
    pendingMotions = std::move(pieces);
}

}  // namespace dorvilex::milling
