// Renders the program monitor's pages, the program view, the position page,
// the override dials and the jog area to PNG files, for a look by eye:
// panel_pages_screenshots <out-dir> <lang> <light|dark>
// A demo program runs a few blocks first, so that there is a current line.
#include "app/cnc/panel/JogKeysController.h"
#include "app/cnc/panel/Overrides.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/cnc/panel_screens/PanelPainters.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages_screens/JogArea.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/panel/pages_screens/ProgramView.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "tests/support/SourcePaths.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

// Keeps Qt's event loop turning for the whole of ms of real time, 200 by default, so that layouts,
// paints and Qt timers have run before a grab. Each processEvents call returns early when nothing
// is pending, so the elapsed timer alone ends the loop. It does not move the demo's
// ManualScheduler.
void pump(int ms = 200)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// P10 and Q20 in the G71 and G70 blocks name the contour from N10 to N20, so those numbers have to
// change together. main stops the demo by cursor number, so lines added or removed ahead of the
// contour shift the block the pictures show as current.
const char* kProgram = "O0001 (FLANGIA)\n"
                       "G21 G40 G99\n"
                       "G28 U0 W0\n"
                       "T0101\n"
                       "G96 S180 M03\n"
                       "G50 S2500\n"
                       "G00 X52 Z2 M08\n"
                       "G71 U1.5 R0.5\n"
                       "G71 P10 Q20 U0.4 W0.1 F0.25\n"
                       "N10 G00 X20\n"
                       "G01 Z0 F0.12\n"
                       "X30 Z-5\n"
                       "Z-25\n"
                       "G02 X40 Z-30 R5\n"
                       "G01 X48\n"
                       "N20 Z-45\n"
                       "G70 P10 Q20\n"
                       "G28 U0 W0 M09\n"
                       "M30\n";

// The panel's dark ground behind the pieces, as the panel draws it.
class PanelGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Centre and radius follow the widget's size: at 420 × 260 the centre is (252, 117) and
        // the radius 0.7 × 420 = 294.
        QRadialGradient g(QPointF(width() * 0.6, height() * 0.45), std::max(width(), height()) * 0.7);
        g.setColorAt(0.0, QColor(0x1A, 0x22, 0x35));
        g.setColorAt(0.55, QColor(0x0D, 0x15, 0x20));
        g.setColorAt(1.0, QColor(0x06, 0x0C, 0x14));
        p.fillRect(rect(), g);
        // Drawn after the fill, which would otherwise cover the grid.
        cnc::paintBackdropGrid(p, size());
    }
};

}  // namespace

