// Every folder of tests/cases/lathe holds program.nc and expected.log: the
// program runs headless, and the engine's machine-port action log, followed
// by the run's end state and its listed alarms, must match expected.log line
// by line. Lines of expected.log starting with "#" say what the case shows.
// A case may bring the operator's set-up in setup.json (stock, frame, tools).
#include "tools/lathe-run/tests/GoldenCases.h"
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "tests/support/FileText.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::lathe {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> expectedLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::istringstream in(dorvilex::testing::readFileText(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() != '#')
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> actualLines(const std::string& name)
{
    std::vector<std::string> log;
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options = golden::caseOptions(name);
    options.actionLog = &log;
    const LatheRunReport report = runLatheProgram(options);
    log.push_back("end " + report.status);
    for (const auto* list : {&report.alarms, &report.warnings}) {
        for (const auto& alarm : *list)
            log.push_back("listed " + alarm.code
                          + (alarm.line ? " line " + std::to_string(*alarm.line) : ""));
    }
    log.insert(log.end(), report.stock.made.begin(), report.stock.made.end());
    return log;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, ActionLogMatches)
{
    const fs::path folder = golden::caseFolder(GetParam());
    ASSERT_TRUE(fs::exists(folder / "expected.log")) << folder;
    const std::vector<std::string> expected = expectedLines(folder / "expected.log");
    const std::vector<std::string> actual = actualLines(GetParam());
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1 << " of the log of " << GetParam();
    EXPECT_EQ(actual.size(), expected.size())
        << "log of " << GetParam()
        << " ends differently; next line: " << (actual.size() > common ? actual[common] : expected[common]);
}

INSTANTIATE_TEST_SUITE_P(Lathe, GoldenCase, ::testing::ValuesIn(golden::caseNames()), golden::testName);

}  // namespace
}  // namespace dorvilex::lathe
