// The real runner with the application's own composition under Xvfb, against
// the local backend: from a first start, every page the header and the menu bar
// open, reached the way a user reaches it (ReachDriver.cpp walks them).
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

using EndToEnd = dorvilex::testing::DrivenWalk<>;

TEST_F(EndToEnd, TheHeaderAndTheMenuBarReachEveryPageAndNothingOpensBeforeConsent)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& report = app.report;
    EXPECT_EQ(app.exitCode, 0);

    // While the disclaimer is on screen the menu bar opens nothing.
    EXPECT_EQ(report.value("menusAllowedDuringConsent", true), false);
    EXPECT_EQ(report.value("menuOpenedDuringConsent", true), false);
    EXPECT_EQ(report.value("routesDuringConsent", 0), 2) << "the splash and the disclaimer only";
    EXPECT_EQ(report.value("menusAllowedAtHome", false), true);

    // The header's account entry: the page offers a sign-in, then, signed in, sign-out and deletion.
    EXPECT_NE(report.value("accountEntryLabel", ""), "appheader.account") << "translated";
    EXPECT_EQ(report["signedOut"],
              (nlohmann::json{
                  {"signInButton", true}, {"switchAccountButton", false}, {"deleteAccountButton", false}}));
    EXPECT_EQ(report["signedIn"],
              (nlohmann::json{
                  {"signInButton", false}, {"switchAccountButton", true}, {"deleteAccountButton", true}}));

    // Signing out from the account page leads to the sign-in page, right above home.
    EXPECT_EQ(report.value("authAfterLogout", false), true);
    // There a new student's registration shows the role's document card, which takes the picked picture.
    EXPECT_EQ(report["roleDocument"],
              (nlohmann::json{{"pickerShown", true}, {"picked", true}, {"error", ""}}));

    // The header's machines, as they registered, and the lathe's information item in the View menu.
    EXPECT_EQ(report["headerEntries"],
              (nlohmann::json{"search", "home", "tornio", "fresa", "stampante", "calculator", "converter",
                              "metric", "user_manual", "support", "premium", "backup"}));
    ASSERT_TRUE(report["viewMenu"].is_array()) << report.dump(2);
    EXPECT_EQ(report["viewMenu"].size(), 3u) << report["viewMenu"].dump();

    // The five items of the manuals menu, on the home, and the user manual again over the mill.
    EXPECT_EQ(report["opened"], (nlohmann::json{"user_manual", "tutorials", "gdt_reference", "panel_manual",
                                                "operator_panel", "user_manual"}));
    // Each of them leads back by its own button, as a user leaves it (the
    // user manual and the two panel pages had none once pushed from the menu).
    EXPECT_EQ(report["wayBack"], report["opened"]);
    // The operator panel page draws the panel (it once showed a lone "CNC"),
    // and its keys type onto its screen; no key's word runs past its edges.
    EXPECT_EQ(report["operatorPanel"],
              (nlohmann::json{{"keys", 55}, {"mode", "MEM"}, {"typed", ">G01"}, {"clipped", ""}}))
        << report["operatorPanel"].dump();
    ASSERT_TRUE(report["operatorPanelTitle"].is_array()) << report.dump(2);
    EXPECT_EQ(report["operatorPanelTitle"][1], report["operatorPanelTitle"][0]) << "titled as its menu item";
    // The control-panel manual's page, in the application's language, its
    // own panel column hidden beside the live panel.
    EXPECT_EQ(
        report["panelManual"],
        (nlohmann::json{
            {"inAppLanguage", true},
            {"columns", 1},
            {"sections", {"screen", "keys", "function", "edit", "mode", "overrides", "cycle", "tasks"}}}))
        << report["panelManual"].dump();
    // The user manual read from its menu item to the end: every section shows its own picture, no grey box.
    nlohmann::json pictures = nlohmann::json::array();
    for (int n = 1; n <= 24; ++n)
        pictures.push_back("manualImage" + std::to_string(n));
    EXPECT_EQ(report["manualPictures"], pictures);
    EXPECT_EQ(report.value("manualPlaceholders", -1), 0);
    // The mill's own code list, support form and machine information, and the floating G/M list of the mill.
    EXPECT_EQ(report["millPages"], (nlohmann::json{"gm_codes", "support", "info"}));
    // The information page shows the travels of the machine the mill starts with (500 x 400 x 300).
    EXPECT_EQ(report["millInfoTravels"], (nlohmann::json{"500 mm", "400 mm", "300 mm"}));
    EXPECT_EQ(report.value("gmWindowKind", ""), "milling");
    // The mill's drawing editor: its layer panel and generation sheet.
    EXPECT_TRUE(report.value("millCamPanel", false));
    EXPECT_TRUE(report.value("millCamSheet", false));
    EXPECT_EQ(report.value("millCamLayers", 0), 1);
    ASSERT_TRUE(report["gmWindowTabs"].is_array()) << report.dump(2);
    EXPECT_GT(report["gmWindowTabs"][0].get<int>(), 10) << "the mill's G codes";
    EXPECT_GT(report["gmWindowTabs"][1].get<int>(), 10) << "the mill's M codes";
    // The lathe's 3D measuring from the menu bar: the page's tool answers
    // with its mode, the bar over the view switches it, the menu ends it.
    EXPECT_EQ(report["latheMeasure"], (nlohmann::json{{"modeFromMenu", "distance"},
                                                      {"barOverTheView", true},
                                                      {"modeFromBar", "diameter"},
                                                      {"barAfterOff", false}}))
        << report.dump(2);
    // Over the lathe's 3D view the two panel pages from the manuals menu come
    // on top and draw: each web view visible to its page, sized, drawing
    // frames and showing more than a flat fill; each leads back to the lathe.
    const nlohmann::json drawn = {{"visible", true}, {"sized", true}, {"drawing", true}, {"colours", true}};
    ASSERT_TRUE(report["overTheLathe"].is_object()) << report.dump(2);
    EXPECT_EQ(report["overTheLathe"]["panel_manual"], nlohmann::json::array({drawn, drawn}))
        << "the manual and the live panel beside it";
    EXPECT_EQ(report["overTheLathe"]["operator_panel"], nlohmann::json::array({drawn}));
    EXPECT_EQ(report["overTheLathe"].value("panel_manual_wayBack", ""), "panel_manual");
    EXPECT_EQ(report["overTheLathe"].value("operator_panel_wayBack", ""), "operator_panel");
    // The screens' own pages (the panel pages, the tutorial player) are drawn
    // by the viewer host, and the application never maps a graphics driver:
    // a fault in it can end the host, not the application.
    EXPECT_EQ(report["hostedPages"],
              (nlohmann::json{
                  {"panel_manual", {true, true}}, {"operator_panel", {true}}, {"tutorial_player", {true}}}))
        << report["hostedPages"].dump();
    EXPECT_EQ(report["glDriverAtHome"], nlohmann::json::array());
    EXPECT_EQ(report["glDriverAtEnd"], nlohmann::json::array()) << "after every page of the walk";
    // A tutorial from the list opens its player, with the video's own controls, and leads back.
    EXPECT_EQ(report["tutorialPlayer"].value("controls", false), true) << report["tutorialPlayer"].dump();
    EXPECT_EQ(report["tutorialPlayer"].value("backToList", false), true) << report["tutorialPlayer"].dump();
    // The ISO metric system opens large enough to read, its hub laid out whole and scaled into it.
    EXPECT_EQ(report["isoWindow"],
              (nlohmann::json{{"width", 344}, {"height", 528}, {"contentWidth", 430}, {"scaled", true}}));
}