// Sets up a private home, the language and one lathe state with its runner, then photographs three
// separate grounds in turn: the monitor, the program view and the dials with the jog area. The
// state is shared, so a change made for one picture, such as the feed in mm/min, is still there in
// the later ones.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // argv[0] counts too, so three arguments make argc 4.
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    // Only the exact word "dark" selects the dark look; any other third argument gives light.
    const bool dark = QString::fromLocal8Bit(argv[3]) == QLatin1String("dark");
    QDir().mkpath(out);
    // Declared before the folders that point into it, so the directory is deleted only after they
    // are gone.
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    core::ScopedLogSink quiet([](std::string_view) {});
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    // The provider is waited for before a language is loaded, and the load is waited for before
    // the layout direction is read, since that direction depends on the language.
    l10n.waitUntilReady(10000);
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    app.setLayoutDirection(l10n.layoutDirection());
    // The lambda holds l10n by reference, so l10n has to outlive text and the widgets built with
    // it.
    const LatheText text(
        [&](std::string_view key, const TextArgs& args) { return tools::machineText(l10n, key, args); });

    // Time on this clock moves only where main calls advance, so the demo program stands still
    // while the pictures are taken.
    core::ManualScheduler clock;
    LatheState state(clock, LatheServices{text, {}});
    state.guarding.setMainPower(true);
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", true}, AxisConfig{"Z", "longitudinale", true},
                                 AxisConfig{"Y", "verticale", true},
                                 AxisConfig{"C", "rotazione_mandrino", true}});
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.status.setPieceCount(1, 12);
    state.status.setCycleTime(1, 125'000);
    // Milliseconds: 3 h 5 min 9 s is 11,109 s, passed as 11,109,000.
    state.status.setTotalWorkingTime((3 * 3600 + 5 * 60 + 9) * 1000);
    ProgramRunner runner(clock);
    runner.attach(state);
    runner.setMovesAtOnce(true);
    QPlainTextEdit editor1, editor2;
    editor1.setPlainText(QString::fromUtf8(kProgram));
    editor2.setPlainText(QStringLiteral("O0002 (CONTRO)\nG21 G99\nT0202\nG00 X30 Z5\nM30"));
    runner.load(kProgram, "");
    runner.start();
    // Advances one second at a time until channel 1's cursor reaches 11. A missing cursor counts
    // as 0 and keeps the loop going, and the limit of 30 turns ends it if 11 is not reached.
    for (int i = 0; i < 30 && runner.cursor(1).value_or(0) < 11; ++i)
        clock.advance(core::Milliseconds(1000));
    runner.pause();
    // Written by hand after the pause, so the readouts have fixed figures to show. The feed of
    // 0.25 matches the F0.25 of the G71 block.
    state.spindle.isRotating = true;
    state.spindle.rotationSpeed = 7200.0;
    state.spindle.feedRate = 0.25;

    // For example, out "shots", lang "it" and dark give "shots/it_dark_", and page 0 becomes
    // "shots/it_dark_monitor0.png".
    const QString prefix = out + "/" + lang + "_" + (dark ? "dark" : "light") + "_";
    PanelGround ground;
    ground.setLayoutDirection(l10n.layoutDirection());
    ground.resize(420, 260);
    // The ground owns the monitor. It is declared after the state, the runner and the editors, so
    // it is destroyed before them.
    auto* monitor = new ProgramMonitor(text, &ground);
    monitor->setGeometry(10, 10, 400, 240);
    monitor->setLight(!dark);
    MonitorHost host;
    host.state = &state;
    host.runner = &runner;
    host.programEditors = {&editor1, &editor2};
    // Answers at once, inside the call, with the same two entries whatever number is passed. No
    // disk is read, and the names and times stay the same from run to run.
    host.savedPrograms.list = [](int, auto done) {
        done({{"FLANGIA_D48", QDateTime(QDate(2025, 3, 4), QTime(9, 7))},
              {"ALBERO_SCANALATO", QDateTime(QDate(2025, 11, 21), QTime(16, 42))}});
    };
    monitor->setHost(host);
    ground.show();
    for (int page = 0; page <= 5; ++page) {
        // Page 4 is shown for channel 2 and the others for channel 1. The channel is set before
        // the page.
        monitor->setActiveChannel(page == 4 ? 2 : 1);
        monitor->setPage(page);
        if (page == 5)
            monitor->mdiDocument(1)->setPlainText(QStringLiteral("G00 X50 Z5\nM03 S800"));
        pump();
        ground.grab().save(prefix + "monitor" + QString::number(page) + ".png");
    }
    monitor->setActiveChannel(2);
    monitor->setPage(3);
    pump();
    ground.grab().save(prefix + "position_ch2.png");
    monitor->setActiveChannel(1);
    // Switches the feed from per revolution to per minute and gives it a figure of that scale, 180
    // in place of 0.25. Both fields are written directly, so the refresh below brings the monitor
    // up to date.
    runner.channelState(1).feedPerRevolution = false;
    state.spindle.feedRate = 180.0;
    monitor->refresh();
    pump();
    ground.grab().save(prefix + "position_mm_min.png");

    PanelGround viewGround;
    viewGround.setLayoutDirection(l10n.layoutDirection());
    viewGround.resize(420, 420);
    RunnerMonitorLines viewLines;
    viewLines.setRunner(&runner);
    auto* view = new ProgramView(text, viewLines, &viewGround);
    view->setGeometry(10, 10, 400, 400);
    view->show(1, false, &editor1);
    viewGround.show();
    pump();
    viewGround.grab().save(prefix + "program_view.png");
    view->show(1, true, &editor1);
    pump();
    viewGround.grab().save(prefix + "program_view_edit.png");

    // The three dials at 100 % and at other values, and the jog area.
    const ui::AppPalette palette(dark, ui::DesktopColorTheme::none);
    PanelGround dials;
    dials.setLayoutDirection(l10n.layoutDirection());
    auto* row = new QHBoxLayout(&dials);
    row->setSpacing(8);
    // The order here fixes the indexes in knobs: 0 spindle, 1 feed, 2 rapid. The values set for
    // the second picture rely on it.
    const cnc::OverrideScale* scales[] = {&cnc::spindleScale(), &cnc::feedScale(), &cnc::rapidScale()};
    std::vector<cnc::OverrideDial*> knobs;
    for (const cnc::OverrideScale* s : scales) {
        auto* d = new cnc::OverrideDial(*s, &dials);
        d->setColours(panelTextColour(palette), !dark);
        d->setValue(100.0);
        row->addWidget(d);
        knobs.push_back(d);
    }
    panel::LatheControlPanelController machine(state, runner, clock);
    cnc::JogKeysController keys(machine, clock, {});
    auto* jog = new JogArea(keys, &dials);
    jog->setLook(palette, true);
    jog->setWheel(new keyboard_screens::LatheJogHandwheel(state, clock));
    jog->setFixedSize(150, 190);
    row->addWidget(jog);
    dials.resize(420, 210);
    dials.show();
    pump();
    dials.grab().save(prefix + "dials_100.png");
    knobs[0]->setValue(90.0);
    knobs[1]->setValue(60.0);
    knobs[2]->setValue(25.0);
    // The jog is left running while the picture is taken, and refreshKeys follows so that the jog
    // area shows the new key state.
    keys.startJog(+1, true);
    jog->refreshKeys();
    pump();
    dials.grab().save(prefix + "dials_turned.png");
    return 0;
}
