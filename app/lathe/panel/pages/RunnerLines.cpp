#include "app/lathe/panel/pages/RunnerLines.h"

#include "app/lathe/runner/ProgramRunner.h"

namespace dorvilex::lathe::pages {

bool RunnerLines::loaded() const { return m_runner.state() != ExecutionState::idle; }

std::size_t RunnerLines::lineCount(int channel) const { return m_runner.program(channel).size(); }

std::string_view RunnerLines::line(int channel, std::size_t index) const
{
    return m_runner.program(channel).line(index);
}

std::uint64_t RunnerLines::loadCount() const { return m_runner.loadCount(); }

std::optional<int> RunnerLines::cursor(int channel) const { return m_runner.activeLine(channel); }

void RunnerMonitorLines::setRunner(const ProgramRunner* runner)
{
    cnc::MonitorLines::setRunner(nullptr);
    m_lines.reset();
    if (runner) {
        m_lines.emplace(*runner);
        cnc::MonitorLines::setRunner(&*m_lines);
    }
}

}  // namespace dorvilex::lathe::pages
