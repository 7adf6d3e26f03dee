// The printer's CAD view from its menu entry and pill: a DXF outline imported
// into the sketcher, extruded, sliced by the mini-slicer into a program that
// the printer runs to its end; the readout, the info sheet and its badge; the
// leave-to-home question; and what stops when the screen goes.

#include "app/printer/screens/PrinterCadView.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/core/crash/CrashReporting.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/printer/screens/PrinterDroOverlay.h"
#include "app/printer/screens/PrinterInfoSheet.h"
#include "app/printer/screens/PrinterSimulator.h"
#include "app/printer/screens/PrinterViewPills.h"
#include "app/printer/screens/PrinterWorkspace.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/lifecycle/tests/ScreenFixture.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::printer;

namespace {

// A closed 30 × 20 mm rectangle, one LWPOLYLINE.
constexpr char kRectangleDxf[] = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                                 "10\n0\n20\n0\n10\n30\n20\n0\n10\n30\n20\n20\n10\n0\n20\n20\n"
                                 "0\nENDSEC\n0\nEOF\n";
// Only a text: nothing to extrude.
constexpr char kTextOnlyDxf[] = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nNOTA\n"
                                "0\nENDSEC\n0\nEOF\n";

// Runs the whole printer simulator in one window, with the slicer and the DXF picker hooked to the
// fixture. `route` is declared before `window`, so the window and the pages in it are destroyed
// first. A test calls open() before it touches `ws`, which is a plain pointer into the page and is
// valid only as long as the page lives.
struct PrinterCad : viewer::testing::ScreenFixture {
    std::unique_ptr<ui::SimulatorRoute> route;
    QWidget window;
    ui::Navigator* nav = nullptr;
    QWidget* homePage = nullptr;
    // The wrapped page as the navigator holds it. The QPointer turns null when the page is
    // deleted, which is how the closing test knows that it is gone.
    QPointer<QWidget> page;
    PrinterWorkspace* ws = nullptr;
    // Null until the workspace asks for a slicer, and null again once the dialog is deleted. "No
    // slicer opened" is therefore tested with isNull().
    QPointer<MiniSlicerDialog> slicer;
    QString dxfPath;
    int slicerClosed = 0;

    PrinterWorkspaceHooks hooks()
    {
        PrinterWorkspaceHooks h;
        // Stands in for the application's slicer hook and opens the real dialog, keeping a pointer
        // to it so that the tests can press its buttons.
        h.openSlicer = [this](QWidget* over, const PrinterWorkspaceAccess& a, Mesh mesh, QString name,
                              std::function<void()> finished) {
            SlicerDialogArgs args;
            args.mesh = std::move(mesh);
            args.modelName = std::move(name);
            // Copies the one function it needs out of `a`, because the program arrives long after
            // this call, when the reference may no longer be valid.
            args.onProgram = [load = a.loadProgram](QString gcode, QString n) { load(gcode, n); };
            // The slicer's own notices are dropped, so they never show up in toasts().
            args.notify = [](const QString&, bool) {};
            slicer = openSlicerDialog(over, services, std::move(args), [this, finished](bool) {
                // Counted in the same callback that runs `finished`, so a test can wait for the
                // count instead of for the dialog's deletion.
                ++slicerClosed;
                if (finished)
                    finished();
            });
        };
        // Reads `dxfPath` at each call, so a test changes the file by setting the path before the
        // next click. No file dialog opens, which would wait for a user.
        h.pickDxf = [this](QWidget*) { return dxfPath; };
        return h;
    }

