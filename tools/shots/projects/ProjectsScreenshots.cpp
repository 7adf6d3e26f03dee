// Renders the backup card, its question before a restore, and the lathe's
// projects panel to PNG files, for a look by eye:
//   projects_screenshots <out-dir> <lang> <light|dark>
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/MillingProjectsScreen.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/projects/backup_screens/BackupCard.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SettingsSectionCard.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

// One window with one navigator shows the backup card, the lathe's projects and the mill's
// projects in turn, each page replacing the one before. The projects are first saved through the
// real stores, so the screens list what those stores give back. Before each grab the event loop is
// run for a while by hand, since no exec() is running. The restore question is the exception: it
// is a modal window, so a timer set beforehand takes its picture from the screen and then closes
// it.
void settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside exec(), processEvents() does not carry out a deleteLater() posted at this level,
        // so these deletions are sent by hand. Otherwise a replaced page could live on until the
        // end of the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void shoot(QWidget& root, const QString& path)
{
    settle();
    root.grab().save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QString& out = app.args.out;
    const bool dark = app.args.dark();
    const QString suffix = app.args.suffix();
    tools::ShotHome home(app.args);
    core::LocalizationProvider& l10n = home.l10n();
    auto direction = core::followLayoutDirection(l10n);

    QWidget root;
    ui::applyTheme(&root, dark);
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &root);
    layout->addWidget(nav);
    new ui::RootOverlay(&root, core::defaultScheduler());
    dorvilex::testing::TestServices ts;
    ui::ThemeProvider theme(ts.services().preferences);
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    // The theme is provided on the navigator before a page goes into it, so the widgets and
    // palette lookups below find the light or dark mode that was asked for.
    ui::ProviderScope::provide(nav, &theme);

    // The backup card as the account page shows it, under its neighbours.
    codes::CodesDatabase db(home.filePath(QStringLiteral("codes.db")));
    projects::BackupService service(ts.services(), db);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ground"));
    // The selector names this one widget. A bare background rule would pass down to the cards
    // inside and paint over their own colours.
    page->setStyleSheet(
        QStringLiteral("#ground { background: %1; }").arg(ui::themeColors(dark).pageBackground.name()));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* neighbours = new QHBoxLayout;
    neighbours->setSpacing(16);
    // Both neighbours have stretch 1 and so share the row evenly: 600 wide less 40 of margins and
    // 16 of spacing leaves 544, or 272 each, unless one needs more.
    neighbours->addWidget(new core::LanguagePicker(l10n, page), 1, Qt::AlignTop);
    neighbours->addWidget(new ui::ThemeSection(page), 1, Qt::AlignTop);
    column->addLayout(neighbours);
    column->addWidget(new projects::BackupCard(&service, page));
    column->addStretch(1);
    nav->replace(page);
    root.resize(600, 900);
    root.show();
    shoot(root, out + QStringLiteral("/backup_card_") + suffix + QStringLiteral(".png"));
    // The question is a window of its own over the card: the screen shows both.
    if (auto* card = page->findChild<projects::BackupCard*>(); card && card->restoreButton()) {
        // The timer has to be set before the click below, because the click does not return while
        // the modal question is open. It fires inside the question's own event loop, 600 ms later,
        // when the question has had time to appear.
        QTimer::singleShot(600, &root, [&root, out, suffix] {
            const QRect area = root.frameGeometry();
            // root.grab() would paint just the window's own widgets, so the area is copied from
            // the screen, where the question lies on top. This needs the window to be on the
            // primary screen and not covered.
            QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(out + QStringLiteral("/backup_restore_question_") + suffix + QStringLiteral(".png"));
            // Rejecting the box answers the question without a restore and lets click() return. If
            // it stayed open, the run would stop here.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    box->reject();
        });
        card->restoreButton()->click();
    }

    // The lathe's projects panel over a library with projects of two controls.
    auto store = std::make_shared<lathe::project::LatheProjectManager>(ts.services(), home.path());
    // One machine state with a program in each of two channels is the source of all four lathe
    // projects, so they differ in name, folder and control.
    lathe::LatheState lathe(ts.clock);
    lathe.setProgramText(1, "O1000\nG0 X50 Z2\nG1 X40 F0.2\nM30");
    lathe.setProgramText(2, "O2000\nG0 X20\nM30");
    for (const char* name : {"Albero a gradini", "Perno filettato M8", "Flangia"})
        store->saveFullProject(QStringLiteral("Esercitazione"), lathe, QString::fromUtf8(name),
                               QStringLiteral("FANUC/0i-TF"));
    // With a second control the root view has two controls to show, while the FANUC folder opened
    // below holds the three projects saved in the loop.
    store->saveFullProject(QStringLiteral("Boccola"), lathe, QStringLiteral("Boccola"),
                           QStringLiteral("SIEMENS/828D"));
    auto* projects = new lathe::panel::LatheProjectsScreen(store, lathe);
    nav->replace(projects);
    root.resize(460, 620);
    shoot(root, out + QStringLiteral("/lathe_projects_root_") + suffix + QStringLiteral(".png"));
    projects->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    shoot(root, out + QStringLiteral("/lathe_projects_folder_") + suffix + QStringLiteral(".png"));

    // The mill's projects: its own folder first, then every brand.
    milling::MillingProgramStorage mill(ts.services());
    for (const char* name : {"Piastra forata", "Tasca rettangolare", "Spianatura"})
        mill.save(name, "G0 X0 Y0 Z5\nG1 Z-2 F200\nM30", std::nullopt, std::nullopt, std::nullopt);
    // This program is saved with a control named and the three above without one, so the library
    // holds both sorts: the folder view comes first, and the root view then shows the brands too.
    mill.save("Flangia", "O0001\nG0 X0\nM30", std::string("FANUC/0i-MF"), std::nullopt, std::nullopt);
    const ui::AppPalette palette = ui::paletteOf(nav);
    // The screen is handed a function that builds the saved-programs list, not a finished list.
    // The function refers to the store and keeps its own copy of the palette.
    auto* milling = new milling::MillingProjectsScreen(
        mill, [&mill, palette] { return new milling::MillingSavedProgramsList(mill, palette, {}); });
    nav->replace(milling);
    shoot(root, out + QStringLiteral("/milling_projects_folder_") + suffix + QStringLiteral(".png"));
    milling->showRoot();
    shoot(root, out + QStringLiteral("/milling_projects_root_") + suffix + QStringLiteral(".png"));
    return 0;
}
