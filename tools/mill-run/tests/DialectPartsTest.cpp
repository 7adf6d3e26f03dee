// A dialect case of tests/cases/milling may bring iso_twin.nc, the same part
// written in ISO: run on its own engine and on the ISO engine, the two end
// with the same extents and the same height map within 0.05 mm.
#include "tools/mill-run/MillRun.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tests/support/CaseFolders.h"
#include "tests/support/FileText.h"
#include "tools/run_common/CaseFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    nlohmann::ordered_json report;
    std::vector<double> heights;
};

Outcome runCase(const fs::path& folder, const std::string& program, cnc::EngineDialect dialect)
{
    MillRunOptions options;
    options.programText = dorvilex::testing::readFileText(folder / program);
    options.dialect = dialect;
    options.maxSteps = 2'000'000;
    dorvilex::tools::readCaseSetup(folder / "setup.json", millRunSetupFromJson, options.setup);
    std::string csv;
    options.heightMapCsv = &csv;
    Outcome out;
    out.report = toJson(runMillProgram(options));
    std::istringstream rows(csv);
    for (std::string row; std::getline(rows, row);)
        out.heights.push_back(std::strtod(row.substr(row.rfind(',') + 1).c_str(), nullptr));
    return out;
}

class DialectTwin : public ::testing::TestWithParam<std::string> {};

TEST_P(DialectTwin, SamePartAsItsIsoTwin)
{
    const fs::path folder = dorvilex::testing::caseFolder("milling", GetParam());
    const std::string name = dorvilex::tools::caseWord(folder / "dialect");
    const auto dialect = millingDialectNamed(name);
    ASSERT_TRUE(dialect) << name;
    const Outcome own = runCase(folder, "program.nc", *dialect);
    const Outcome iso = runCase(folder, "iso_twin.nc", cnc::EngineDialect::fanuc);
    EXPECT_EQ(own.report["status"], "completed");
    EXPECT_EQ(iso.report["status"], "completed");
    EXPECT_EQ(own.report["extents"].dump(), iso.report["extents"].dump());
    ASSERT_EQ(own.heights.size(), iso.heights.size());
    ASSERT_FALSE(own.heights.empty());
    double worst = 0.0;
    for (std::size_t i = 0; i < own.heights.size(); ++i)
        worst = std::max(worst, std::fabs(own.heights[i] - iso.heights[i]));
    EXPECT_LE(worst, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectTwin,
                         ::testing::ValuesIn(dorvilex::testing::caseNames("milling",
                                                                          {"iso_twin.nc", "dialect"})),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dorvilex::milling
