// Renders the workholding panel's piece and jaws tabs in a language and theme
// to PNG files, for a look by eye:
//   workholding_panel_shots <out-dir> <lang> <light|dark>
// The main-spindle piece with its grip rows, the sub-spindle piece after a
// removal (stored-grip notice), the kit carousel half way through a slide,
// a ring mounted in soft jaws, the presets and the sub-spindle jaws.
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/JawCarousel.h"
#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace dorvilex;
namespace setup_screens = dorvilex::lathe::setup_screens;

namespace {

void settle()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

void click(QWidget& root, const char* name)
{
    if (auto* b = root.findChild<QPushButton*>(QString::fromLatin1(name)))
        b->click();
    settle();
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    core::ManualScheduler clock;
    tools::ShotHome home(app.args, {.scheduler = &clock, .applyDirection = true});
    const QString suffix = app.args.suffix();
    ui::ThemeProvider theme(home.prefs());
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);

    lathe::LatheState state(clock);
    state.mounting.setWorkpiece(60.0, 150.0);
    state.mounting.setTailstockType(lathe::TailstockType::subSpindle);
    QWidget page;
    tools::dressAsRoot(page, theme, dark, home.l10n().layoutDirection());
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    setup_screens::WorkholdingSetupPanel::Hooks hooks;
    lathe::JawConfiguration bored;
    bored.type = lathe::JawType::soft;
    bored.boredDiameterMM = 42.0;
    bored.jawKitIndex = 4;
    hooks.presets = [bored] {
        std::vector<setup_screens::WorkholdingSetupPanel::PresetRow> rows;
        rows.push_back({"1", QStringLiteral("Flangia Ø42"), bored});
        return std::optional(rows);
    };
    auto* panel = new setup_screens::WorkholdingSetupPanel(state, hooks, nullptr, &page);
    column->addWidget(panel);
    page.resize(440, 1500);
    page.show();
    settle();
    // The whole scroll content, not only the part on screen.
    auto shoot = [&](const char* name) {
        settle();
        auto* scroll = panel->findChild<QScrollArea*>();
        QWidget* content = scroll ? scroll->widget() : panel;
        content->grab().save(app.args.out + QStringLiteral("/workholding_") + QString::fromLatin1(name)
                             + QLatin1Char('_') + suffix + QStringLiteral(".png"));
    };

    click(*panel, "addPart");
    shoot("piece_main");
    click(*panel, "pieceChannel1");
    click(*panel, "addPart");
    click(*panel, "removePart");
    shoot("piece_sub_stored");
    click(*panel, "addPart");
    shoot("piece_sub");

    panel->showTab(setup_screens::WorkholdingSetupPanel::jawsTab);
    click(*panel, "jawsChannel0");
    click(*panel, "jawNext");
    clock.advance(core::Milliseconds(144));
    shoot("jaws_sliding");
    clock.advance(core::Milliseconds(300));
    click(*panel, "jawType1");
    shoot("jaws_soft");
    click(*panel, "mountRing");
    shoot("jaws_ring");
    click(*panel, "jawsChannel1");
    shoot("jaws_sub");
    return 0;
}
