// Renders the workholding libraries (blank strip with a selected card, jaw
// presets, the save-grip button) and the save-preset dialog in a language and
// theme to PNG files, for a look by eye:
//   workholding_screenshots <out-dir> <lang> <light|dark>
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/BlankLibraryCard.h"
#include "app/lathe/screens/WorkholdingLibraries.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

using namespace dorvilex;
namespace workspace = dorvilex::lathe::workspace;
using Json = nlohmann::ordered_json;

namespace {

// Fills a blank library and a jaw preset store kept in the shot home's preferences, builds the
// workholding panel over them, and grabs the panel, its first card enlarged, and the save-preset
// dialog. The state, the library and the presets share one ManualScheduler, which moves only when
// main advances it, while Qt's own timers run on real time. The data is saved before the panel is
// built so that the panel finds it. The dialog comes last: the call that opens it returns only
// once a timer set beforehand has grabbed and rejected it.
void settle()
{
    // Handling one event can post others, such as a layout request followed by a paint, so several
    // passes let such chains run out.
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// In the profiles below x runs along the axis and z is the radius: the shaft named Ø40 reaches z
// 20.
Json line(double x0, double z0, double x1, double z1)
{
    // nlohmann::json turns a list of pairs that all start with a string into an object and other
    // lists into arrays, so each point becomes an object and pts an array of two.
    return {{"type", "line"}, {"pts", {{{"x", x0}, {"z", z0}}, {{"x", x1}, {"z", z1}}}}};
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QString& out = app.args.out;
    const bool dark = app.args.dark();
    core::ManualScheduler clock;
    tools::ShotHome home(app.args, {.scheduler = &clock, .applyDirection = true});
    core::PreferencesStore& store = home.prefs();
    const QString suffix = app.args.suffix();
    ui::ThemeProvider theme(store);
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);

    // A library of four drawn blanks, one of them without entities.
    core::CrashReporting reporter(clock);
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    workspace::BlankLibrary library(services);
    // A stepped outline that leaves the axis at z 0 and returns to it: Ø30 up to x 40, then Ø40 up
    // to x 120. The dimension entry adds an entity that is not part of the outline.
    Json shaft = Json::array({line(0, 0, 0, 15),
                              line(0, 15, 40, 15),
                              line(40, 15, 40, 20),
                              line(40, 20, 120, 20),
                              line(120, 20, 120, 0),
                              {{"type", "dim_linear"}, {"pts", {{{"x", 0}, {"z", 30}}}}}});
    Json flange = Json::array({line(0, 0, 0, 50), line(0, 50, 18, 50), line(18, 50, 18, 22),
                               line(18, 22, 45, 22), line(45, 22, 45, 0)});
    // This outline closes on itself between z 12 and z 25 and does not touch the axis, which
    // leaves a Ø24 bore in a Ø50 tube.
    Json tube
        = Json::array({line(0, 12, 0, 25), line(0, 25, 80, 25), line(80, 25, 80, 12), line(80, 12, 0, 12)});
    std::vector<workspace::BlankDrawing> blanks;
    const std::vector<std::pair<const char*, Json>> rows = {{"Albero Ø40", shaft},
                                                            {"Flangia DN100 con mozzo lungo", flange},
                                                            {"Tubo", tube},
                                                            {"Nuovo", Json::array()}};
    // Counted up before use, so the ids run from "1" to "4". Each result of fromJson is
    // dereferenced at once, so every row must be one that it accepts.
    int n = 0;
    for (const auto& [name, entities] : rows)
        blanks.push_back(*workspace::BlankDrawing::fromJson({{"id", std::to_string(++n)},
                                                             {"name", name},
                                                             {"entities", entities},
                                                             {"createdAt", "2026-01-01"}}));
    library.save(blanks);
    workspace::JawPresetStore presets(store, clock);
    for (const auto& [name, d] : std::vector<std::pair<const char*, double>>{{"Griffe Ø42 esterna", 42.0},
                                                                             {"Anello Ø30 interna", 30.0}}) {
        workspace::JawPreset p;
        // With the name appended, the two ids differ whatever newId returns.
        p.id = presets.newId() + name;
        p.name = name;
        p.createdAt = clock.now();
        p.configuration.boredDiameterMM = d;
        presets.add(p);
        // The manual clock stands still otherwise, and both presets would get the same createdAt;
        // this puts them one second apart.
        clock.advance(core::Milliseconds(1000));
    }

    lathe::LatheState state(clock);
    // The same 42 mm as the first preset, while the second one has 30.
    state.mounting.setChuckGripDiameter(lathe::Spindle::main, 42.0);
    QWidget page;
    tools::dressAsRoot(page, theme, dark, home.l10n().layoutDirection());
    auto* column = new QVBoxLayout(&page);
    lathe::screens::WorkholdingLibrariesPanel::Hooks hooks;
    // Answers "no name" at once, so the panel cannot stop the run with a question; the real dialog
    // is opened directly at the end.
    hooks.askPresetName = [](QWidget*, const lathe::screens::JawPresetQuestion&) { return std::nullopt; };
    auto* panel = new lathe::screens::WorkholdingLibrariesPanel(state, library, presets, hooks, &page);
    column->addWidget(panel);
    panel->selectBlank(0);
    page.resize(440, 420);
    page.show();
    QTimer::singleShot(400, [] {});
    // Thirty steps of 20 ms move the manual clock 600 ms on. Events are handled between steps, so
    // changes made by the clock's callbacks reach the widgets.
    for (int i = 0; i < 30; ++i) {
        settle();
        clock.advance(core::Milliseconds(20));
    }
    QApplication::processEvents(QEventLoop::AllEvents, 300);
    page.grab().save(out + "/workholding_" + suffix + ".png");

    // The card alone, enlarged, to see its lines.
    const auto& cards = panel->cards();
    if (!cards.empty()) {
        QImage big = cards[0]->grab().toImage();
        // Both sides grow by the same factor, so the proportions stay: a card of 100 × 80 pixels
        // becomes 300 × 240.
        big.scaled(big.size() * 3).save(out + "/blank_card_" + suffix + ".png");
    }

    // The save-preset dialog as it opens.
    QTimer::singleShot(300, [&] {
        // Runs while askJawPresetName below has the dialog open, which is why the timer is set
        // before that call. Rejecting the dialog ends the call and lets the program finish.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                d->grab().save(out + "/jaw_preset_dialog_" + suffix + ".png");
                d->reject();
            }
    });
    lathe::screens::JawPresetQuestion q;
    q.boredDiameter = 42.0;
    // The name is put together from translated texts, so it follows the language of the run; v1
    // repeats the 42 given as the bored diameter.
    q.proposedName = core::tr(QStringLiteral("lathe.jp_suggested"),
                              {{QStringLiteral("v1"), QStringLiteral("42")},
                               {QStringLiteral("modeStr"), core::tr(QStringLiteral("lathe.ck_external"))}});
    lathe::screens::askJawPresetName(&page, q);
    return 0;
}
