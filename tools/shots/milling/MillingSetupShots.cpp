// The milling set-up pages as a user meets them: each page opened, a change
// made (and one refused), the tool editor over the carousel, and the pages
// again after the machine was stored and read back, as pictures.
//   milling_setup_shots <out-dir> <lang> <light|dark>
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/setup/MillingSoundControl.h"
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/milling/setup_screens/MillingToolEditor.h"
#include "app/milling/setup_screens/MillingToolTypePicker.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace dorvilex;
using namespace dorvilex::milling;

namespace {

// The sound record the workspace owns, in memory.
class ShotSound final : public setup::MillingSoundControl {
public:
    // There is nothing to read, so the callback runs at once, before load returns.
    void load(std::function<void()> done) override { done(); }
    bool enabled() const override { return m_on; }
    double volume() const override { return m_volume; }
    void setEnabled(bool on) override { m_on = on; }
    // Kept exactly as given, with no limit applied, and gone at the end of the run because nothing
    // is stored.
    void setVolume(double v) override { m_volume = v; }

private:
    bool m_on = true;
    double m_volume = 0.7;
};

// One window as wide as the workspace's right panel, holding one page.
struct Frame : tools::ShotSheet {
    using ShotSheet::ShotSheet;
    // Hides the base class's shot, so that all the pictures of this tool pass the same 350.
    void shot(const QString& path) { ShotSheet::shot(path, 350); }
};

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    const Qt::LayoutDirection direction = home.l10n().layoutDirection();
    const QString suffix = app.args.suffix();
    const QString out = app.args.out;
    core::Scheduler& clock = core::defaultScheduler();
    core::PreferencesStore& prefs = home.prefs();
    ui::ThemeProvider theme(prefs);
    // The mode is set from the command line, so it does not depend on what the preferences hold.
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    // One object serves both halves of the run: it saves the first machine and restores the second
    // from the same preferences.
    MillingStatePersistence persistence(prefs, clock);
    ShotSound sound;
    core::SpaceMouseSettings spaceMouse(prefs);
    const QSize panel(420, 1100);

