// Renders the saved-programs list and the save dialogs to PNG files, for a look by eye:
//   milling_programs_screenshots <out-dir> <lang> <light|dark>
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/core/services/Services.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/SourcePaths.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;
using namespace dorvilex::milling;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    // Time starts at a fixed moment and moves just where this code advances it, so nothing dated
    // by this clock differs from run to run.
    core::ManualScheduler clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26)));
    tools::ShotHome home(app.args, {.scheduler = &clock});
    const core::Folders& folders = home.folders();
    core::PreferencesStore& prefs = home.prefs();
    auto direction = core::followLayoutDirection(home.l10n());
    core::CrashReporting reporter(clock);
    const core::Services services{.translator = {},
                                  .breadcrumbs = {},
                                  .log = {},
                                  .scheduler = clock,
                                  .folders = folders,
                                  .preferences = prefs,
                                  .crashReporter = reporter};
    MillingProgramStorage storage(services);

    const ui::AppPalette palette(dark, ui::DesktopColorTheme::none);
    // A stand-in for the workspace: the 3D area on the left, the control's display on the right.
    tools::PanelStandIn standIn(dark,
                                {QColor::fromRgba(palette.background()),
                                 QColor::fromRgba(programDialogSurface(palette)),
                                 QColor::fromRgba(palette.border()), 460},
                                false);
    QWidget& root = standIn.root();
    ui::Navigator* nav = standIn.nav();
    QWidget* page = standIn.page();
    QFrame* panel = standIn.panel();
    QVBoxLayout* column = standIn.column();
    root.resize(1280, 720);
    root.show();

    const QString prefix = app.args.prefix();
    const tools::Shooter shot(root, prefix, 250);

    auto* empty = new MillingSavedProgramsList(storage, palette, {}, panel);
    column->addWidget(empty);
    shot(QStringLiteral("list_empty"));

    storage.save("O1015 SPIANATURA", "%\nO1015 (DORVILEX DEMO)\nG21 G90\nM30");
    // With this minute and the hour further down, the three saves fall at 09:26, 09:27 and 10:27.
    clock.advance(core::Milliseconds(60000));
    // This row has a name far longer than its neighbours and a text whose first two lines are
    // blank.
    storage.save("FLANGIA_ALLUMINIO_CON_TASCHE_E_FORI_FILETTATI_M6", "\n\nG54 G0 X0 Y0\nM30");
    clock.advance(core::Milliseconds(3600000));
    storage.save("Demo SINUMERIK", "%_N_DEMO_5AXIS_MPF\nG17 G90\nM30");
    // The list was built while the store was empty, so it has to read the store again to show the
    // three programs.
    empty->reload();
    shot(QStringLiteral("list"));
    empty->select(1);
    shot(QStringLiteral("list_selected"));

    empty->askDelete(1);
    shot(QStringLiteral("delete_question"));
    nav->pop();
    tools::settle(80);

    // The save handler drops the function it is handed without calling it, so after confirm()
    // nothing reports an end and the dialog can be pictured while still saving.
    auto* save = new SaveProgramDialog(palette, QStringLiteral("PROG_2"),
                                       QString::fromStdString(storage.defaultFolder()),
                                       [](const QString&, std::function<void()>) {});
    save->showOver(page, false);
    shot(QStringLiteral("save_dialog"));
    save->confirm();
    shot(QStringLiteral("save_dialog_saving"));
    nav->pop();
    tools::settle(80);

    // This name was saved above, so the call meets an existing program and has to ask before it
    // replaces it.
    saveMillingProgramAsking(page, palette, storage, "Demo SINUMERIK", "G0", std::nullopt, std::nullopt, {});
    shot(QStringLiteral("replace_question"));
    return 0;
}
