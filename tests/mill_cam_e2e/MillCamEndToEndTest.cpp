// The real runner with the application's own composition under Xvfb, against
// the local backend: a first start, the mill opened from the home's header
// behind its sign-in gate, its CAD/CAM mode from the view switch, a plate
// outline cut round outside and a pocket drawn on the sketch page, the
// program generated from the side panel and confirmed in its dialog, handed
// to the machine and run to its end (MillCamDriver.cpp plays the user).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<1'500'000>;

TEST_F(EndToEnd, ADrawingFromTheCadCamModeIsConfirmedHandedToTheMillAndCut)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& r = app.report;
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_EQ(r["viewerPages"].value("milling3d", ""), "host") << r.dump(2);
    // The CAD/CAM sketch page too, reached by the mill's view switch: no
    // graphics driver is mapped in the application once it shows.
    EXPECT_EQ(r.value("cadcamHosted", false), true);
    EXPECT_EQ(r["glDriverWithCadCam"], nlohmann::json::array());

    // The palette made one contour on L1 and one pocket on L2.
    ASSERT_EQ(r["operations"].size(), 2u) << r.dump(2);
    EXPECT_EQ(r["operations"][0]["type"], "contour");
    EXPECT_EQ(r["operations"][0]["layer"], "L1");
    EXPECT_EQ(r["operations"][1]["type"], "pocket");
    EXPECT_EQ(r["operations"][1]["layer"], "L2");

    // One click on Generate brought its dialog: a generation that ended
    // without it would have shown a user nothing or "no operations".
    EXPECT_FALSE(r.contains("generateRetried")) << r["generateStep"].dump(2);

    // The dialog proposes the plate's 60 x 40 as the stock, program 0001 for
    // an unnamed drawing.
    const nlohmann::json& fields = r["dialogFields"];
    EXPECT_EQ(fields["programNumber"], "0001");
    EXPECT_EQ(fields["width"], "60");
    EXPECT_EQ(fields["depth"], "40");
    const std::string tool = fields["millTool"];
    ASSERT_GE(tool.size(), 2u);

    // Handed to the machine: the stock is the plate, the program is the
    // editor's and the model's, on the EDIT page, with the chosen cutter.
    EXPECT_DOUBLE_EQ(r["stockAfter"]["width"].get<double>(), 60.0);
    EXPECT_DOUBLE_EQ(r["stockAfter"]["depth"].get<double>(), 40.0);
    EXPECT_EQ(r["panelPage"], 2);
    EXPECT_EQ(r["modelProgramIsEditor"], true);
    const std::string program = r["program"];
    EXPECT_EQ(program.rfind("%\nO0001", 0), 0u) << program;
    EXPECT_NE(program.find(tool + " M6"), std::string::npos) << "the program calls the mounted cutter\n"
                                                             << program;
    bool cutter = false;
    for (const auto& t : r["tools"])
        if ("T" + std::to_string(t["number"].get<int>()) == tool)
            cutter = t["diameter"].get<double>() == 6.0;
    EXPECT_TRUE(cutter) << "the 6 mm cutter of the sketch is in the table as " << tool << "\n"
                        << r["tools"].dump(2);
    // The 5 mm deep cuts stay at least 1 mm above the jaws.
    EXPECT_LE(r["stockAfter"]["jaw"].get<double>(), r["stockAfter"]["height"].get<double>() - 5.0 - 1.0);

    // The FEED dial dragged past its top stops at the model's 150 %.
    EXPECT_DOUBLE_EQ(r["feedOverride"].get<double>(), 150.0);

    // Cut to the end without an alarm: the 30 x 20 x 5 pocket is 3000 mm3
    // less its four 3 mm corners; the outside contour runs beside the plate.
    EXPECT_GE(r["programEnds"].get<int>(), 1);
    EXPECT_TRUE(r["alarms"].empty()) << r["alarms"].dump();
    const double removed = r["removedVolume"].get<double>();
    EXPECT_GT(removed, 2600.0);
    EXPECT_LT(removed, 3200.0);
}

// The same drawing for a HEIDENHAIN control: the post-processor writes it in
// Klartext, and the mill's Klartext engine cuts it.
TEST_F(EndToEnd, ForAHeidenhainControlTheDrawingReachesTheMillInKlartextAndIsCut)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DORVILEX_MFLOW_CONTROL"), QStringLiteral("HEIDENHAIN|TNC 640"));
    ASSERT_TRUE(walk(env));
    const nlohmann::json& r = app.report;
    const std::string program = r["program"];
    EXPECT_EQ(program.rfind("0 BEGIN PGM", 0), 0u) << program;
    EXPECT_NE(program.find("TOOL CALL"), std::string::npos) << program;
    EXPECT_GE(r["programEnds"].get<int>(), 1);
    EXPECT_TRUE(r["alarms"].empty()) << r["alarms"].dump();
    EXPECT_GT(r["removedVolume"].get<double>(), 2600.0);
}
