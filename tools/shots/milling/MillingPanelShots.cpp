// The mill's operator panel as pictures, on a real machine and runner: the
// panel at rest under the graphic page, a program running on the program
// page, JOG on the position page after a few steps, and the MDI page with
// the CNC keyboard. A developer's tool.
// milling_panel_shots <out-dir> <lang> <light|dark>
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/screens/MillingCncKeyboard.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/panel/screens/MillingPanelPages.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace dorvilex;
using namespace dorvilex::milling;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true});
    tools::ShotWindow window(home, app.args.dark());
    core::ManualScheduler clock;
    MillingServices services;
    services.translator
        = [&](std::string_view key, const TextArgs& a) { return tools::machineText(home.l10n(), key, a); };
    MillingState state(clock, services);
    MillingProgramRunner runner(clock);
    runner.attach(state);
    MillingTool mill;
    mill.number = 1;
    mill.type = MillingToolType::endMill;
    mill.diameter = 10;
    mill.length = 75;
    mill.fluteLength = 25;
    state.toolManager().upsertTool(mill);
    state.toolManager().restoreActive(1);
    const std::string program
        = "O0042 (TASCA)\nG21 G90 G54\nT1 M6\nS6000 M3\nM8\nG0 Z50.\nG0 X-25. Y-15.\n"
          "G0 Z5.\nG1 Z-5. F600\nG1 X25.\nG1 Y15.\nG1 X-25.\nG1 Y-15.\nG0 Z20.\nM9\nM5\nM30";
    state.setProgramCode(program);

    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    QPlainTextEdit programEditor, mdiEditor;
    programEditor.setPlainText(QString::fromStdString(program));
    auto* pages = new panel_screens::MillingPanelPages(state, runner);
    pages->setProgramEditor(&programEditor);
    pages->setMdiEditor(&mdiEditor);
    pages->setFixedSize(420, 200);
    auto* controlPanel = new panel_screens::MillingControlPanel(state, runner, clock);
    controlPanel->setFixedSize(420, 510);
    int page = 0;
    auto inputs = [&] {
        panel::MillingPanelInputs in;
        in.page = page;
        in.onSelectPage = [&](int p) {
            page = p;
            pages->setPage(p);
        };
        in.onMemSelected = [&] { runner.load(state.programCode()); };
        in.onCycleStart = [&] { runner.start(); };
        return in;
    };
    controlPanel->setInputs(inputs());
    left->addWidget(pages);
    left->addWidget(controlPanel);
    left->addStretch();
    row->addLayout(left);
    auto* keyboard = new panel_screens::MillingCncKeyboard(state, clock, &programEditor, &mdiEditor);
    keyboard->setFixedSize(520, 330);
    row->addWidget(keyboard, 0, Qt::AlignTop);
    row->addStretch();
    window.column().addLayout(row);
    window.widget().resize(1000, 720);
    window.widget().show();

    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("millpanel_"));
    const tools::Shooter picture(window.widget(), prefix);
    auto shoot = [&](const char* name) {
        picture(name);
        qInfo("milling panel shots: %s%s.png", qPrintable(prefix), name);
    };
    auto select = [&](int p) {
        page = p;
        pages->setPage(p);
        controlPanel->setInputs(inputs());
        keyboard->setPage(p);
    };
    panel::MillingPanelController& c = controlPanel->controller();
    shoot("01_rest");

    // MEM, CYCLE START, a few seconds of the run on the program page.
    select(1);
    c.memKey();
    c.cycleStart();
    for (int i = 0; i < 400; ++i)
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
    shoot("02_running_program");

    // Stop, JOG with X and X100, two steps, then the position page.
    c.reset();
    c.jogKey();
    c.axisKeys().selectAxis('X');
    c.axisKeys().stepKey(1.0);
    c.axisKeys().jogOnce(panel::MillingJogKey::plus);
    c.axisKeys().jogOnce(panel::MillingJogKey::plus);
    c.traceFeedKey();
    c.optionalStopKey();
    select(3);
    shoot("03_jog_position");

    // MDI with a block typed on the keyboard.
    c.mdiKey();
    select(5);
    mdiEditor.setPlainText(QStringLiteral("G0 X0 Y0\nG1 Z-2 F200"));
    shoot("04_mdi_keyboard");
    select(2);
    shoot("05_edit");
    // The views go before the machine they listen to.
    delete keyboard;
    delete controlPanel;
    delete pages;
    return 0;
}
