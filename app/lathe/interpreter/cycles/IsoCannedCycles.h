#pragma once

#include "app/lathe/interpreter/CannedCycles.h"

#include <string>

namespace dorvilex::lathe {

class IsoLatheInterpreter;

// The canned cycles of the ISO engine: the stock-removal and finishing
// cycles G70-G73, the peck cycles G74/G75, the thread cycle G76 with the
// pass machine that G92 also enters, and the hole cycles G81-G89. Every
// cycle plans its moves when it starts and then issues one move per step.
class IsoCannedCycles final : public CannedCycles {
public:
    // `engine` lends its arc points to G70; it owns this object.
    explicit IsoCannedCycles(IsoLatheInterpreter* engine = nullptr);

    std::optional<InterpreterResult> continueRunning(const dialects::GCodeCommand& block,
                                                     LatheMachine& machine, LatheChannelState& state,
                                                     int channel, ProfileBlockSource* profiles) override;
    bool start(int gCode, const dialects::GCodeCommand& block, LatheMachine& machine,
               LatheChannelState& state, int channel, ProfileBlockSource* profiles) override;
    bool isWaiting(const LatheChannelState& state, int channel) const override;
    void cancel(LatheChannelState& state) override;

private:
    IsoLatheInterpreter* m_engine;
    // Reused for log lines so that a cycle's steps do not allocate once warm.
    std::string m_log;
};

}  // namespace dorvilex::lathe
