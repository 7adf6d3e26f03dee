#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/lathe/interpreter/LatheEngineTypes.h"

#include <optional>

namespace dorvilex::lathe {

class LatheMachine;
class ProfileBlockSource;
struct LatheChannelState;

// The one hook through which the ISO engine reaches the canned cycles
// (G70-G76, G81-G89 and the thread pass machine). The engine installs
// IsoCannedCycles; without an implementation the cycle codes are accepted
// and do nothing.
class CannedCycles {
public:
    virtual ~CannedCycles() = default;

    // Continues a running cycle of the channel (the step's priority list
    // after the single-cycle moves). Nothing when no cycle runs; otherwise
    // waiting while the cycle has more work, else continue.
    virtual std::optional<InterpreterResult> continueRunning(const dialects::GCodeCommand& block,
                                                             LatheMachine& machine, LatheChannelState& state,
                                                             int channel, ProfileBlockSource* profiles)
        = 0;

    // Checks and starts the cycle `gCode` named by the block (G70-G76,
    // G81, G83-G89); true when the block's motion is taken by the cycle.
    virtual bool start(int gCode, const dialects::GCodeCommand& block, LatheMachine& machine,
                       LatheChannelState& state, int channel, ProfileBlockSource* profiles)
        = 0;

    // True when a cycle started on this line makes the line wait, on either
    // channel (G73 alone runs during the lines after its own).
    virtual bool isWaiting(const LatheChannelState& state, int channel) const = 0;

    // G80: resets each running cycle of the record, logging each one; the
    // thread cycle is reset by the engine afterwards.
    virtual void cancel(LatheChannelState& state) = 0;
};

}  // namespace dorvilex::lathe