    // Builds the screen in the order the application needs: assets, route, home page, simulator
    // page, and only then the visible window.
    void open()
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        PrinterSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        env.hooks = hooks();
        route = installPrinterSimulator(services, env);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("test"), &window);
        layout->addWidget(nav);
        homePage = new QLabel(QStringLiteral("home"));
        // The home page goes in first, so that leaving the simulator has a page to return to.
        nav->replace(homePage);
        QWidget* simulator = route->createPage(std::nullopt);
        // Two different widgets: the wrapper is what gets pushed and watched, while the workspace
        // is taken from the simulator page inside it.
        page = route->wrapInModelScope(simulator);
        nav->push(page);
        ws = static_cast<PrinterSimulatorPage*>(simulator)->workspace();
        new ui::RootOverlay(&window, clock);
        window.resize(1400, 800);
        window.show();
        // The workspace starts up after its first frame, so the event loop needs a short real-time
        // turn before started() can be true.
        QTest::qWait(30);
        ASSERT_TRUE(ws->started());
    }

    // Writes into the test's temporary home and returns the path. The QFile closes when it leaves
    // scope, which flushes the text, so a reader started afterwards sees the complete file.
    QString writeDxf(const char* name, const char* text)
    {
        const QString path = home.root() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // Enters the CAD view through the menu and waits for its page. Null means that no CAD view was
    // made; a page that fails to load is reported here, but the viewer is still returned.
    cad::CadCamViewer* openCad()
    {
        ws->menuButton(QStringLiteral("cad_cam"))->click();
        EXPECT_TRUE(ws->sketchMode());
        if (!ws->cadView())
            return nullptr;
        cad::CadCamViewer* viewer = ws->cadView()->sketcher()->viewer();
        // Waits in real time, since the page loads on its own and not on the manual clock.
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
            << viewer->startError().value_or(QString()).toStdString();
        return viewer;
    }

    // A list and not a set: the same message shown twice appears twice, and a test counts on that.
    QStringList toasts()
    {
        QStringList shown;
        for (auto* t : window.findChildren<ui::TopToastEntry*>())
            shown << t->message();
        return shown;
    }

    // Events and the manual clock together, so the jobs' polls run, until
    // `done` or `ms` of real time.
    bool pump(const std::function<bool()>& done, int ms)
    {
        // The limit is real time, while the manual clock moves on by one poll interval per pass,
        // so the simulated time that passes is not bounded by `ms`.
        QElapsedTimer waited;
        waited.start();
        // The condition comes first, so one that already holds returns true without handling an
        // event or moving the clock.
        while (!done()) {
            if (waited.elapsed() > ms)
                return false;
            QApplication::processEvents();
            clock.advance(core::Jobs::kPollInterval);
            QThread::msleep(2);
        }
        return true;
    }

    // Waits for the dialog, presses its slice button and drives the job until it stops. It does
    // not judge the outcome; the caller checks result() and errorText().
    void slice()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !slicer.isNull(); }, 10000)) << "the slicer opens";
        slicer->findChild<QPushButton*>(QStringLiteral("slicer_slice"))->click();
        // The slicing is polled on the manual clock, so each pass advances it. With at least 1 ms
        // per pass, the 40,000 passes allow for 40 s or more.
        for (int i = 0; i < 40000 && slicer->slicing(); ++i) {
            QApplication::processEvents();
            clock.advance(core::Jobs::kPollInterval);
            QThread::msleep(1);
        }
    }
};

