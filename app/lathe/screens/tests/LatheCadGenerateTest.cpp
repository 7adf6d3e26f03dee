// The lathe drawing's Generate as a user reaches it: the lathe opened on a
// control, the CAD-CAM side of the view switch, the sample shaft. The
// program the sheet shows runs on the simulated lathe of that control to
// the end; a drawing the post refuses shows the post's error and no sheet.

#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/lathe-run/LatheRun.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

struct LatheCadGenerateFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = withErrorText(dorvilex::testing::servicesOver(clock, store, reporter));
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> scope;
    lathe_cad::LatheCadEditor* editor = nullptr;
    lathe::screens::DesktopLatheScreen* lathe = nullptr;

    // The keys as they stand, but the error toast shows the error it carries.
    static core::Services withErrorText(core::Services s)
    {
        s.translator = [](const QString& key, const core::TrArgs& args) {
            return core::fillPlaceholders(
                key == QLatin1String("lathe.cad_errorE") ? QStringLiteral("Error: {e}") : key, args);
        };
        return s;
    }

    void pump()
    {
        clock.advance(std::chrono::milliseconds(100));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The lathe on `brand` `control`, switched to its drawing editor.
    void openEditor(const QString& brand, const QString& control)
    {
        lathe::screens::LatheSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        env.codeList = [](std::function<lathe::screens::LatheCodeListInput()>) -> QWidget* {
            return new QLabel(QStringLiteral("codes"));
        };
        route = lathe::screens::installLatheSimulator(services, env);
        QWidget* page = route->createPage(ui::SimulatorControl{brand, control});
        scope.reset(route->wrapInModelScope(page));
        // The application's window brings the overlay the toasts show on.
        new ui::RootOverlay(scope.get(), clock);
        auto* screen = qobject_cast<lathe::screens::TornioLauncherPage*>(page)->screen();
        lathe = screen;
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
        pump();
        ASSERT_TRUE(editor->isVisible());
        editor->runCommand(QStringLiteral("sample"));
        pump();
    }

    // Generate with the dialog's starting values; the program sheet's text,
    // or nothing when no sheet opened.
    std::optional<QString> generate()
    {
        editor->runCommand(QStringLiteral("generate"));
        pump();
        auto* dialog = editor->findChild<QDialog*>(QStringLiteral("generateDialog"));
        EXPECT_TRUE(dialog);
        if (!dialog)
            return std::nullopt;
        EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("generatorMissing")));
        auto* go = dialog->findChild<QPushButton*>(QStringLiteral("generate"));
        EXPECT_TRUE(go && go->isEnabled());
        if (!go)
            return std::nullopt;
        go->click();
        pump();
        auto* sheet = editor->findChild<QDialog*>(QStringLiteral("programSheet"));
        if (!sheet)
            return std::nullopt;
        auto* text = sheet->findChild<QPlainTextEdit*>();
        EXPECT_TRUE(text);
        return text ? std::optional<QString>(text->toPlainText()) : std::nullopt;
    }

    lathe::LatheRunReport run(const QString& program, lathe::EngineDialect dialect)
    {
        std::string error;
        // The tools the generate dialog starts with: rough T1, finish T2,
        // thread T3, and the post's groove tool T5 (a 3 mm blade that
        // reaches 8 mm deep, as the sample's 4 mm deep groove needs).
        auto setup = lathe::latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
            "workFrame": true,
            "tools": [
              {"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3, "noseRadius": 0.05},
              {"toolNumber": 2, "name": "FINISH", "type": 1, "insertShape": "D", "tip": 3, "noseRadius": 0.05},
              {"toolNumber": 3, "name": "THREAD 60", "type": 5, "insertShape": "T", "noseRadius": 0.05,
               "threadPitch": 1.5, "threadAngle": 60},
              {"toolNumber": 5, "name": "GROOVE 3", "type": 4, "insertShape": "S", "noseRadius": 0.05,
               "inscribedDiameter": 3, "cuttingLength": 8}]})"),
                                                  error);
        EXPECT_TRUE(setup) << error;
        lathe::LatheRunOptions options;
        options.setup = setup.value_or(lathe::LatheRunSetup{});
        options.setup.stockDiameter = editor->drawing().rawDiameter;
        options.setup.stockLength = editor->drawing().rawLength;
        options.channel1Text = program.toStdString();
        options.dialect = dialect;
        options.maxSteps = 3'000'000;
        core::ScopedLogSink quiet([](std::string_view) {});
        return lathe::runLatheProgram(options);
    }

    // The stock after the run against the sample's drawing, program Z0 on
    // the M20 end face: Ø20 (Z0 to -14, threaded), the Ø12 groove to Z-18,
    // Ø20 to Z-36 and Ø28 to Z-56. Half a millimetre either side of a step
    // is left out (the sample may fall on either side of it).
    static void expectTheSampleShaft(const lathe::LatheRunStock& stock)
    {
        const struct {
            double zFrom, zTo, radius;
        } drawn[] = {{-14.0, 0.0, 10.0}, {-18.0, -14.0, 6.0}, {-36.0, -18.0, 10.0}, {-56.0, -36.0, 14.0}};
        int compared = 0;
        for (const lathe::LatheRunStockSample& s : stock.samples) {
            for (const auto& d : drawn) {
                if (s.z <= d.zFrom + 0.5 || s.z >= d.zTo - 0.5)
                    continue;
                ++compared;
                if (d.zTo == 0.0) {
                    // The M20x1.5 thread: crests on the drawn Ø20, the flanks
                    // no deeper than the ISO minor diameter (d - 1.22687 P, Ø18.160).
                    EXPECT_LE(s.outer, 10.0 + 0.05) << "Z " << s.z;
                    EXPECT_GE(s.outer, 9.080 - 0.05) << "Z " << s.z;
                } else {
                    EXPECT_NEAR(s.outer, d.radius, 0.05) << "Z " << s.z;
                }
            }
        }
        EXPECT_GE(compared, 100);
    }
};

