#include "app/lathe_wizard/wizard/WizardConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex::lathe_wizard;
using Json = nlohmann::ordered_json;

namespace {

LatheWizardConfig requiredOnly()
{
    LatheWizardConfig c;
    c.axisCount = 2;
    c.axes = {{"X", "radiale", true, -1000.0, 1000.0}, {"Z", "longitudinale", false, -1000.0, 1000.0}};
    c.createdAt = "2026-03-01T09:30:00.000";
    return c;
}

}  // namespace

TEST(WizardConfig, WritesEveryKeyInTheRecordsOrderWithItsDefaults)
{
    const Json j = requiredOnly().toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> expected = {"axisCount",
                                               "axes",
                                               "hasLiveTooling",
                                               "tailstockType",
                                               "machineType",
                                               "drawingImagePath",
                                               "notes",
                                               "generatedGCode",
                                               "generatedGCodeChannel2",
                                               "rawDiameter",
                                               "rawLength",
                                               "isSolid",
                                               "rawInnerDiameter",
                                               "turretSlots",
                                               "turretSlotsChannel2",
                                               "gripLength",
                                               "workingDistance",
                                               "lunghezzaBussola",
                                               "margineBussola",
                                               "sporgenzaBussola",
                                               "workOffsetCode",
                                               "machineProfileId",
                                               "maxToolsChannel1",
                                               "maxToolsChannel2",
                                               "createdAt"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(j["rawDiameter"], 50.0);
    EXPECT_EQ(j["rawLength"], 100.0);
    EXPECT_EQ(j["isSolid"], true);
    EXPECT_EQ(j["rawInnerDiameter"], 0.0);
    EXPECT_TRUE(j["turretSlots"].empty());
    EXPECT_TRUE(j["turretSlotsChannel2"].is_array() && j["turretSlotsChannel2"].empty());
    EXPECT_EQ(j["gripLength"], 20.0);
    EXPECT_EQ(j["workingDistance"], 50.0);
    EXPECT_EQ(j["lunghezzaBussola"], 25.0);
    EXPECT_EQ(j["margineBussola"], 4.0);
    EXPECT_EQ(j["sporgenzaBussola"], 4.0);
    EXPECT_EQ(j["workOffsetCode"], 54);
    EXPECT_EQ(j["maxToolsChannel1"], 12);
    EXPECT_EQ(j["maxToolsChannel2"], 0);
    for (const char* key :
         {"drawingImagePath", "notes", "generatedGCode", "generatedGCodeChannel2", "machineProfileId"})
        EXPECT_TRUE(j[key].is_null()) << key;
    EXPECT_EQ(j["tailstockType"], 0);
    EXPECT_EQ(j["machineType"], 0);
    EXPECT_EQ(
        j["axes"][1].dump(),
        R"({"name":"Z","function":"longitudinale","isPositive":false,"minLimit":-1000.0,"maxLimit":1000.0})");
    EXPECT_EQ(j["createdAt"], "2026-03-01T09:30:00.000");
    // Compact text, no indentation.
    EXPECT_EQ(requiredOnly().toString().find('\n'), std::string::npos);
    EXPECT_EQ(requiredOnly().toString().rfind(R"({"axisCount":2,"axes":[{"name":"X")", 0), 0u);
}

TEST(WizardConfig, TurretSlotsWriteTheirTypeByIndexAndLabelWithTwoDigits)
{
    const WizardTurretSlot empty{3, 3, std::nullopt, std::nullopt};
    EXPECT_EQ(empty.toJson().dump(), R"({"position":3,"corrector":3,"toolType":null,"description":null})");
    const WizardTurretSlot drill = empty.copyWith(WizardToolType::drilling);
    // drilling is the eighth kind of the lathe's tool list.
    EXPECT_EQ(drill.toJson()["toolType"], 7);
    EXPECT_EQ(drill.position, 3);
    EXPECT_EQ(drill.corrector, 3);
    EXPECT_FALSE(drill.copyWith(std::nullopt, true).toolType);
    const std::vector<std::pair<int, std::string>> labels
        = {{1, "T01"}, {9, "T09"}, {12, "T12"}, {40, "T40"}, {100, "T100"}};
    for (const auto& [position, label] : labels)
        EXPECT_EQ((WizardTurretSlot{position, position, std::nullopt, std::nullopt}.label()), label);
    EXPECT_EQ(toolTypeKey(WizardToolType::internalBoring), "toolType_internalBoring");
    EXPECT_EQ(toolTypeKey(WizardToolType::neutral), "toolType_neutral");
}

TEST(WizardConfig, ReadsBackWhatItWroteAndNamesWhatIsWrong)
{
    LatheWizardConfig c = requiredOnly();
    c.machineType = WizardMachineType::fantinaMobile;
    c.tailstockType = WizardTailstock::subSpindle;
    c.hasLiveTooling = true;
    c.generatedGCode = "O0001\nG0 X10\n";
    c.generatedGCodeChannel2 = "O0001.02\n";
    c.drawingImagePath = "/tmp/a.png";
    c.isSolid = false;
    c.rawInnerDiameter = 12.5;
    c.gripLength = 12.5;
    c.workOffsetCode = 57;
    c.turretSlots = {WizardTurretSlot{1, 1, WizardToolType::turning, std::nullopt},
                     WizardTurretSlot{5, 5, WizardToolType::neutral, std::nullopt}};
    const auto back = LatheWizardConfig::fromJson(nlohmann::json::parse(c.toString()));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->toString(), c.toString());

    nlohmann::json missing = nlohmann::json::parse(c.toString());
    missing.erase("rawLength");
    const auto a = LatheWizardConfig::fromJson(missing);
    ASSERT_FALSE(a);
    EXPECT_NE(a.error().find("rawLength"), std::string::npos);
    nlohmann::json wrong = nlohmann::json::parse(c.toString());
    wrong["isSolid"] = "no";
    const auto b = LatheWizardConfig::fromJson(wrong);
    ASSERT_FALSE(b);
    EXPECT_NE(b.error().find("isSolid"), std::string::npos);
    nlohmann::json badTool = nlohmann::json::parse(c.toString());
    badTool["turretSlots"][0]["toolType"] = 12;
    EXPECT_FALSE(LatheWizardConfig::fromJson(badTool));
    EXPECT_FALSE(LatheWizardConfig::fromJson(nlohmann::json::array()));
}