TEST_F(PrinterCad, AnImportedDxfOutlineExtrudesSlicesAndPrintsToTheEnd)
{
    open();
    // The pill and the menu entry lead to the same view.
    EXPECT_TRUE(ws->droOverlay()->isVisible());
    cad::CadCamViewer* viewer = openCad();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(ws->viewPills()->isCad());
    EXPECT_FALSE(ws->droOverlay()->isVisible()) << "the readout is the 3D view's";
    EXPECT_FALSE(ws->viewer3d()->isVisible());
    ASSERT_NE(ws->pauseSync(), nullptr);
    EXPECT_TRUE(ws->pauseSync()->paused()) << "the 3D page waits, paused, while the sketch is shown";

    // The user sets a 4 mm plate, then opens the rectangle from the panel.
    viewer->callPage("setPlateThickness", nlohmann::ordered_json::array({4, false}));
    // The thickness reaches the workspace through the page and so arrives later. 4 is exact as a
    // double, so a plain comparison will do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ws->plateThickness() == 4.0; }, 10000));
    auto* extrude = ws->cadView()->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"));
    ASSERT_NE(extrude, nullptr);
    // The test translations return the key itself, so the texts here are compared with keys.
    EXPECT_EQ(extrude->text(), QStringLiteral("stampante.extrude_title"));
    EXPECT_FALSE(extrude->isVisible()) << "nothing drawn yet";
    dxfPath = writeDxf("rettangolo.dxf", kRectangleDxf);
    ws->cadView()->findChild<QPushButton*>(QStringLiteral("cadCamOpen"))->click();
    // The import is a job polled on the manual clock: pump() moves that clock, whereas qWaitFor()
    // would leave it standing.
    ASSERT_TRUE(pump([&] { return !ws->cadView()->sketcher()->report().entities.empty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return extrude->isVisible(); }, 2000));

    extrude->click();
    slice();
    ASSERT_TRUE(slicer && slicer->result()) << (slicer ? slicer->errorText().toStdString() : "gone");
    EXPECT_EQ(slicer->modelName(), QStringLiteral("stampante.extrude_defaultName"));
    // 4 mm at 0.3 mm: round(13.33) layers; the part as drawn, 30 × 20 × 4 mm.
    EXPECT_EQ(slicer->result()->layers, 13);
    // The first three values are the lower corner and the last three the upper one, in the order
    // X, Y, Z. The differences check the size of the part and not its place on the bed.
    const auto& b = slicer->result()->bounds;
    EXPECT_NEAR(b[3] - b[0], 30.0, 1e-6);
    EXPECT_NEAR(b[4] - b[1], 20.0, 1e-6);
    EXPECT_NEAR(b[5] - b[2], 4.0, 1e-6);
    slicer->findChild<QPushButton*>(QStringLiteral("slicer_ok"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slicerClosed == 1; }, 5000));
    EXPECT_EQ(ws->programName(), QStringLiteral("stampante.extrude_defaultName"));
    ASSERT_GT(ws->program().lineCount(), 50u);
    EXPECT_FALSE(ws->sketchMode()) << "back to the 3D view with a program";
    EXPECT_EQ(ws->cadView(), nullptr);
    EXPECT_TRUE(ws->droOverlay()->isVisible());

    // Run at ×50 on the manual clock to the end.
    ws->menuButton(QStringLiteral("settings"))->click();
    // Set before the start, so the whole run goes at this speed.
    window.findChild<QPushButton*>(QStringLiteral("printer_speed_50"))->click();
    ws->menuButton(QStringLiteral("home_printer"))->click();
    window.findChild<QPushButton*>(QStringLiteral("printer_key_CYCLE_START"))->click();
    ASSERT_EQ(ws->program().state(), PrinterExecState::running);
    double topZ = 0;
    // At most 200,000 steps of 20 ms, which is 4,000 s of clock time. The loop also ends when the
    // program stops on an error, so the state is checked after it.
    for (int i = 0; i < 200000 && ws->program().state() == PrinterExecState::running; ++i) {
        clock.advance(core::Milliseconds(20));
        // Heights count only once filament has been used, so a lift before the first extrusion
        // cannot pass for the top of the part.
        if (ws->machine().filamentUsed() > 0)
            topZ = std::max(topZ, ws->machine().z());
    }
    EXPECT_EQ(ws->program().state(), PrinterExecState::completed) << ws->program().error().value_or("");
    EXPECT_GT(ws->machine().filamentUsed(), 100.0);
    // 13 layers of 0.3 mm end at 3.9 mm, a little under the 4 mm plate because the layer count is
    // rounded. The 1e-9 absorbs the floating-point error of the sum.
    EXPECT_GE(topZ, 3.9 - 1e-9) << "the last layer at the top of the 4 mm part";
}