TEST_F(LatheCadGenerateFixture, TheSampleShaftGeneratesAProgramThatTheControlsLatheRuns)
{
    const struct {
        const char* brand;
        const char* control;
        lathe::EngineDialect engine;
    } controls[] = {
        {"SIEMENS", "828D", lathe::EngineDialect::siemens},
        {"HEIDENHAIN", "CNC PILOT 640", lathe::EngineDialect::heidenhain},
        {"FANUC", "0i-TF", lathe::EngineDialect::fanuc},
    };
    std::vector<QString> programs;
    for (const auto& c : controls) {
        SCOPED_TRACE(c.brand);
        openEditor(QString::fromLatin1(c.brand), QString::fromLatin1(c.control));
        ASSERT_TRUE(editor);
        const std::optional<QString> program = generate();
        ASSERT_TRUE(program);
        ASSERT_FALSE(program->isEmpty());
        const lathe::LatheRunReport report = run(*program, c.engine);
        EXPECT_EQ(report.status, "completed") << program->toStdString();
        for (const auto& alarm : report.alarms)
            ADD_FAILURE() << alarm.code << " line " << alarm.line.value_or(0) << ": " << alarm.text;
        // A warning (a rapid to the axis with the spindle turning) is a fault
        // of the posted program as much as an alarm is.
        for (const auto& warning : report.warnings)
            ADD_FAILURE() << warning.code << " line " << warning.line.value_or(0) << ": " << warning.text;
        expectTheSampleShaft(report.stock);
        programs.push_back(*program);
    }
    // Each control gets its own dialect's program.
    EXPECT_NE(programs[0], programs[1]);
    EXPECT_NE(programs[0], programs[2]);
}

TEST_F(LatheCadGenerateFixture, TheSampleShaftsRoughingProfileRunsFromTheFrontFaceAlongTheDrawing)
{
    openEditor(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    ASSERT_TRUE(editor);
    const std::optional<QString> program = generate();
    ASSERT_TRUE(program);
    // The sample from its M20 end face (Z0): Ø20 to Z-14, the groove to Z-18
    // closed over (the grooving tool cuts it), Ø20 on to Z-36, the shoulder
    // up to Ø28 and Ø28 to the chuck end at Z-56. No centre line, no end
    // face down to the axis, no point twice.
    // The comments are in the application's language, Italian here.
    const QString profile
        = QStringLiteral("G71 P1100 Q1200 U0.600 W0.300 F0.250 (PROFILO N1100-N1200, SOVRAMETALLI)\n"
                         "N1100 G00 X20.000\n"
                         "G01 Z0.000 F0.100\n"
                         "G01 X20.000 Z-14.000 F0.100\n"
                         "G01 X20.000 Z-18.000 F0.100\n"
                         "G01 X20.000 Z-36.000 F0.100\n"
                         "G01 X28.000 Z-36.000 F0.100\n"
                         "N1200 G01 X28.000 Z-56.000 F0.100\n");
    EXPECT_TRUE(program->contains(profile)) << program->toStdString();
    EXPECT_TRUE(program->contains(QStringLiteral("(GOLA Ø12.00 larga 4.00 Z-14.00/-18.00)")))
        << program->toStdString();
    EXPECT_TRUE(program->contains(QStringLiteral("G76 X18.052 Z-14.000 "))) << program->toStdString();
}

TEST_F(LatheCadGenerateFixture, LoadIntoTheActiveProgramPutsThePostedProgramOnTheLathe)
{
    openEditor(QStringLiteral("SIEMENS"), QStringLiteral("828D"));
    ASSERT_TRUE(editor && lathe);
    // A bar of its own, so the lathe's can be told from the drawing's.
    editor->drawing().rawDiameter = 60;
    editor->drawing().rawLength = 140;
    const std::optional<QString> program = generate();
    ASSERT_TRUE(program);
    ASSERT_NE(lathe->programEditor(1)->toPlainText(), *program);
    auto* sheet = editor->findChild<QDialog*>(QStringLiteral("programSheet"));
    ASSERT_TRUE(sheet);
    QPushButton* load = nullptr;
    for (QPushButton* b : sheet->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("lathe.cad_loadIntoActive"))
            load = b;
    ASSERT_TRUE(load);
    load->click();
    pump();
    // The lathe again, with the sheet's program in channel 1 and the drawing's bar mounted.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(lathe->programEditor(1)->toPlainText(), *program);
    EXPECT_EQ(lathe->latheState()->programText(1), program->toStdString());
    EXPECT_DOUBLE_EQ(lathe->latheState()->rig(1).workpiece().length, 140.0);
}

TEST_F(LatheCadGenerateFixture, ADrawingThePostRefusesShowsItsErrorAndNoProgram)
{
    openEditor(QStringLiteral("SIEMENS"), QStringLiteral("828D"));
    ASSERT_TRUE(editor);
    // A raw bar wider than any lathe takes.
    editor->drawing().rawDiameter = 2500;
    EXPECT_FALSE(generate());
    auto* toast = ui::TopToastEntry::current();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message(),
              QStringLiteral("Error: the raw bar needs a diameter and a length above 0 and up to 2000 mm"));
}

}  // namespace
