// Every folder of tests/cases/milling holds program.nc and expected.json: the
// program runs headless both ways, its pieces completed at once and animated
// tick by tick, and both reports must equal expected.json apart from the
// simulated time, which only the animated run spends. A case may bring the
// operator's set-up in setup.json, and in dialect the name of the dialect
// whose control runs it (ISO without one).
#include "tools/mill-run/MillRun.h"

#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "tests/support/CaseFolders.h"
#include "tests/support/FileText.h"
#include "tools/run_common/CaseFiles.h"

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

nlohmann::ordered_json reportOf(const fs::path& folder, bool animate)
{
    MillRunOptions options;
    options.programText = dorvilex::testing::readFileText(folder / "program.nc");
    options.animate = animate;
    options.maxSteps = 2'000'000;
    if (fs::exists(folder / "dialect")) {
        const std::string name = dorvilex::tools::caseWord(folder / "dialect");
        const auto dialect = millingDialectNamed(name);
        EXPECT_TRUE(dialect) << name;
        options.dialect = dialect.value_or(cnc::EngineDialect::fanuc);
    }
    if (fs::exists(folder / "setup.json"))
        dorvilex::tools::readCaseSetup(folder / "setup.json", millRunSetupFromJson, options.setup);
    nlohmann::ordered_json json = toJson(runMillProgram(options));
    json.erase("simulated_ms");
    return json;
}

class MillGoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(MillGoldenCase, BothWaysMatchTheExpectedReport)
{
    const fs::path folder = dorvilex::testing::caseFolder("milling", GetParam());
    const auto expected
        = nlohmann::ordered_json::parse(dorvilex::testing::readFileText(folder / "expected.json"));
    const auto atOnce = reportOf(folder, false);
    EXPECT_EQ(atOnce.dump(2), expected.dump(2)) << "moves at once";
    const auto animated = reportOf(folder, true);
    EXPECT_EQ(animated.dump(2), expected.dump(2)) << "animated";
}

INSTANTIATE_TEST_SUITE_P(Cases, MillGoldenCase,
                         ::testing::ValuesIn(dorvilex::testing::caseNames("milling", {"program.nc"})),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dorvilex::milling
