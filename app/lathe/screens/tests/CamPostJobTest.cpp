// The generate action from a page export to the channel programs, with the
// real job, the real post dialog and the real lathe post.
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/CamPostDialog.h"
#include "app/lathe/workspace/CadCamActions.h"
#include "app/lathe/workspace/CamExportJob.h"

#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

using Json = nlohmann::ordered_json;

Json pt(double x, double z) { return {{"x", x}, {"z", z}}; }
Json line(Json a, Json b) { return {{"type", "line"}, {"start", a}, {"end", b}}; }

// A lathe with an old program and the CAD-CAM actions, which open the real
// post dialog over `host` for a page's export.
class CamPostJob : public ::testing::Test {
protected:
    CamPostJob() { lathe.setProgramText(1, "O1 (old)"); }

    // The dialog the generate action opens for `exported`.
    QDialog* generate(const Json& exported)
    {
        hooks.exportForPost = [exported](auto done) { done(exported); };
        workspace::installCamExportHooks(hooks, [this](const workspace::CamPostDialogInputs& in, auto done) {
            screens::showCamPostDialog(&host, services, in, std::move(done));
        });
        actions.emplace(lathe, hooks);
        actions->generateCamFromExport();
        QApplication::processEvents();
        return host.findChild<QDialog*>("camPostDialog");
    }

    testing::TestServices services;
    QWidget host;
    LatheState lathe{services.clock};
    workspace::CadCamHooks hooks;
    std::optional<workspace::CadCamActions> actions;
};

TEST_F(CamPostJob, TheDialogsAnswerBecomesTheChannelProgram)
{
    host.resize(900, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A Ø30 shaft with a Ø20 × 10 step, drawn from its face towards +x.
    const Json exported
        = {{"trace1", Json::array({line(pt(0, 0), pt(0, 10)), line(pt(0, 10), pt(10, 10)),
                                   line(pt(10, 10), pt(10, 15)), line(pt(10, 15), pt(40, 15))})},
           {"zMin", 0},
           {"zMax", 40},
           {"maxDiameter", 30}};
    std::vector<std::string> loaded;
    hooks.loadEditors
        = [&loaded](const std::string& a, const std::optional<std::string>&) { loaded.push_back(a); };
    auto* dialog = generate(exported);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("rawD")->text(), "30");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("rawL")->text(), "40");
    dialog->findChild<QLineEdit*>("programNumber")->setText("77");
    dialog->findChild<QLineEdit*>("fRough")->setText("0,3");
    dialog->findChild<QPushButton*>("generate")->click();
    QApplication::processEvents();
    const std::string program = lathe.programText(1);
    EXPECT_TRUE(program.starts_with("O0077")) << program.substr(0, 40);
    EXPECT_NE(program.find("F0.300"), std::string::npos) << program;
    EXPECT_NE(program.find("X20.000"), std::string::npos) << program;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], program);
}

TEST_F(CamPostJob, CancelledDialogKeepsThePrograms)
{
    host.show();
    auto* dialog
        = generate({{"trace1", Json::array({line(pt(0, 0), pt(0, 10)), line(pt(0, 10), pt(30, 10))})}});
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton*>("cancel")->click();
    QApplication::processEvents();
    EXPECT_EQ(lathe.programText(1), "O1 (old)");
}

}  // namespace
}  // namespace dorvilex::lathe
