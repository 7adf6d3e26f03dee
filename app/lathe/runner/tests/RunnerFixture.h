#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"

namespace dorvilex::lathe::testing {

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest()
        : state(scheduler), runner(scheduler), sink([this](std::string_view l) { log.emplace_back(l); })
    {
        runner.attach(state);
    }

    static std::string join(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += l + "\n";
        return s;
    }

    void load(const std::vector<std::string>& ch1, const std::vector<std::string>& ch2 = {})
    {
        runner.load(join(ch1), join(ch2));
    }

    // Advances the manual clock in animation ticks until the run leaves
    // `running` or the simulated time runs out; returns the simulated ms.
    std::int64_t runUntilStopped(std::int64_t limitMs = 120000)
    {
        const auto start = scheduler.monotonicMs();
        while (runner.state() == ExecutionState::running && scheduler.monotonicMs() - start < limitMs)
            scheduler.advance(core::Milliseconds(20));
        return scheduler.monotonicMs() - start;
    }

    // Loads the programs and runs them from the start to their end.
    void runToTheEnd(const std::vector<std::string>& ch1, const std::vector<std::string>& ch2 = {})
    {
        load(ch1, ch2);
        runner.start();
        runUntilStopped();
        EXPECT_EQ(runner.state(), ExecutionState::completed);
    }

    bool logged(std::string_view text) const
    {
        for (const auto& l : log) {
            if (l.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<AlarmCode> alarmCodes() const
    {
        std::vector<AlarmCode> out;
        for (const auto& a : state.status.alarms())
            out.push_back(a.code);
        return out;
    }

    Point3 carriage1() const { return state.rig(1).toolPosition; }

    core::ManualScheduler scheduler;
    LatheState state;
    ProgramRunner runner;
    std::vector<std::string> log;
    core::ScopedLogSink sink;
};

}  // namespace dorvilex::lathe::testing
