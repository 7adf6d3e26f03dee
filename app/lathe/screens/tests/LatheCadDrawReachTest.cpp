// Drawing on the lathe drawing editor's canvas with the mouse, from the
// lathe's page as a user reaches it: a line, an arc and a chamfer, a line
// snapped to an end, a piece erased, two undos.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using lathe_cad::MachinePoint;

namespace {

struct LatheCadDrawFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> scope;
    lathe_cad::LatheCadEditor* editor = nullptr;

    void openEditor()
    {
        lathe::screens::LatheSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        env.codeList = [](std::function<lathe::screens::LatheCodeListInput()>) -> QWidget* {
            return new QLabel(QStringLiteral("codes"));
        };
        route = lathe::screens::installLatheSimulator(services, env);
        QWidget* page = route->createPage(std::nullopt);
        scope.reset(route->wrapInModelScope(page));
        auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
        screen->startUp(true);
        scope->resize(1280, 720);
        scope->show();
        QApplication::processEvents();
        editor = dynamic_cast<lathe_cad::LatheCadEditor*>(
            screen->findChild<QWidget*>(QStringLiteral("LatheCadEditor")));
        ASSERT_TRUE(editor);
        auto* toggle = screen->findChild<lathe::screens::LatheViewToggle*>();
        ASSERT_TRUE(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() * 3 / 4, toggle->height() / 2));
        clock.advance(std::chrono::milliseconds(100));
        QApplication::processEvents();
        ASSERT_TRUE(editor->isVisible());
    }
    QWidget* canvas() { return &editor->canvas(); }
    QPoint at(MachinePoint m, QPoint offset = {})
    {
        const lathe_cad::CanvasPoint p = editor->drawing().view.modelToScreen(m);
        return QPoint(qRound(p.x), qRound(p.y)) + offset;
    }
    void pick(const char* tool)
    {
        auto* button = editor->findChild<QToolButton*>(QStringLiteral("tool_") + QLatin1String(tool));
        ASSERT_TRUE(button) << tool;
        button->click();
    }
    void click(QPoint p)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, p);
        QApplication::processEvents();  // the dialogs open after the event
    }
    void drag(QPoint from, QPoint to, int steps = 6)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(canvas(), from + (to - from) * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
};

void expectPoint(const MachinePoint& got, MachinePoint want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

TEST_F(LatheCadDrawFixture, ALineAnArcAndAChamferSnappedErasedAndUndone)
{
    openEditor();
    lathe_cad::LatheDrawing& d = editor->drawing();
    ASSERT_GE(d.rawDiameter, 40.0) << "the points below lie well inside the stock";
    ASSERT_GE(d.rawLength, 80.0);

    pick("line");
    drag(at({20, 10}), at({20, 40}));
    ASSERT_EQ(d.elements.size(), 1u);
    expectPoint(d.elements[0].mc[0], {20, 10}, "line start");
    expectPoint(d.elements[0].mc[1], {20, 40}, "line end");

    // The arc starts on the line's end (snapped) and ends on Ø30 Z50.
    pick("arc");
    click(at({20, 40}, {4, -3}));
    click(at({30, 50}));
    ASSERT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.elements[1].type, lathe_cad::ElementType::arc);
    expectPoint(d.elements[1].mc[1], {20, 40}, "arc start");
    expectPoint(d.elements[1].mc[2], {30, 50}, "arc end");

    pick("chamfer");
    click(at({30, 60}));
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.elements[2].type, lathe_cad::ElementType::chamfer);
    expectPoint(d.elements[2].mc[0], {30, 60}, "chamfer start");
    expectPoint(d.elements[2].mc[1], {32, 61}, "chamfer end");

    // A line pressed a few pixels off the first line's end starts on it.
    pick("line");
    drag(at({20, 40}, {3, 4}), at({20, 70}));
    ASSERT_EQ(d.elements.size(), 4u);
    expectPoint(d.elements[3].mc[0], {20, 40}, "snapped start");
    expectPoint(d.elements[3].mc[1], {20, 70}, "snapped line end");

    // Rubbed out across its middle: two pieces remain.
    pick("eraser");
    drag(at({20, 55}, {0, -30}), at({20, 55}, {0, 30}));
    ASSERT_EQ(d.elements.size(), 5u);
    EXPECT_EQ(d.undoStack.size(), 5u) << "one step per change";

    auto* undo = editor->findChild<QToolButton*>(QStringLiteral("undo"));
    ASSERT_TRUE(undo);
    undo->click();
    undo->click();
    QApplication::processEvents();
    ASSERT_EQ(d.elements.size(), 3u);
    EXPECT_EQ(d.elements[0].type, lathe_cad::ElementType::line);
    EXPECT_EQ(d.elements[1].type, lathe_cad::ElementType::arc);
    EXPECT_EQ(d.elements[2].type, lathe_cad::ElementType::chamfer);
    expectPoint(d.elements[0].mc[1], {20, 40}, "line end after undo");
    expectPoint(d.elements[2].mc[1], {32, 61}, "chamfer end after undo");
    EXPECT_EQ(d.profile.layers.size(), 3u);
    EXPECT_TRUE(d.hasUnsavedChanges);
}

}  // namespace
