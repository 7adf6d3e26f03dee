#include "app/core/base/NumberText.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include <string>
#include <utility>

// Corner words: the look at the next block and the cut between the two lines.
namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// A straight feed move the corner can run into: X, Z, U or W, the feed mode
// in force or G01, and no G code that would make it anything else.
bool isFollowingLine(const GCodeCommand& block, ToolPathType mode)
{
    if (!(block.x || block.z || block.u || block.w) || block.tool)
        return false;
    bool line = mode == ToolPathType::feed;
    for (double g : block.gCodes) {
        if (g == 1.0)
            line = true;
        else if (!(g == 90.0 || g == 91.0 || g == 96.0 || g == 97.0 || g == 98.0 || g == 99.0))
            return false;
    }
    return line;
}

}  // namespace

bool IsoLatheInterpreter::followingBlock(const LatheChannelState& state, int channel,
                                         ProfileBlockSource* source, GCodeCommand& out)
{
    const dialects::ProgramIndex* program = source ? source->channelProgram(channel) : nullptr;
    if (!program || state.lineIndex < 0)
        return false;
    // A handful of remark lines may stand between the two moves; further on
    // the look stops.
    constexpr std::size_t kLookAhead = 64;
    const std::size_t first = static_cast<std::size_t>(state.lineIndex) + 1;
    for (std::size_t i = first; i < program->size() && i < first + kLookAhead; ++i) {
        dialects::parseLatheBlock(program->line(i), out);
        if (out.type != dialects::GCodeType::comment)
            return true;
    }
    return false;
}

bool IsoLatheInterpreter::planCorner(LatheMachine& machine, LatheChannelState& state,
                                     ProfileBlockSource* profiles, const EnginePoint& tip,
                                     const EnginePoint& target)
{
    const bool rounded = !(state.pendingChamfer && *state.pendingChamfer > 0.0);
    const double size = rounded ? *state.pendingRounding : *state.pendingChamfer;
    const char* word = rounded ? ",R" : ",C";
    const auto refuse = [&](std::string detail) {
        {
            EngineLog log(m_log);
            log << "⚠️ " << word;
            log.real(size) << ": spigolo non eseguibile (riga " << state.programLine() << ")";
        }
        machine.addAlarm(EngineAlarm{AlarmCode::invalidParameter,
                                     EngineAlarmSeverity::error,
                                     "lathe.al_invalidParam",
                                     {{"param", word}, {"detail", std::move(detail)}},
                                     state.programLine()});
        return false;
    };
    if (state.motionMode != ToolPathType::feed || !followingBlock(state, state.channel, profiles, m_following)
        || !isFollowingLine(m_following, state.motionMode))
        return refuse(machine.translate("lathe.gv_cornerNoLine"));

    const EnginePoint offset = machine.activeWorkOffset();
    const double sX = machine.axisSign(1, 'X');
    const double sZ = machine.axisSign(1, 'Z');
    bool absolute = state.absoluteMode;
    if (m_following.hasG(90))
        absolute = true;
    else if (m_following.hasG(91))
        absolute = false;
    const EnginePoint next = linearTarget(m_following, target, offset, sX, sZ, machine.slide(), absolute);
    const CornerResult corner
        = cutCorner({tip.z, tip.x}, {target.z, target.x}, {next.z, next.x}, CornerWord{size, rounded});
    if (!corner.cut) {
        if (corner.fault == CornerFault::tooLarge)
            return refuse(machine.translate("lathe.gv_cornerTooLarge", {{"size", core::formatDouble(size)}}));
        // Lines that run on straight have no corner: the move goes to its end.
        return false;
    }
    const CornerCut& cut = *corner.cut;
    state.singlePassMoves.clear();
    state.singlePassMotions.clear();
    const auto add = [&](const PlanePoint& p) {
        state.singlePassMoves.push_back({p.v, target.y, p.u});
        state.singlePassMotions.push_back(ToolPathType::feed);
    };
    add(cut.start);
    if (cut.rounded) {
        roundingPoints(cut, m_cornerPoints);
        for (const PlanePoint& p : m_cornerPoints)
            add(p);
        (EngineLog(m_log) << "✅ Raccordo ,R").real(size) << " applicato";
    } else {
        add(cut.end);
        (EngineLog(m_log) << "✅ Smusso ,C").real(size) << " applicato";
    }
    return true;
}

}  // namespace dorvilex::lathe
