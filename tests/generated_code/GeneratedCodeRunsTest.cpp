// A tool change, a drilling and a tapping block of a FANUC, a SIEMENS and a
// HEIDENHAIN control, each run on the simulated machine of its dialect.
#include "app/controllers/generation/ControlCodes.h"
#include "app/core/base/Log.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/mill-run/MillRun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace dorvilex {
namespace {

using controllers::ControlCodes;
using Json = nlohmann::ordered_json;

std::string block(const core::Result<std::string>& result)
{
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}

TEST(GeneratedCodeRuns, FanucBlocksOnTheMill)
{
    const ControlCodes fanuc("FANUC", "31i-B");
    const std::string program = "G90 G54 G17 G21\n" + block(fanuc.generateToolChange(4)) + "\n"
                                + block(fanuc.generateSpindleStart(1000, true)) + "\nG0 X0 Y0 Z50\n"
                                + fanuc.generateDrillingCycle(10, 20, -5, 2, 200) + "\nG80\nG0 Z50\n"
                                + block(fanuc.generateToolChange(5)) + "\n"
                                + block(fanuc.generateSpindleStart(500, true)) + "\n"
                                + fanuc.generateTappingCycle(500, 10, 20, -8, 1.25) + "\nG80\nM30";
    core::ScopedLogSink quiet(core::discardLog);
    milling::MillRunOptions options;
    options.programText = program;
    options.setup.stockX = 100;
    options.setup.stockY = 80;
    options.setup.stockZ = 30;
    options.setup.workZero = milling::MillingWorkZero::frontLeft;
    milling::MillingTool drill;
    drill.number = 4;
    drill.type = milling::MillingToolType::drillBit;
    drill.diameter = 6.8;
    drill.length = 90;
    drill.tipAngle = 118;
    drill.fluteLength = 40;
    milling::MillingTool tap = drill;
    tap.number = 5;
    tap.type = milling::MillingToolType::tap;
    tap.diameter = 8;
    options.setup.tools = std::vector<milling::MillingTool>{drill, tap};
    const milling::MillRunReport report = milling::runMillProgram(options);
    EXPECT_EQ(report.status, "completed") << program;
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " " << alarm.text;
    for (const auto& warning : report.warnings)
        ADD_FAILURE() << warning.code << " " << warning.text;
    ASSERT_TRUE(report.min.has_value());
    EXPECT_NEAR(report.min->z, -8.0, 1e-6);  // the tap reached the bottom of its hole
    EXPECT_GT(report.removedMm3, 0.0);
}

TEST(GeneratedCodeRuns, SinumerikBlocksOnTheLathe)
{
    // The axial hole of a lathe lies on the centre line: X0 Y0.
    const ControlCodes siemens("SIEMENS", "828D");
    const std::string program = "G18 G90 G54\n" + block(siemens.generateToolChange(1)) + "\n"
                                + block(siemens.generateSpindleStart(1000, true)) + "\nG0 X0 Z10\n"
                                + siemens.generateDrillingCycle(0, 0, -5, 2, 200) + "\nG0 Z50\n"
                                + block(siemens.generateToolChange(2)) + "\n"
                                + siemens.generateTappingCycle(500, 0, 0, -8, 1.25) + "\nG0 Z50\nM30";
    core::ScopedLogSink quiet(core::discardLog);
    lathe::LatheRunOptions options;
    options.channel1Text = program;
    options.dialect = cnc::EngineDialect::siemens;
    options.setup.stockDiameter = 50.0;
    options.setup.stockLength = 100.0;
    options.setup.workFrame = true;
    options.maxSteps = 100000;
    lathe::LatheTool drill;
    drill.toolNumber = 1;
    drill.type = lathe::ToolType::drilling;
    lathe::LatheTool tap = drill;
    tap.toolNumber = 2;
    options.setup.tools = {drill, tap};
    const lathe::LatheRunReport report = lathe::runLatheProgram(options);
    EXPECT_EQ(report.status, "completed") << program;
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " " << alarm.text;
    ASSERT_EQ(report.channels.size(), 1u);
    ASSERT_TRUE(report.channels[0].min.has_value());
    EXPECT_NEAR(report.channels[0].min->z, -8.0, 1e-6);
}

// Through mill-run, which names its dialects: the mill's Klartext engine.
TEST(GeneratedCodeRuns, HeidenhainBlocksOnTheMill)
{
    const ControlCodes tnc("HEIDENHAIN", "TNC7 basic");
    const std::string program
        = "BEGIN PGM GENERATED MM\nBLK FORM 0.1 Z X+0 Y+0 Z-30\nBLK FORM 0.2 X+100 Y+80 Z+0\n"
          + block(tnc.generateToolChange(4, {{"axis", "Z"}, {"spindleSpeed", 1000}}))
          + "\nL Z+50 R0 FMAX M3\n" + tnc.generateDrillingCycle(10, 20, -5, 2, 200) + "\nL Z+50 R0 FMAX\n"
          + block(tnc.generateToolChange(5, {{"axis", "Z"}, {"spindleSpeed", 500}})) + "\nL Z+50 R0 FMAX M3\n"
          + tnc.generateTappingCycle(500, 10, 20, -8, 1.25)
          + "\nL Z+50 R0 FMAX M5\nL M30\nEND PGM GENERATED MM";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string programPath = dir.filePath(QStringLiteral("generated.h")).toStdString();
    const std::string setupPath = dir.filePath(QStringLiteral("setup.json")).toStdString();
    std::ofstream(programPath) << program;
    std::ofstream(setupPath) << R"({"stock": {"x": 100, "y": 80, "z": 30}, "workZero": "frontLeft",
        "material": "aluminum", "tools": [
        {"number": 4, "type": "drillBit", "diameter": 6.8, "length": 90, "fluteLength": 40, "tipAngle": 118},
        {"number": 5, "type": "tap", "diameter": 8, "length": 90, "fluteLength": 40}]})";
    QProcess run;
    run.start(QStringLiteral(MILL_RUN_EXE),
              {QString::fromStdString(programPath), QStringLiteral("--dialect"), QStringLiteral("heidenhain"),
               QStringLiteral("--setup"), QString::fromStdString(setupPath)});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QByteArray errors = run.readAllStandardError();
    ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
    const Json report = Json::parse(run.readAllStandardOutput().toStdString());
    EXPECT_EQ(report.value("status", ""), "completed") << report.dump(2) << "\n" << program;
    EXPECT_TRUE(report["alarms"].empty()) << report["alarms"].dump();
}

}  // namespace
}  // namespace dorvilex
