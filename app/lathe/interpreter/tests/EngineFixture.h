#pragma once

#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::lathe::testing {

// One engine on a fake machine with both channels' states and the log lines.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : m_sink([this](std::string_view line) { logs.emplace_back(line); })
    {
        state2.channel = state2.cycleChannel = 2;
    }

    LatheChannelState& stateOf(int channel) { return channel == 2 ? state2 : state1; }

    InterpreterResult step(std::string_view line, int channel = 1)
    {
        return engine.step(dialects::parseLatheBlock(line), machine, stateOf(channel), channel, nullptr);
    }

    // Steps one line until it stops waiting; returns the number of calls.
    int run(std::string_view line, int channel = 1, int limit = 1000)
    {
        const auto block = dialects::parseLatheBlock(line);
        for (int calls = 1; calls <= limit; ++calls) {
            if (engine.step(block, machine, stateOf(channel), channel, nullptr) != InterpreterResult::waiting)
                return calls;
        }
        return -1;
    }

    bool logged(std::string_view text) const
    {
        for (const auto& line : logs)
            if (line == text)
                return true;
        return false;
    }

    bool loggedContaining(std::string_view text) const
    {
        for (const auto& line : logs)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logs;
    IsoLatheInterpreter engine;
    FakeLatheMachine machine;
    LatheChannelState state1{1};
    LatheChannelState state2{2};

private:
    core::ScopedLogSink m_sink;
};

}  // namespace dorvilex::lathe::testing
