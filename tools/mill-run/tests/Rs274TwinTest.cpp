// The ISO twins of tests/cases/milling against LinuxCNC's own interpreter:
// rs274 (Debian linuxcnc-uspace) reads each twin in the mill's frame and
// prints its canonical moves; their extents and end point must be the ones
// the simulated mill reports.
#include "tools/mill-run/MillRun.h"
#include "tools/mill-run/rs274/Rs274Reference.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tests/support/CaseFolders.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

namespace fs = std::filesystem;

class Rs274Twin : public ::testing::TestWithParam<std::string> {};

TEST_P(Rs274Twin, LinuxCncFindsTheSameExtentsAndEndPoint)
{
    const QString rs274 = rs274::findRs274();
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 is not installed (Debian package linuxcnc-uspace, in scripts/setup.sh)";
    const fs::path folder = dorvilex::testing::caseFolder("milling", GetParam());

    MillRunOptions options;
    options.programText = dorvilex::testing::readFileText(folder / "iso_twin.nc");
    options.maxSteps = 2'000'000;
    const auto setupJson
        = nlohmann::ordered_json::parse(dorvilex::testing::readFileText(folder / "setup.json"));
    std::string error;
    const auto setup = millRunSetupFromJson(setupJson, error);
    ASSERT_TRUE(setup) << error;
    options.setup = *setup;
    const MillRunReport mill = runMillProgram(options);
    ASSERT_EQ(mill.status, "completed");
    ASSERT_TRUE(mill.min && mill.max);
    ASSERT_NEAR(mill.start.z, mill.toolChangeZ, 1e-9) << "the mill starts with the quill up";

    std::vector<rs274::Tool> tools;
    for (const auto& t : setupJson["tools"])
        tools.push_back({t["number"].get<int>(), t["diameter"].get<double>()});
    const rs274::Run reference = rs274::run(rs274, folder / "iso_twin.nc", tools, mill);
    ASSERT_TRUE(reference.ended) << reference.output;
    ASSERT_TRUE(reference.malformed.empty()) << reference.malformed;
    rs274::expectSameExtents(reference.path, mill);
    constexpr double kTolerance = 0.002;
    EXPECT_NEAR(reference.path.at.x, mill.final.x, kTolerance);
    EXPECT_NEAR(reference.path.at.y, mill.final.y, kTolerance);
    EXPECT_NEAR(reference.path.at.z, mill.final.z, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rs274Twin,
                         ::testing::ValuesIn(dorvilex::testing::caseNames("milling",
                                                                          {"iso_twin.nc", "setup.json"})),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dorvilex::milling