TEST_F(PrinterCad, NothingToExtrudeIsSaidAndOpensNoSlicer)
{
    open();
    cad::CadCamViewer* viewer = openCad();
    ASSERT_NE(viewer, nullptr);
    // An empty sketch, then a DXF with only a text.
    ws->cadView()->extrudeFromDrawing();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return toasts().contains(QStringLiteral("stampante.extrude_noDrawing")); }, 10000));
    dxfPath = writeDxf("nota.dxf", kTextOnlyDxf);
    ws->cadView()->findChild<QPushButton*>(QStringLiteral("cadCamOpen"))->click();
    // The first notice is still on show, so a search for the text alone would succeed before the
    // file is read. Two entries prove that the import raised its own.
    EXPECT_TRUE(
        pump([&] { return toasts().count(QStringLiteral("stampante.extrude_noDrawing")) == 2; }, 10000));
    // Gives a late slicer or a late change to the sketch time to appear, since the checks below
    // are about things that must not happen.
    QTest::qWait(200);
    EXPECT_TRUE(ws->cadView()->sketcher()->report().entities.empty()) << "the sketch is left as it was";
    EXPECT_TRUE(slicer.isNull());
    EXPECT_TRUE(ws->sketchMode()) << "still drawing";
    // The pills: the mode shown again changes nothing; the other goes back.
    ws->viewPills()->segment(true)->click();
    EXPECT_TRUE(ws->sketchMode());
    ws->viewPills()->segment(false)->click();
    EXPECT_FALSE(ws->sketchMode());
    // The counterpart of the pause on entering the CAD view: the 3D page runs again once it is
    // shown.
    EXPECT_FALSE(ws->pauseSync()->paused());
}

