#pragma once

#include "app/cnc/panel/MonitorLines.h"

namespace dorvilex::lathe {
class ProgramRunner;
}

namespace dorvilex::lathe::pages {

// The lathe runner's programs as the monitor reads them.
class RunnerLines final : public cnc::ProgramLinesSource {
public:
    explicit RunnerLines(const ProgramRunner& runner) : m_runner(runner) {}

    bool loaded() const override;
    std::size_t lineCount(int channel) const override;
    std::string_view line(int channel, std::size_t index) const override;
    std::uint64_t loadCount() const override;
    std::optional<int> cursor(int channel) const override;

private:
    const ProgramRunner& m_runner;
};

// The monitor's lines over the lathe's runner (none: the editors' texts only).
class RunnerMonitorLines : public cnc::MonitorLines {
public:
    RunnerMonitorLines() = default;
    RunnerMonitorLines(const RunnerMonitorLines&) = delete;
    RunnerMonitorLines& operator=(const RunnerMonitorLines&) = delete;

    void setRunner(const ProgramRunner* runner);

private:
    std::optional<RunnerLines> m_lines;
};

}  // namespace dorvilex::lathe::pages
