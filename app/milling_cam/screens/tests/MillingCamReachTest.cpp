// From the mill as a user meets it: the menu bar's drawing entry opens the
// drawing editor, the status bar's layers button its layer panel and the
// editor's menu the program generation sheet, whose GENERA shows the program.

#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingSimulator.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/milling_cam/screens/MillingCamScreens.h"
#include "app/milling_cam/screens/MillingCamViews.h"
#include "app/milling_cam/screens/MillingLayerPanel.h"
#include "app/milling_cam/screens/tests/ServicedViewerFixture.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"

#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

// Returns the first visible widget of this type and name in any window, or null. Hidden ones are
// skipped, so a page that stays alive behind another is not picked. findChildren does not test the
// top-level widget itself, so a dialog is found through its parent.
template <typename T>
T* visible(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
    return nullptr;
}

// Holds a whole mill in a window, with a generator that records the projects it is given instead
// of computing a real program.
struct MillToCam : milling_cam::ServicedViewerFixture {
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> window;
    ui::Navigator* nav = nullptr;
    std::vector<milling_cam::MillingCamProject> generated;

    void SetUp() override
    {
        milling_cam::installMillingCamScreens(
            [this](const milling_cam::MillingCamProject& p, const milling_cam::MillingGcodeSettings& s) {
                // The copy shows what reached the generator. The returned text starts with the
                // program number from the settings, so a test can check that the typed number got
                // through as well.
                generated.push_back(p);
                return core::Result<std::string>(s.programNumber + "\nG90 G21\nM30\n");
            });
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        route = installMill();
        auto* layout = edgeToEdgeWindow(window);
        nav = new ui::Navigator(QStringLiteral("test"), window.get());
        layout->addWidget(nav);
        QWidget* p = route->wrapInModelScope(
            route->createPage(ui::SimulatorControl{QStringLiteral("FANUC"), QStringLiteral("FANUC 0i-MF")}));
        nav->replace(p);
        window->resize(1280, 800);
        window->show();
        // Runs the event loop so that the window is shown and laid out before a test looks for
        // visible buttons or clicks on the canvas.
        QTest::qWait(30);
    }
    // The window goes first because it holds the page that the route created. The hooks are shared
    // by the whole process, so they are emptied to keep this test's setup out of the next one.
    void TearDown() override
    {
        window.reset();
        route.reset();
        milling_cad::millingCadCamHooks() = {};
        QTest::qWait(10);
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the tests check the
    // result of a click themselves.
    void click(const char* name)
    {
        auto* b = visible<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        QTest::qWait(5);
    }
};

TEST_F(MillToCam, TheMillsDrawingEditorGeneratesWithThePanelsCompensation)
{
    click("millCadDrawing");
    auto* editor = dynamic_cast<milling_cad::MillingCadScreen*>(nav->topPage());
    ASSERT_NE(editor, nullptr);
    // Converts drawing coordinates to canvas pixels through the editor's own view, so the clicks
    // land correctly whatever the zoom and origin.
    const auto at = [&](double x, double y) {
        const milling_cad::Point p = editor->editor().worldToScreen({x, y});
        return QPoint(int(p.u), int(p.v));
    };
    // Two clicks on opposite corners, (10, 10) and (70, 50), complete one rectangle, which must
    // become exactly one element.
    editor->runCommand(QStringLiteral("rectangle"));
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(10, 10));
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(70, 50));
    ASSERT_EQ(editor->editor().elements.size(), 1u);

    click("layers");
    auto* panel = dynamic_cast<milling_cam::MillingLayerPanel*>(editor->layerPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 1);
    QComboBox* comp = panel->compensationBox();
    // Changing a combo box from code does not emit activated, which Qt reserves for a user's
    // choice, so the test emits it. The entry is looked up by its code and not by its visible
    // text, which may be translated.
    emit comp->activated(comp->findData(QStringLiteral("G40")));

    // The editor's menu, as the header's menu button opens it.
    std::unique_ptr<QMenu> menu(editor->buildMenu());
    QAction* generate = menu->findChild<QAction*>(QStringLiteral("menu_generate"));
    ASSERT_NE(generate, nullptr);
    ASSERT_TRUE(generate->isEnabled());
    generate->trigger();
    QTest::qWait(5);
    auto* dialog = visible<QDialog>("millingGenerateDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("programNumber"))->setText(QStringLiteral("O0042"));
    dialog->findChild<QPushButton*>(QStringLiteral("generaButton"))->click();
    QTest::qWait(5);
    ASSERT_EQ(generated.size(), 1u);
    ASSERT_EQ(generated[0].layers.size(), 1u);
    // The choice made in the panel must arrive in the layer handed to the generator, not merely in
    // the combo box.
    EXPECT_EQ(generated[0].layers[0].toolCompensation, "G40");
    auto* sheet = visible<QDialog>("generatedGcodeSheet");
    ASSERT_NE(sheet, nullptr);
    auto* program = dynamic_cast<milling_cam::GeneratedGcodeDialog*>(
        sheet->findChild<QWidget*>(QStringLiteral("generatedGcodeDialog")));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->program(), QStringLiteral("O0042\nG90 G21\nM30\n"));
    sheet->close();
    dialog->close();
    QTest::qWait(5);
}

}  // namespace
