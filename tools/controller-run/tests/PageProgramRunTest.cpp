// The controller test page's whole program ("Programma completo": tool,
// spindle, feed and coolant in the control's own frame) of a mill control of
// each family runs on our simulated mill of that control's dialect.
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/debug/ProgramGeneration.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/controllers/selection/tests/SettledProvider.h"
#include "app/core/base/Log.h"
#include "tools/mill-run/MillRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace dorvilex::controllers {
namespace {

using Json = nlohmann::ordered_json;

class PageProgram : public ::testing::Test {
protected:
    PageProgram()
    {
        codes::testing::seedFirstStart(*t.db);
        provider = std::make_unique<CNCProviderV2>(*t.db);
        dorvilex::testing::waitUntilSettled(*provider);
    }

    codes::testing::TempDatabase t;
    std::shared_ptr<codes::testing::FixtureTables> tables = std::make_shared<codes::testing::FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<CNCProviderV2> provider;
};

TEST_F(PageProgram, EachFamilysFullProgramRunsOnItsMill)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    const struct {
        const char* brand;
        const char* control;
        cnc::EngineDialect dialect;
    } cases[] = {
        {"FANUC", "FANUC Series 0i-F", cnc::EngineDialect::fanuc},
        {"SIEMENS", "SIEMENS 840D sl", cnc::EngineDialect::siemens},
        {"HEIDENHAIN", "HEIDENHAIN TNC 640", cnc::EngineDialect::heidenhain},
        {"OKUMA", "OKUMA OSP-P300M", cnc::EngineDialect::okuma},
        {"OKUMA", "OKUMA OSP-P500 5AX", cnc::EngineDialect::okuma},
        {"OKUMA", "OKUMA GENOS", cnc::EngineDialect::okuma},
    };
    // What the page's "Programma completo" asks.
    const Json request
        = {{"tool", 1}, {"rpm", 1000}, {"clockwise", true}, {"feed", 100.0}, {"coolant", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(provider->selectBrandByName(c.brand));
        ASSERT_TRUE(provider->selectControlByName(c.control));
        const auto program = generateProgram(*provider, request);
        ASSERT_TRUE(program.ok()) << program.error();
        milling::MillRunOptions options;
        options.dialect = c.dialect;
        options.programText = program.value() + "\n";
        options.maxSteps = 200000;
        const auto report = milling::runMillProgram(options);
        EXPECT_EQ(report.status, "completed")
            << (report.alarms.empty() ? std::string() : report.alarms.front().text) << "\n"
            << options.programText;
        // Each block passes the control's own check, as the page's blocks do
        // ("%" marks the start of the tape, it is no block).
        const ControlCodes codes(*provider->currentControl());
        std::istringstream lines(program.value());
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line == "%")
                continue;
            const std::string checked
                = c.dialect == cnc::EngineDialect::heidenhain ? std::to_string(number++) + " " + line : line;
            EXPECT_TRUE(codes.validateLine(checked)) << checked;
        }
    }
}

}  // namespace
}  // namespace dorvilex::controllers
