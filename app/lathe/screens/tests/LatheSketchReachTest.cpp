// The lathe's menu opens the CAD-CAM sketch over the workspace, in the
// lathe's half-profile mode with the lathe's tools, and back returns to it.

#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/tests/PageAnswers.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/lathe/screens/tests/RoughAndFinishRun.h"
#include "app/lathe_cad/screens/SketchSheetPdf.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/pdf/tests/PdfTools.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/lathe-run/LatheRun.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

struct LatheSketchReach : viewer::testing::ScreenFixture {

    // The lathe's page as its route builds it, in a window of its own.
    struct OpenLathe {
        std::unique_ptr<ui::SimulatorRoute> route;
        std::unique_ptr<QWidget> window;
        ui::Navigator* nav = nullptr;
        QWidget* page = nullptr;
        QWidget* machine = nullptr;

        // The page's screen, started as the shell starts it.
        lathe::screens::DesktopLatheScreen* start() const
        {
            auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
            screen->startUp(true);
            QTest::qWait(30);
            return screen;
        }
    };
    OpenLathe openLathe()
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        lathe::screens::LatheSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        OpenLathe o;
        o.route = lathe::screens::installLatheSimulator(services, env);
        o.window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(o.window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        o.nav = new ui::Navigator(QStringLiteral("test"), o.window.get());
        layout->addWidget(o.nav);
        o.page = o.route->createPage(std::nullopt);
        o.machine = o.route->wrapInModelScope(o.page);
        o.nav->replace(o.machine);
        o.window->resize(1280, 760);
        o.window->show();
        return o;
    }
    // The sketch opened from the lathe's menu with a Ø30 × 40 shaft and a
    // Ø20 × 10 step at its face, as the contour segments a profile import
    // gives the page (X as a diameter); null, with the failure, when not.
    cad::CadCamSketchScreen* sketchTheShaft(const OpenLathe& o)
    {
        o.window->findChild<QPushButton*>(QStringLiteral("latheCadCamSketch"))->click();
        auto* sketch = qobject_cast<cad::CadCamSketchScreen*>(o.nav->topPage());
        if (!sketch) {
            ADD_FAILURE() << "no sketch";
            return nullptr;
        }
        cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
        if (!QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000)) {
            ADD_FAILURE() << viewer->startError().value_or(QString()).toStdString();
            return nullptr;
        }
        const auto segment = [](double x0, double z0, double x1, double z1) {
            return nlohmann::ordered_json{
                {"type", 0}, {"startX", x0}, {"startZ", z0}, {"endX", x1}, {"endZ", z1}};
        };
        viewer->callPage("importProfile", nlohmann::ordered_json::array({nlohmann::ordered_json::array(
                                              {segment(0, 0, 20, 0), segment(20, 0, 20, 10),
                                               segment(20, 10, 30, 10), segment(30, 10, 30, 40)})}));
        if (!QTest::qWaitFor([&] { return sketch->sketcher()->report().entities.size() == 4; }, 10000)) {
            ADD_FAILURE() << "the profile did not arrive";
            return nullptr;
        }
        return sketch;
    }
};

TEST_F(LatheSketchReach, TheMenusSketchEntryOpensTheSketchInTheLathesModeAndBackReturns)
{
    const OpenLathe opened = openLathe();
    QWidget& window = *opened.window;
    ui::Navigator* nav = opened.nav;
    opened.start();

    auto* entry = window.findChild<QPushButton*>(QStringLiteral("latheCadCamSketch"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), services.tr(QStringLiteral("lathe.cadt_sketchOpen")));
    entry->click();
    auto* sketch = qobject_cast<cad::CadCamSketchScreen*>(nav->topPage());
    ASSERT_NE(sketch, nullptr);
    cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
        << viewer->startError().value_or(QString()).toStdString();
    EXPECT_NE(sketch->findChild<QToolButton*>(QStringLiteral("cadTool_groove")), nullptr);
    EXPECT_EQ(sketch->findChild<QToolButton*>(QStringLiteral("cadTool_pocket")), nullptr) << "a milling tool";
    sketch->findChild<QToolButton*>(QStringLiteral("cadTool_line"))->click();
    ASSERT_TRUE(cad::testing::pageAnswers(
        *viewer,
        QStringLiteral("window.__sketchProbe.state().mode + ' ' + window.__sketchProbe.state().tool"
                       " + ' ' + window.__sketchProbe.state().sheet.w"),
        QStringLiteral("lathe line 297")));
    sketch->findChild<QPushButton*>(QStringLiteral("cadCamSketchBack"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return nav->topPage() == opened.machine; }, 5000));
}

