// Every folder of tests/cases/lathe holds program.nc and expected.log: the
// program runs headless, and the engine's machine-port action log, followed
// by the run's end state and its listed alarms, must match expected.log line
// by line. Lines of expected.log starting with "#" say what the case shows.
// A case may bring the operator's set-up in setup.json (stock, frame, tools).
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "tests/support/FileText.h"
#include "tests/support/SourcePaths.h"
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

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(dorvilex::testing::sourceRoot().toStdString())
                                                    / "tests/cases/lathe"))
        if (entry.is_directory() && fs::exists(entry.path() / "program.nc"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> actualLines(const fs::path& folder)
{
    std::vector<std::string> log;
    core::ScopedLogSink quiet([](std::string_view) {});
    const ChannelTexts texts = splitChannels(dorvilex::testing::readFileText(folder / "program.nc"));
    LatheRunOptions options;
    options.channel1Text = texts.channel1;
    options.channel2Text = texts.channel2;
    options.maxSteps = 100000;
    if (fs::exists(folder / "setup.json")) {
        std::string error;
        const auto setup = latheRunSetupFromJson(
            nlohmann::ordered_json::parse(dorvilex::testing::readFileText(folder / "setup.json")), error);
        EXPECT_TRUE(setup) << error;
        if (setup)
            options.setup = *setup;
    }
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
    const fs::path folder
        = fs::path(dorvilex::testing::sourceRoot().toStdString()) / "tests/cases/lathe" / GetParam();
    ASSERT_TRUE(fs::exists(folder / "expected.log")) << folder;
    const std::vector<std::string> expected = expectedLines(folder / "expected.log");
    const std::vector<std::string> actual = actualLines(folder);
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1 << " of the log of " << GetParam();
    EXPECT_EQ(actual.size(), expected.size())
        << "log of " << GetParam()
        << " ends differently; next line: " << (actual.size() > common ? actual[common] : expected[common]);
}

INSTANTIATE_TEST_SUITE_P(Lathe, GoldenCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace dorvilex::lathe
