// The set-up painters and the workholding panel's diagram and options tabs
// in a language and theme, as pictures for a look by eye:
//   lathe_setup_painter_shots <out-dir> <lang> <light|dark>
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/BarFeedAxesPainter.h"
#include "app/lathe/setup_screens/StockPainter.h"
#include "app/lathe/setup_screens/WorkholdingPainter.h"
#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::setup_screens;

namespace {

struct Frame : tools::ShotSheet {
    Frame(ui::ThemeProvider& theme, bool dark, Qt::LayoutDirection direction, QSize size)
        : ShotSheet(theme, dark, direction, size, true)
    {
    }
    void caption(const QString& text) { column->addWidget(new QLabel(text, &window)); }
};

AxisDiagramInput barFedAxes(bool dark)
{
    AxisDiagramInput input;
    input.dark = dark;
    input.axisCount = 4;
    input.axes = {{"X", "radiale", true},
                  {"Z", "longitudinale", false},
                  {"Y", "verticale", true},
                  {"C", "rotazione_mandrino", true},
                  {"A", "avanzamento_barra", false}};
    input.barFeed = {true, "A", false};
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    const Qt::LayoutDirection direction = home.l10n().layoutDirection();
    const QString suffix = app.args.suffix();
    ui::ThemeProvider theme(home.prefs());
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);

    {
        Frame f(theme, dark, direction, QSize(460, 980));
        auto* axes = new BarFeedAxesView(&f.window);
        axes->setPainter(BarFeedAxesPainter(barFedAxes(dark)));
        f.column->addWidget(axes);
        auto* chuck = new WorkholdingView(&f.window);
        chuck->setPainter(WorkholdingPainter(dark, 100, false, 30));
        f.column->addWidget(chuck);
        auto* bush = new WorkholdingView(&f.window);
        bush->setPainter(WorkholdingPainter(dark, 100, true, 0, 25, 4, 4));
        f.column->addWidget(bush);
        auto* tube = new StockView(&f.window);
        tube->setFixedHeight(220);
        tube->setPainter(StockPainter(50, 100, dark, false, 20));
        f.column->addWidget(tube);
        auto* bar = new StockView(&f.window);
        bar->setFixedHeight(220);
        bar->setPainter(StockPainter(32, 240, dark, true));
        f.column->addWidget(bar);
        f.column->addStretch(1);
        f.shot(app.args.out + "/1_painters_" + suffix + ".png");
    }

    core::ManualScheduler clock;
    LatheState state(clock);
    WorkpieceOptions part;
    part.gripLength = 40;
    state.mounting.setWorkpiece(60, 160, part);
    {
        Frame f(theme, dark, direction, QSize(440, 1250));
        auto* panel = new WorkholdingSetupPanel(state, {}, nullptr, &f.window);
        f.column->addWidget(panel);
        panel->showTab(WorkholdingSetupPanel::optionsTab);
        tools::clickButton(*panel, "tailstockChoice2");
        if (auto* top = panel->findChild<QTabWidget*>(QStringLiteral("setupTopCard")))
            top->setCurrentIndex(1);
        tools::clickButton(*panel, "graphicChannel1");
        f.shot(app.args.out + "/2_diagram_ch2_subspindle_" + suffix + ".png");
        tools::clickButton(*panel, "tailstockChoice1");
        tools::clickButton(*panel, "steadyRest");
        f.shot(app.args.out + "/3_options_tailstock_" + suffix + ".png");
        tools::clickButton(*panel, "tailstockChoice0");
        f.shot(app.args.out + "/4_options_none_" + suffix + ".png");
    }
    return 0;
}
