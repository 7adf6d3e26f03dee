#pragma once

#include "app/core/base/Log.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::lathe::testing {

using dialects::GCodeCommand;
using dialects::GCodeType;
using dialects::ProgramIndex;

using Lines = std::vector<std::string>;

// A program and what running it gives: the ISO lines run and the one
// plain-text alarm raised (none when null).
struct ProgramCase {
    const char* program;
    Lines lines;
    const char* alarm = nullptr;
};

// A dialect engine on a fake machine, with a program as the runner holds it:
// lines are parsed by the engine and handed over as plain commands, the
// line index is set before each step and jumps move the cursor.
class EngineProgramFixture : public ::testing::Test, public ProfileBlockSource {
protected:
    EngineProgramFixture() : m_sink([this](std::string_view line) { logs.emplace_back(line); }) {}

    bool hasSequenceLabel(int, int) const override { return false; }
    std::vector<GCodeCommand> profileBlocks(int, int, int) const override { return {}; }
    const ProgramIndex* channelProgram(int) const override { return &program; }

    void load(LatheInterpreter& engine, std::string_view text)
    {
        program.assign(text);
        engine.reset();
        state.reset();
        machine.alarms.clear();
        logs.clear();
    }

    // One line until it stops waiting; the answer of its last call.
    InterpreterResult runLine(LatheInterpreter& engine, int index, int limit = 10000)
    {
        const GCodeCommand block = engine.parse(program.line(static_cast<std::size_t>(index)));
        state.lineIndex = index;
        InterpreterResult r = InterpreterResult::waiting;
        for (int calls = 0; calls < limit && r == InterpreterResult::waiting; ++calls)
            r = engine.step(block, machine, state, 1, this);
        return r;
    }

    // The program from its first line as the runner runs it, until its end,
    // a stop or an error alarm; the lines run.
    int runProgram(LatheInterpreter& engine, int limit = 100000)
    {
        int cursor = 0;
        int executed = 0;
        while (cursor >= 0 && static_cast<std::size_t>(cursor) < program.size() && executed < limit) {
            const GCodeCommand block = engine.parse(program.line(static_cast<std::size_t>(cursor)));
            if (block.type == GCodeType::comment) {
                ++cursor;
                continue;
            }
            ++executed;
            const InterpreterResult r = runLine(engine, cursor);
            if (r == InterpreterResult::shouldStop || hasError() || state.programEnd)
                break;
            if (state.jumpToLine) {
                cursor = *state.jumpToLine;
                state.jumpToLine.reset();
            } else {
                ++cursor;
            }
        }
        return executed;
    }

    bool hasError() const
    {
        for (const auto& a : machine.alarms)
            if (a.severity == EngineAlarmSeverity::error)
                return true;
        return false;
    }

    // The texts of the plain-text alarms, in order.
    std::vector<std::string> alarmTexts() const
    {
        std::vector<std::string> out;
        for (const auto& a : machine.alarms)
            if (const std::string* text = plainAlarmText(a))
                out.push_back(*text);
        return out;
    }

    // The ISO lines the engine ran, from its "🔁 NAME → line" log lines.
    std::vector<std::string> isoLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : logs) {
            if (line.rfind("🔁 ", 0) != 0)
                continue;
            const auto arrow = line.find("→ ");
            if (arrow != std::string::npos)
                out.push_back(line.substr(arrow + std::string("→ ").size()));
        }
        return out;
    }

    std::vector<std::string> logs;
    ProgramIndex program;
    FakeLatheMachine machine;
    LatheChannelState state{1};

private:
    core::ScopedLogSink m_sink;
};

// The fixture with one engine of the dialect, which checks a program's case.
template <typename Engine>
class DialectEngine : public EngineProgramFixture {
protected:
    void check(const ProgramCase& c)
    {
        SCOPED_TRACE(c.program);
        machine.alarms.clear();
        load(engine, c.program);
        runProgram(engine);
        EXPECT_EQ(isoLines(), c.lines);
        EXPECT_EQ(alarmTexts(), c.alarm ? Lines{c.alarm} : Lines{});
    }
    Engine engine;
};

}  // namespace dorvilex::lathe::testing