    {
        // The first machine lives in this block only, so the second can know nothing of it except
        // through the preferences. Each frame below sits in an inner block for a like reason: its
        // page refers to the machine and has to go first.
        MillingState state(clock);
        state.placement().resetSetup("");
        {
            Frame f(theme, dark, direction, panel);
            auto* page = new setup_screens::MillingAxesDialog(state, clock, &persistence, &f.window);
            f.column->addWidget(page);
            // Chosen but not saved. The count goes down to four before the first save, so five
            // axes are seen in this picture only.
            page->chooseAxisCount(5);
            tools::typeInto(*page, "travelX", QStringLiteral("800"));
            f.shot(out + "/1_axes_five_" + suffix + ".png");
            tools::clickButton(*page, "count4");
            tools::settle(50);
            // Rows count from zero, so axisRow3 is the fourth axis, the first one after X, Y and
            // Z.
            if (auto* rowA = page->findChild<QWidget*>(QStringLiteral("axisRow3")))
                if (auto* letter = rowA->findChild<QLineEdit*>(QStringLiteral("axisLetter"))) {
                    letter->setText(QStringLiteral("Z"));
                    // QLineEdit sends textEdited only for typing and not for setText, so the
                    // signal is sent by hand for the page to take the letter as a user's edit.
                    emit letter->textEdited(QStringLiteral("Z"));
                }
            // Z now names two axes, which is the case to be refused. The page stays open, and the
            // letter is put right on it for the second save.
            page->save();
            f.shot(out + "/2_axes_duplicate_refused_" + suffix + ".png");
            if (auto* rowA = page->findChild<QWidget*>(QStringLiteral("axisRow3")))
                if (auto* letter = rowA->findChild<QLineEdit*>(QStringLiteral("axisLetter")))
                    emit letter->textEdited(QStringLiteral("A"));
            page->save();
            f.shot(out + "/3_axes_saved_" + suffix + ".png");
        }
        {
            Frame f(theme, dark, direction, QSize(420, 1500));
            setup_screens::MillingSettingsServices services;
            // The services hold plain pointers and own nothing. The sound and the space mouse
            // settings are locals of main, so they outlive the dialog.
            services.sound = &sound;
            services.viewer = &viewer::viewerSettings(prefs);
            services.spaceMouse = &spaceMouse;
            auto* page = new setup_screens::MillingSettingsDialog(state, clock, services, &f.window);
            f.column->addWidget(page);
            tools::typeInto(*page, "machineName", QStringLiteral("Officina 3"));
            // A travel of zero has the whole save refused. Only this field is corrected
            // afterwards; the machine name typed before it is still on the page and goes in with
            // the second save.
            tools::typeInto(*page, "travelZ", QStringLiteral("0"));
            page->save();
            f.shot(out + "/4_settings_zero_travel_refused_" + suffix + ".png");
            tools::typeInto(*page, "travelZ", QStringLiteral("350"));
            tools::typeInto(*page, "slots", QStringLiteral("24"));
            page->save();
            f.shot(out + "/5_settings_saved_" + suffix + ".png");
        }
        {
            Frame f(theme, dark, direction, QSize(420, 900));
            // A copy is changed, so the tool manager sees nothing until restorePockets hands it
            // back. Swapping entries 2 and 3 turns a, b, c, d into a, b, d, c, which puts two
            // tools out of place for the panel to show and then sort.
            auto p = state.toolManager().pockets();
            std::swap(p[2], p[3]);
            state.toolManager().restorePockets(p);
            state.toolManager().changed();
            auto* page = new setup_screens::AtcCarouselPanel(state, clock, &f.window);
            f.column->addWidget(page);
            f.shot(out + "/6_carousel_misplaced_" + suffix + ".png");
            page->sortPockets();
            f.shot(out + "/7_carousel_sorted_" + suffix + ".png");
            page->openEditor(7);
            tools::settle(400);
            if (auto* editor = page->editor()) {
                editor->picker()->moveTo(4);
                tools::settle(400);
                tools::typeInto(*editor, "description", QStringLiteral("Punta D6.8"));
                tools::typeInto(*editor, "diameter", QStringLiteral("0"));
                tools::typeInto(*editor, "angle", QStringLiteral("118"));
                // The zero diameter keeps the editor open, and the same pointer is used below to
                // enter 6.8. After the second save the editor is not touched again, and the last
                // picture is of the carousel.
                editor->save();
                f.shot(out + "/8_tool_editor_zero_diameter_refused_" + suffix + ".png");
                tools::typeInto(*editor, "diameter", QStringLiteral("6.8"));
                editor->save();
            }
            tools::settle(400);
            f.shot(out + "/9_carousel_new_tool_" + suffix + ".png");
        }
        // Saved after the three pages have closed, so one write holds the axes, the settings and
        // the carousel together.
        persistence.save(state);
    }
    {
        // A restart: the machine read back from the preferences.
        MillingState state(clock);
        // No default set-up is laid down first this time, so what the two pages show is what was
        // read back.
        persistence.restore(state);
        Frame f(theme, dark, direction, QSize(840, 900));
        auto* row = new QHBoxLayout;
        // The two pages share a frame of 840, twice the width of the panel used above.
        row->addWidget(new setup_screens::MillingAxesDialog(state, clock, &persistence, &f.window));
        row->addWidget(new setup_screens::AtcCarouselPanel(state, clock, &f.window));
        f.column->addLayout(row);
        f.shot(out + "/10_after_restart_" + suffix + ".png");
        // The B axis is tested before the A axis, because a five-axis machine can have both and
        // would otherwise be counted as four. Values to look for are the 24 slots, the X travel of
        // 800 and the description Punta D6.8 typed above; without a tool 7 the line ends in
        // "missing".
        std::printf("restored: axes %d, slots %d, travel X %.0f, T7 %s\n",
                    state.machineConfig().hasBAxis   ? 5
                    : state.machineConfig().hasAAxis ? 4
                                                     : 3,
                    state.machineConfig().maxTools, state.machineConfig().travelX,
                    state.toolManager().find(7) ? state.toolManager().find(7)->description.c_str()
                                                : "missing");
    }
    return 0;
}
