#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/IsoCannedCycles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>
#include <utility>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// Sorted, so that the unknown-code check is a binary search without allocation.
constexpr double kKnownGCodes[] = {0,  1,  2,  3,  4,  10, 17, 18, 19, 20, 21,   28,   30, 31, 32, 40, 41, 42,
                                   43, 49, 50, 53, 54, 55, 56, 57, 58, 59, 68.1, 69.1, 70, 71, 72, 73, 74, 75,
                                   76, 80, 81, 83, 84, 85, 88, 89, 90, 91, 92,   94,   96, 97, 98, 99, 900};

constexpr int kKnownMCodes[]
    = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  13,  14,  15,  19,  20,
       21,  23,  24,  25,  30,  48,  49,  50,  51,  52,  53,  54,  55,  68,  69,  78,  79,
       80,  81,  84,  85,  86,  87,  88,  89,  96,  97,  98,  99,  103, 104, 105, 108, 109,
       110, 111, 112, 113, 114, 123, 124, 125, 165, 166, 203, 204, 205, 500, 501, 901};

void appendGNumber(std::string& text, double g)
{
    if (std::floor(g) == g && std::abs(g) < 1e15)
        EngineLog::appendInt(text, static_cast<long long>(g));
    else
        text.append(core::formatDouble(g));
}

void appendMNumber(std::string& text, int m)
{
    if (m >= 0 && m < 10)
        text.push_back('0');
    EngineLog::appendInt(text, m);
}

}  // namespace

EngineAlarm invalidParameterAlarm(std::string param, std::string detail, int line)
{
    return EngineAlarm{AlarmCode::invalidParameter,
                       EngineAlarmSeverity::warning,
                       "lathe.al_invalidParam",
                       {{"param", std::move(param)}, {"detail", std::move(detail)}},
                       line};
}

EngineAlarm missingParameterAlarm(std::string paramText, std::string cycle, int line)
{
    return EngineAlarm{AlarmCode::missingParameter,
                       EngineAlarmSeverity::error,
                       "lathe.al_missingParam",
                       {{"cycle", cycle + ": "}, {"param", std::move(paramText)}},
                       line};
}

IsoLatheInterpreter::IsoLatheInterpreter() : m_cycles(std::make_shared<IsoCannedCycles>(this))
{
    m_log.reserve(256);
}

IsoLatheInterpreter::~IsoLatheInterpreter() = default;

GCodeCommand IsoLatheInterpreter::parse(std::string_view line) const
{
    return dialects::parseLatheBlock(line);
}

void IsoLatheInterpreter::parseInto(std::string_view line, GCodeCommand& out) const
{
    // The dialect engines built on this one read their own words: unless
    // this is the ISO engine itself, its parser is the one to use.
    if (typeid(*this) != typeid(IsoLatheInterpreter)) {
        out = parse(line);
        return;
    }
    dialects::parseLatheBlock(line, out);
}

void IsoLatheInterpreter::reportAlarms(LatheMachine& machine, const std::vector<EngineAlarm>& alarms)
{
    for (const auto& alarm : alarms)
        machine.addAlarm(alarm);
}

InterpreterResult IsoLatheInterpreter::step(const GCodeCommand& block, LatheMachine& machine,
                                            LatheChannelState& state, int channel,
                                            ProfileBlockSource* profiles)
{
    const InterpreterResult result = runBlock(block, machine, state, channel, profiles);
    // M00, and M01 with the optional stop on, stop the run once the block is
    // done, so that the next start goes on with the next line.
    const bool stops = !block.mCodes.empty() && (block.hasM(0) || (state.optionalStop && block.hasM(1)));
    if (stops && (result == InterpreterResult::continue_ || result == InterpreterResult::handled))
        return InterpreterResult::shouldStop;
    return result;
}

