// The golden cases of tests/cases/lathe as the tests read them: every folder
// with a program.nc, its channels split, its optional setup.json.
#pragma once

#include "app/lathe/interpreter/ProgramLoading.h"
#include "tests/support/CaseFolders.h"
#include "tests/support/FileText.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/run_common/CaseFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::lathe::golden {

namespace fs = std::filesystem;

using dorvilex::testing::readFileText;

inline fs::path caseFolder(const std::string& name) { return dorvilex::testing::caseFolder("lathe", name); }

inline std::vector<std::string> caseNames() { return dorvilex::testing::caseNames("lathe", {"program.nc"}); }

// The case's program and set-up, as lathe-run would run it.
inline LatheRunOptions caseOptions(const std::string& name)
{
    const fs::path folder = caseFolder(name);
    const ChannelTexts texts = splitChannels(readFileText(folder / "program.nc"));
    LatheRunOptions options;
    options.channel1Text = texts.channel1;
    options.channel2Text = texts.channel2;
    options.maxSteps = 100000;
    if (fs::exists(folder / "setup.json"))
        dorvilex::tools::readCaseSetup(folder / "setup.json", latheRunSetupFromJson, options.setup);
    return options;
}

// A test name from a folder name.
inline std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

}  // namespace dorvilex::lathe::golden
