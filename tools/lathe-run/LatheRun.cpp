#include "tools/lathe-run/LatheRun.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/interpreter/LatheStateMachine.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "tools/lathe-run/RecordingLatheMachine.h"

#include <algorithm>
#include <memory>

namespace dorvilex::lathe {

namespace {

std::string_view statusName(ExecutionState state)
{
    switch (state) {
    case ExecutionState::idle:
        return "idle";
    case ExecutionState::loaded:
        return "loaded";
    case ExecutionState::running:
        return "running";
    case ExecutionState::paused:
        return "paused";
    case ExecutionState::completed:
        return "completed";
    }
    return "idle";
}

/// Follows one channel's tool tip in program coordinates.
class ChannelTrack {
public:
    ChannelTrack(LatheState& lathe, int channel) : m_lathe(lathe), m_channel(channel) { m_start = current(); }

    void sample()
    {
        const LatheRunPosition p = current();
        if (!m_moved) {
            if (p.x == m_start.x && p.z == m_start.z)
                return;
            m_moved = true;
            m_min = m_max = p;
            return;
        }
        m_min = {std::min(m_min.x, p.x), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.z, p.z)};
    }

    LatheRunChannel result() const
    {
        LatheRunChannel channel;
        channel.final = current();
        if (m_moved) {
            channel.min = m_min;
            channel.max = m_max;
        }
        return channel;
    }

private:
    LatheRunPosition current() const
    {
        const int previous = m_lathe.activeChannel();
        if (previous != m_channel)
            m_lathe.setActiveChannel(m_channel);
        const Point3 tip = m_lathe.toolTipPosition();
        const Point3 offset = m_lathe.activeWorkOffset().offset;
        if (previous != m_channel)
            m_lathe.setActiveChannel(previous);
        return {2.0 * (tip.x - offset.x), tip.z - offset.z};
    }

    LatheState& m_lathe;
    int m_channel;
    LatheRunPosition m_start;
    LatheRunPosition m_min;
    LatheRunPosition m_max;
    bool m_moved = false;
};

nlohmann::ordered_json alarmsJson(const std::vector<LatheRunAlarm>& alarms)
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& a : alarms) {
        nlohmann::ordered_json entry;
        entry["code"] = a.code;
        entry["line"] = a.line ? nlohmann::ordered_json(*a.line) : nlohmann::ordered_json();
        entry["text"] = a.text;
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace

LatheRunReport runLatheProgram(const LatheRunOptions& options)
{
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    // The operator's set-up before a run: the part clamped.
    lathe.clampChuck(true);
    if (options.dialect)
        lathe.setProgramDialect(options.dialect);

    LatheStateMachine machine(lathe);
    std::unique_ptr<RecordingLatheMachine> recorder;
    ProgramRunner runner(scheduler);
    if (options.actionLog) {
        recorder = std::make_unique<RecordingLatheMachine>(machine, *options.actionLog);
        runner.attach(lathe, *recorder);
    } else {
        runner.attach(lathe, machine);
    }
    runner.setMovesAtOnce(true);

    ChannelTrack track1(lathe, 1);
    ChannelTrack track2(lathe, 2);
    core::Subscription sampling;

    LatheRunReport report;
    runner.load(options.channel1Text, options.channel2Text);
    const bool twoChannels = !runner.program(2).empty();
    sampling = core::Subscription(runner, [&] {
        track1.sample();
        if (twoChannels)
            track2.sample();
    });
    if (runner.state() == ExecutionState::loaded) {
        runner.start();
        while (report.steps < options.maxSteps) {
            if (runner.state() == ExecutionState::running) {
                scheduler.advance(core::Milliseconds(ProgramRunner::kStepPeriodMs));
                ++report.steps;
            } else if (runner.state() == ExecutionState::paused && !lathe.status.hasErrorAlarm()) {
                runner.start();
            } else {
                break;
            }
        }
    }

    report.status = std::string(statusName(runner.state()));
    for (const LatheAlarm& alarm : lathe.status.alarms()) {
        LatheRunAlarm entry{std::string(valueName(alarm.code)), alarm.line, alarm.toDisplayString()};
        (alarm.isError() ? report.alarms : report.warnings).push_back(std::move(entry));
    }
    report.blocks = runner.executedBlocks();
    report.simulatedMs = scheduler.monotonicMs();
    report.channels.push_back(track1.result());
    if (!runner.program(2).empty())
        report.channels.push_back(track2.result());
    report.pieces = lathe.status.pieceCount(1) + lathe.status.pieceCount(2);
    return report;
}

nlohmann::ordered_json toJson(const LatheRunReport& report)
{
    nlohmann::ordered_json json;
    json["status"] = report.status;
    json["alarms"] = alarmsJson(report.alarms);
    json["warnings"] = alarmsJson(report.warnings);
    json["blocks"] = report.blocks;
    json["simulated_ms"] = report.simulatedMs;
    auto channels = nlohmann::ordered_json::array();
    for (const auto& c : report.channels) {
        nlohmann::ordered_json channel;
        channel["final"] = {{"x", c.final.x}, {"z", c.final.z}};
        if (c.min && c.max) {
            channel["extents"] = {{"x", {c.min->x, c.max->x}}, {"z", {c.min->z, c.max->z}}};
        } else {
            channel["extents"] = nullptr;
        }
        channels.push_back(std::move(channel));
    }
    json["channels"] = std::move(channels);
    json["pieces"] = report.pieces;
    return json;
}

}  // namespace dorvilex::lathe