InterpreterResult IsoLatheInterpreter::runBlock(const GCodeCommand& block, LatheMachine& machine,
                                                LatheChannelState& state, int channel,
                                                ProfileBlockSource* profiles)
{
    // An arc runs on its own line: the runner repeats it until every point is driven.
    if (state.hasPendingArc)
        return driveArcPoints(machine, state) ? InterpreterResult::waiting : InterpreterResult::continue_;

    if (!block.unreadableWord.empty()) {
        const int line = state.programLine();
        EngineLog(m_log) << "⚠️ Parola non leggibile: " << block.unreadableWord << " (riga " << line
                         << ")";
        machine.addAlarm(EngineAlarm{AlarmCode::formatError,
                                     EngineAlarmSeverity::error,
                                     "lathe.al_format",
                                     {{"word", block.unreadableWord}},
                                     line});
        return InterpreterResult::continue_;
    }

    if (auto stop = dispatchMCodes(block, machine, state, channel))
        return *stop;

    if (block.f && *block.f > 0.0)
        setCycleFeed(machine, channel, *block.f);
    if (block.s) {
        const double speed = std::clamp(*block.s, 0.0, 12000.0);
        machine.perform(channel == 2 ? MachineAction::setSubSpindleSpeed : MachineAction::setSpindleSpeed,
                        speed);
    }

    if (state.hasSinglePassMoves && state.cycleChannel == channel)
        return runSingleCycleMoves(machine, state) ? InterpreterResult::waiting
                                                   : InterpreterResult::continue_;
    if (m_cycles) {
        if (auto result = m_cycles->continueRunning(block, machine, state, channel, profiles))
            return *result;
    }
    if (state.threadPassDepths) {
        // No thread pass machine is installed: the set-up pass cannot run, so
        // end it rather than leave the line waiting for ever.
        state.resetThreadCycle();
        return InterpreterResult::continue_;
    }

    // A corner cut by the block before leaves the tool off the program's
    // point; only the move right after it counts from that point.
    const std::optional<EnginePoint> corner = block.type == dialects::GCodeType::comment
                                                  ? std::nullopt
                                                  : std::exchange(state.cornerPoint, std::nullopt);
    const bool consumed = dispatchGCodes(block, machine, state, channel, profiles);
    if (block.tool && !changeTool(block, machine, state, channel))
        return InterpreterResult::continue_;

    if (channel == 2) {
        if (!consumed)
            moveLinearOnSubSpindle(block, machine, state);
        // A single-pass cycle started here (G90/G94 moves, the G92 thread
        // pass) must also keep its own line: left to the next line, it would
        // swallow that line's block.
        const bool waits = state.hasPendingArc
                           || (state.cycleChannel == 2
                               && (state.hasSinglePassMoves || state.threadPassDepths
                                   || (m_cycles && m_cycles->isWaiting(state, 2))));
        return waits ? InterpreterResult::waiting : InterpreterResult::continue_;
    }

    // A tool change alone must keep its retract: the block's move to where
    // the tip already is would replace the captured retract in a run.
    const bool toolChangeOnly = block.tool && !block.x && !block.u && !block.y && !block.v && !block.z
                                && !block.w && !block.a && !block.b && !block.c;
    if (!consumed && !toolChangeOnly)
        moveLinear(block, machine, state, profiles, corner);

    if (state.hasPendingWork(channel) || (m_cycles && m_cycles->isWaiting(state, channel)))
        return InterpreterResult::waiting;

    if (state.motionMode == ToolPathType::feed && !consumed) {
        const EnginePoint tip = machine.toolTip();
        if (tip.x > 1.0) {
            state.lastFeedKind = FeedKind::linear;
            state.lastFeedEndX = std::abs(tip.x);
        }
    }
    reportUnknownCodes(block, machine, state);
    return InterpreterResult::continue_;
}

void IsoLatheInterpreter::reportUnknownCodes(const GCodeCommand& block, LatheMachine& machine,
                                             const LatheChannelState& state)
{
    const int line = state.programLine();
    const auto report = [&](std::string code, const char* letter, AlarmCode alarmCode, const char* key) {
        {
            EngineLog log(m_log);
            log << "⚠️ " << code << ": codice " << letter << " non riconosciuto (riga " << line << ")";
        }
        machine.addAlarm(
            EngineAlarm{alarmCode, EngineAlarmSeverity::warning, key, {{"code", std::move(code)}}, line});
    };
    // Each code of the block missing from the sorted `known` list.
    const auto reportUnknown = [&](const auto& codes, const auto& known, const char* letter,
                                   auto appendNumber, AlarmCode alarmCode, const char* key) {
        for (const auto number : codes) {
            if (std::binary_search(std::begin(known), std::end(known), number))
                continue;
            std::string code = letter;
            appendNumber(code, number);
            report(std::move(code), letter, alarmCode, key);
        }
    };
    reportUnknown(block.gCodes, kKnownGCodes, "G", appendGNumber, AlarmCode::unknownGCode,
                  "lathe.al_unknownG");
    reportUnknown(block.mCodes, kKnownMCodes, "M", appendMNumber, AlarmCode::unknownMCode,
                  "lathe.al_unknownM");
}

void IsoLatheInterpreter::setCycleFeed(LatheMachine& machine, int channel, double feed)
{
    if (channel == 2)
        machine.perform(MachineAction::setSubSpindleFeedRate, feed);
    else
        machine.perform(MachineAction::setSpindleFeedRate, std::clamp(feed, 0.0, 10000.0));
}

}  // namespace dorvilex::lathe