TEST_F(LatheSketchReach, TheSketchsGenerateLoadsAProgramIntoChannelOneThatTheLatheRuns)
{
    const OpenLathe opened = openLathe();
    auto* lathe = opened.start();
    ASSERT_TRUE(lathe->latheState());
    lathe->latheState()->setProgramText(1, "O1 (OLD)");
    // A day other than the post's own default, which the date line showed before.
    clock.setWallTime(QDateTime(QDate(2027, 3, 5), QTime(9, 30)));

    cad::CadCamSketchScreen* sketch = sketchTheShaft(opened);
    ASSERT_NE(sketch, nullptr);

    auto* generate = sketch->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"));
    ASSERT_NE(generate, nullptr) << "the lathe's sketch offers its generate";
    EXPECT_EQ(generate->text(), services.tr(QStringLiteral("lathe.x_cadcam_actionGenerate")));
    generate->click();
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = opened.window->findChild<QDialog*>(QStringLiteral("camPostDialog"));
            return dialog && dialog->isVisible();
        },
        10000));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("rawD"))->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("rawL"))->text(), QStringLiteral("40"));
    dialog->findChild<QPushButton*>(QStringLiteral("generate"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.nav->topPage() == opened.machine; }, 5000))
        << "back to the lathe";

    const std::string program = lathe->latheState()->programText(1);
    ASSERT_NE(program, "O1 (OLD)");
    EXPECT_NE(program.find("X20."), std::string::npos) << program;
    EXPECT_NE(program.find(": 05/03/2027)"), std::string::npos) << "the clock's day\n" << program;
    auto* editor1 = lathe->programEditor(1);
    ASSERT_TRUE(editor1);
    EXPECT_EQ(editor1->toPlainText().toStdString(), program) << "the editor shows what channel 1 holds";

    // The rough and finish tools the post dialog starts with: T1 and T2.
    lathe::test_support::runWithRoughAndFinish(program, 30, 40);
}

// The sketch's PDF export as the user runs it: the page's save key, the
// format chooser's PDF row, the title block in save mode, the save dialog;
// the sheet written there reads back with the part's title, on A4 across.
TEST_F(LatheSketchReach, TheSketchsPdfExportSavesASheetThatReadsBack)
{
    // As the application installs it.
    cad::installSketchPdfExport(&lathe_cad::saveSketchSheetPdf);
    const OpenLathe opened = openLathe();
    QWidget& window = *opened.window;
    opened.start();
    cad::CadCamSketchScreen* sketch = sketchTheShaft(opened);
    ASSERT_NE(sketch, nullptr);
    cad::CadCamViewer* viewer = sketch->sketcher()->viewer();

    // The modal dialogs on the way are answered as a user would.
    const QString target = home.root() + QStringLiteral("/tavole/perno");
    QDir().mkpath(QFileInfo(target).absolutePath());
    bool chose = false;
    bool saved = false;
    QString savedAs;
    int dialogTicks = 0;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("cadCamFormatChooser")) {
                if (auto* pdf = w->findChild<QPushButton*>(QStringLiteral("formatPdf"))) {
                    chose = true;
                    pdf->click();
                }
            } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
                // The dialog applies its proposed name once its folder has
                // loaded, which on a busy machine comes after a first choice:
                // choose again until the choice holds, then accept. Where the
                // proposed name keeps its place (seen under load), the sheet
                // is saved under it in the same folder after a second.
                files->selectFile(target);
                const QString chosen = files->selectedFiles().value(0);
                if (!saved
                    && (chosen == target
                        || (++dialogTicks > 20
                            && QFileInfo(chosen).absolutePath() == QFileInfo(target).absolutePath()))) {
                    saved = true;
                    savedAs = chosen;
                    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                }
            }
        }
    });
    answer.start();
    // Ctrl+S in the page, pressed again (as a user would) while nothing
    // answers: a page still loading on a busy machine drops the first key.
    const auto pressSave = [viewer] {
        viewer->runJs(
            QStringLiteral("window.dispatchEvent(new KeyboardEvent('keydown', {key: 's', ctrlKey: true}))"),
            [](viewer::ScriptValue) {});
    };
    pressSave();
    QElapsedTimer sinceSave;
    sinceSave.start();
    QDialog* block = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!chose && !block && sinceSave.elapsed() > 10000) {
                pressSave();
                sinceSave.restart();
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("titleBlockDialog"))
                    block = qobject_cast<QDialog*>(w);
            if (!block)
                block = window.findChild<QDialog*>(QStringLiteral("titleBlockDialog"));
            return block && block->isVisible();
        },
        60000));
    EXPECT_TRUE(chose);
    EXPECT_FALSE(block->findChild<QPushButton*>(QStringLiteral("share"))) << "the export saves";
    block->findChild<QLineEdit*>(QStringLiteral("cartiglioTitleField"))->setText(QStringLiteral("Perno Ø30"));
    block->findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
    const auto file = [&] {
        return savedAs.endsWith(QLatin1String(".pdf")) ? savedAs : savedAs + QStringLiteral(".pdf");
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved && QFileInfo(file()).size() > 0; }, 90000))
        << "saved: " << saved;
    const QString sheet = file();
    answer.stop();
    cad::installSketchPdfExport({});

    using ui::pdf::testing::runTool;
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {sheet}).contains(QStringLiteral("842 x 595 pts (A4)")));
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {sheet, QStringLiteral("-")})
                    .contains(QStringLiteral("PERNO Ø30")));
    ASSERT_FALSE(ui::pdf::testing::fontRows(sheet).isEmpty());
    EXPECT_EQ(ui::pdf::testing::fontsNotEmbeddedWithUnicodeMap(sheet), QStringList());
}

}  // namespace
