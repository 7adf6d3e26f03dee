#pragma once

// A lathe program run to its end, headless, with the rough (T1) and finish
// (T2) tools the CAM dialogs start with, on a bar of the given size.

#include "app/core/base/Log.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace dorvilex::lathe::test_support {

inline LatheRunReport runWithRoughAndFinish(const std::string& program, double stockDiameter,
                                            double stockLength)
{
    std::string error;
    auto setup = latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "workFrame": true,
        "tools": [
          {"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3, "noseRadius": 0.05},
          {"toolNumber": 2, "name": "FINISH", "type": 1, "insertShape": "D", "tip": 3, "noseRadius": 0.05}]})"),
                                       error);
    EXPECT_TRUE(setup) << error;
    LatheRunOptions options;
    options.setup = setup.value_or(LatheRunSetup{});
    options.setup.stockDiameter = stockDiameter;
    options.setup.stockLength = stockLength;
    options.channel1Text = program;
    options.dialect = EngineDialect::fanuc;
    options.maxSteps = 3'000'000;
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "completed") << program;
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
    return report;
}

}  // namespace dorvilex::lathe::test_support