TEST_F(PrinterCad, ALargeDxfReadsAsAJobWithItsBarAndItsCancelLeavesTheSketchAsItWas)
{
    open();
    cad::CadCamViewer* viewer = openCad();
    ASSERT_NE(viewer, nullptr);
    PrinterCadView* view = ws->cadView();
    // From here on `open` is the button and hides the fixture's method of that name.
    auto* open = view->findChild<QPushButton*>(QStringLiteral("cadCamOpen"));
    dxfPath = writeDxf("rettangolo.dxf", kRectangleDxf);
    open->click();
    ASSERT_TRUE(pump([&] { return !view->sketcher()->report().entities.empty(); }, 10000));
    // Kept to compare with after the cancelled import.
    const std::size_t drawn = view->sketcher()->report().entities.size();

    // 400,000 lines: a read that takes a while, while the bar moves.
    const QByteArray line("0\nLINE\n8\nPROFILO\n10\n0\n20\n0\n11\n12.5\n21\n3.25\n");
    QByteArray big("0\nSECTION\n2\nENTITIES\n");
    // One LINE record is 43 bytes, so the file comes to about 17 MB. The extra 64 bytes cover the
    // 36 of header and footer, and the appends never reallocate.
    big.reserve(line.size() * 400'000 + 64);
    for (int i = 0; i < 400'000; ++i)
        big += line;
    big += "0\nENDSEC\n0\nEOF\n";
    dxfPath = writeDxf("grande.dxf", big.constData());
    open->click();
    // Asked for right after the click, with no events handled in between: the bar has to exist as
    // soon as the job starts.
    ui::JobProgressBar* bar = viewer->importProgress();
    ASSERT_NE(bar, nullptr) << "the read runs as a job, not on the UI thread";
    EXPECT_TRUE(bar->isVisible());
    // QRect::bottom() is top + height - 1, so the last pixel row of the viewer is height() - 1.
    EXPECT_EQ(bar->geometry().bottom(), viewer->height() - 1) << "over the page's foot";
    // A second pick while it runs starts nothing more.
    EXPECT_FALSE(viewer->readDxf(dxfPath, [](std::optional<nlohmann::ordered_json>) {}));
    // Past 10 percent the read is clearly moving, with most of it still to come, so the Cancel
    // below lands in the middle of the job.
    ASSERT_TRUE(pump([&] { return bar->percent() > 10; }, 20000)) << bar->percent();
    EXPECT_EQ(bar->statusText(), QStringLiteral("lathe.wz_dxfImporting"));
    const QStringList before = toasts();
    bar->cancelButton()->click();
    EXPECT_FALSE(bar->isVisible());
    // The condition never holds, so this simply runs events and clock for 1.5 s, and a result
    // delivered despite the Cancel would show. The false it returns is expected and ignored.
    pump([] { return false; }, 1500);
    EXPECT_EQ(toasts(), before) << "a Cancel says nothing";
    EXPECT_EQ(view->sketcher()->report().entities.size(), drawn) << "the sketch is left as it was";

    // Cancelled, the next pick reads again, to the end: two lines replace the rectangle.
    dxfPath = writeDxf("piccolo.dxf",
                       ("0\nSECTION\n2\nENTITIES\n" + line + line + "0\nENDSEC\n0\nEOF\n").constData());
    open->click();
    // Exactly two: the identical lines are not merged, and a rectangle left in the sketch would
    // push the count above two.
    ASSERT_TRUE(pump([&] { return view->sketcher()->report().entities.size() == 2; }, 10000))
        << view->sketcher()->report().entities.size();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(PrinterCad, TheReadoutFollowsPowerHomingAndTemperatures)
{
    open();
    PrinterDroOverlay* dro = ws->droOverlay();
    PrinterMachine& m = ws->machine();
    EXPECT_EQ(dro->stateText(), QStringLiteral("stampante.status_notHomed"));
    EXPECT_EQ(dro->valueText('X'), QStringLiteral("0.000"));
    EXPECT_EQ(dro->valueText('T'), QStringLiteral("T0"));
    // With no target set, only the current temperature is shown. The target joins it after a
    // slash, as the next lines check.
    EXPECT_EQ(dro->valueText('N'), QStringLiteral("22°"));
    m.setNozzleTarget(0, 210);
    // Read straight after the setter, without handling events, so the readout has to follow the
    // machine within the same call.
    EXPECT_EQ(dro->valueText('N'), QStringLiteral("22° / 210°"));
    m.setBedTarget(60);
    EXPECT_EQ(dro->valueText('B'), QStringLiteral("22° / 60°"));
    m.jog(PrinterAxis::x, 12.3456);
    // Three decimals, rounded: 12.3456 becomes 12.346.
    EXPECT_EQ(dro->valueText('X'), QStringLiteral("12.346"));
    m.startHoming();
    EXPECT_EQ(dro->stateText(), QStringLiteral("stampante.status_homing"));
    // Homing runs on the manual clock. 2,000 steps of 33 ms give it 66 s, and the assertion below
    // catches a homing that never ends.
    for (int i = 0; i < 2000 && !m.homed(); ++i)
        clock.advance(core::Milliseconds(33));
    ASSERT_TRUE(m.homed());
    EXPECT_EQ(dro->stateText(), QString()) << "homed: no state line";
    m.setPowerOn(false);
    EXPECT_EQ(dro->stateText(), QStringLiteral("stampante.status_off"));
    // Whole degrees, halves away from zero.
    EXPECT_EQ(temperaturePair(22.5, 0), QStringLiteral("23°"));
    EXPECT_EQ(temperaturePair(209.4, 210), QStringLiteral("209° / 210°"));
}

TEST_F(PrinterCad, TheInfoSheetAndTheBadge)
{
    open();
    ws->menuButton(QStringLiteral("info"))->click();
    auto* sheet = window.findChild<PrinterInfoSheet*>();
    ASSERT_NE(sheet, nullptr);
    // The type row shows the translated type; figures stay as written, isolated left to right.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("printer_info_value_1"))->text(),
              QStringLiteral("stampante.info_type_value"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("printer_info_value_2"))->text(),
              QStringLiteral("\u2066800 × 800 × 900 mm\u2069"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("printer_info_value_4"))->text(),
              QStringLiteral("\u20662 × Ø 1,0 mm (T0 / T1)\u2069"));
    ws->menuButton(QStringLiteral("home_printer"))->click();
    auto* badge = window.findChild<PrinterMachineBadge*>(QStringLiteral("printer_machine_badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->logoLoaded()) << "no maker's logo among the assets: the box stands in";
    auto* model = badge->findChild<QLabel*>(QStringLiteral("printer_machine_badge_model"));
    badge->resize(120, badge->height());
    model->resize(40, model->height());
    // At 40 pixels the model name no longer fits, so the label's text itself must be shortened and
    // end in U+2026, the ellipsis.
    EXPECT_TRUE(model->text().endsWith(QChar(0x2026))) << model->text().toStdString();
}

TEST_F(PrinterCad, TheLeaveQuestionStaysOrReturnsHome)
{
    open();
    struct Case {
        const char* button;  // none: dismissed
        bool home;
    };
    // The answer that leaves comes last, because the cases before it need the page and `ws` still
    // alive for the next click.
    const Case cases[] = {{"printerLeaveStay", false}, {nullptr, false}, {"printerLeaveYes", true}};
    for (const Case& c : cases) {
        bool asked = false;
        // Set before the click, because the click returns only after the question is answered. The
        // timer fires inside the dialog's own event loop and presses the button there.
        QTimer::singleShot(50, [&] {
            for (auto* d : QApplication::topLevelWidgets())
                if (d->objectName() == QLatin1String("printerLeaveDialog") && d->isVisible()) {
                    asked = true;
                    if (c.button)
                        d->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
                    else
                        static_cast<QDialog*>(d)->reject();
                }
        });
        ws->menuButton(QStringLiteral("back_to_dorvilex"))->click();
        // Fails if no visible dialog of that name was found, so a click that leaves without asking
        // does not pass.
        EXPECT_TRUE(asked);
        // Objects given to deleteLater() normally go when control returns to the event loop.
        // Delivering these events here removes them before the next case starts.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(nav->topPage() == homePage, c.home) << (c.button ? c.button : "dismissed");
    }
}

TEST_F(PrinterCad, ClosingWhilePrintingStopsTheRunAndSavesTheCounters)
{
    open();
    // F600 is 600 mm/min, or 10 mm/s, so the 300 mm take 30 s at normal speed. The loop below
    // advances 8 s at most, which leaves the program in mid-run when the screen closes.
    ws->loadProgram(QStringLiteral("G28\nG1 X100 F600\nG1 X200\nG1 X300\n"), QStringLiteral("lungo"));
    PrinterMachine& m = ws->machine();
    window.findChild<QPushButton*>(QStringLiteral("printer_key_CYCLE_START"))->click();
    ASSERT_EQ(ws->program().state(), PrinterExecState::running);
    for (int i = 0; i < 400 && m.x() < 10; ++i)
        clock.advance(core::Milliseconds(20));
    ASSERT_GT(m.x(), 0.0);
    // Removes anything saved earlier, so a value found afterwards can only have been written by
    // the closing.
    store.remove(QStringLiteral("printer_counters_v1"));
    nav->popToFirst();
    // Carries out the pending deletion of the page at once. After this line `ws` points to a
    // deleted object and must not be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(page.isNull());
    EXPECT_TRUE(store.getString(QStringLiteral("printer_counters_v1")).has_value()) << "saved at once";
    // No timer of the gone screen fires.
    clock.advance(core::Milliseconds(60000));
}

}  // namespace
