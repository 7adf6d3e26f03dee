/*
 * Drives the panel's file, touch-off, save and work cycle dialogs in a hosted window and checks
 * what they pass on. A test fills a PanelFilesContext or creates a dialog directly, brings it up
 * over the panel, acts on its tiles, fields or buttons, and lets events run before looking at the
 * navigator's top route, the toast or the recorded callbacks. The callbacks stand in for file
 * picking, sharing and the cloud, so no backend is involved. Route depth matters throughout: the
 * panel alone is depth 1 and a dialog over it makes 2.
 */
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/CycleForms.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"
#include "app/lathe/panel/files_screens/TouchDialogs.h"
#include "app/lathe/panel/files_screens/tests/PanelWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

using test_support::pump;

// A window as the application has it: a navigator with the panel on its
// first route and the root overlay for the toasts.
class DialogHost : public ::testing::Test {
protected:
    // Lets the events of the freshly built window run before a test opens something over it.
    DialogHost() { pump(); }

    QString toast() const { return test_support::shownToast(); }

    // What `show` puts on top, when it is a D.
    template <typename D, typename Show>
    D* shown(Show show)
    {
        // The pump between the call and the lookup lets the new route settle. A dialog of another
        // type on top gives null, so callers check the pointer before using it.
        show();
        pump();
        return host.top<D>();
    }

    // Emits the tile's signal directly, so the result depends neither on the tile's position nor
    // on its being visible in a scrolled list.
    static void tap(PanelTile* tile)
    {
        emit tile->clicked();
        pump();
    }

    // What the touch key of `axis` opens on channel 1, when it is a D.
    template <typename D>
    D* pressTouch(TouchOff& touch, TouchAxis axis)
    {
        pressTouchKey(host.panel, palette, touch, axis, 1);
        pump();
        return host.top<D>();
    }

    // `text` typed into a touch dialog's field, then its Set button.
    template <typename D>
    void set(D* dialog, const QString& text)
    {
        // Replaces the whole content of the field. The dialog decides on apply: a refused text
        // leaves it open, which the tests see by its still being on top.
        dialog->field()->setText(text);
        dialog->apply();
        pump();
    }

    ui::AppPalette palette{false, ui::DesktopColorTheme::none};
    // Declared after the palette that the dialogs are built with, so the window and what it holds
    // are destroyed first.
    test_support::HostedPanel host{QSize(1100, 800)};
};

TEST_F(DialogHost, TouchZDialogRefusesAnythingButANumberAndThenWritesTheWorkOffset)
{
    core::ManualScheduler clock;
    LatheState lathe(clock);
    LatheTool tool;
    tool.toolNumber = 1;
    tool.baseGeometryZ = 40.0;
    tool.offsetZ = 5.0;
    lathe.toolTable.turret(1).addTool(tool);
    // With this set, the Z and Y touch keys below open the work zero dialog.
    lathe.rig(1).workZeroFrame = true;
    lathe.rig(1).toolPosition = {80.0, 0.0, 300.0};
    TouchOff touch(lathe);

    auto* dialog = pressTouch<TouchWorkZeroDialog>(touch, TouchAxis::z);
    ASSERT_TRUE(dialog);
    // The proposed value is zero, meaning that the tool tip stands at the new work zero.
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("0.000"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("freeFaceButton")));

    set(dialog, QStringLiteral("1,5"));
    EXPECT_EQ(host.top<TouchWorkZeroDialog>(), dialog) << "a comma is no decimal point here";

    set(dialog, QStringLiteral("2"));
    EXPECT_FALSE(host.top<TouchWorkZeroDialog>());
    // Tool position 300 plus base geometry 40 plus tool offset 5 puts the tip at 345. Calling that
    // point Z 2 places the zero at 345 - 2 = 343.
    EXPECT_DOUBLE_EQ(lathe.rig(1).workOffsets.active().offset.z, 343.0);
    EXPECT_EQ(toast(), QStringLiteral("lathe.mc_workZeroSet"));

    // The Y dialog has no free-face button.
    auto* y = pressTouch<TouchWorkZeroDialog>(touch, TouchAxis::y);
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->findChild<QPushButton*>(QStringLiteral("freeFaceButton")));
}

TEST_F(DialogHost, TouchXDialogStartsAtThePartDiameterAndAnEmptyTurretIsReported)
{
    core::ManualScheduler clock;
    LatheState lathe(clock);
    // The first number is the diameter, which the dialog offers below as "42.000". No tool is
    // added to the turret, so applying must fail.
    lathe.mounting.setWorkpiece(42.0, 100.0);
    TouchOff touch(lathe);
    auto* dialog = pressTouch<TouchXDialog>(touch, TouchAxis::x);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("42.000"));
    dialog->apply();
    pump();
    // The dialog closes even though nothing could be measured; the toast is what tells the user
    // that the turret has no tool.
    EXPECT_FALSE(host.top<TouchXDialog>());
    EXPECT_TRUE(toast().contains(QStringLiteral("mc_touchNoTool"))) << toast().toStdString();
}

// An action that runs while the menu is still open would put its own dialog on top of it. Each
// callback therefore records the depth it is called at, and 1 means that the menu had already
// gone.
TEST_F(DialogHost, EveryImportEntryClosesTheMenuBeforeItsAction)
{
    int depthSeen = -1;
    QStringList order;
    PanelFilesContext context;
    context.view = host.panel;
    auto record = [&](const char* what) {
        // The label is captured by value because it is a parameter of the outer lambda and has
        // ended by the time the callback runs; the recorders are locals of the test and can be
        // held by reference.
        return [&, what] {
            depthSeen = host.nav->depth();
            order << QString::fromLatin1(what);
        };
    };
    context.showSavedProjects = record("projects");
    context.showCloudProjects = record("cloud");
    context.pickFile
        = [&](QWidget*, const QString&, const QStringList& extensions) -> std::optional<QByteArray> {
        depthSeen = host.nav->depth();
        order << QStringLiteral("file:") + extensions.join(QLatin1Char(','));
        // No value stands for a file choice that was cancelled, which leads to the toast checked
        // at the end.
        return std::nullopt;
    };
    for (int entry = 0; entry < 5; ++entry) {
        auto* menu = shown<ImportMenu>([&] { showImportMenu(context); });
        ASSERT_TRUE(menu);
        // Five entries, because showExampleParts is not set in this context.
        ASSERT_EQ(menu->tiles().size(), 5);
        // Reset to a depth that cannot occur, so an entry that never calls its action is noticed
        // and does not inherit the value of the one before.
        depthSeen = -1;
        tap(menu->tiles()[entry]);
        if (entry == 2 || entry == 3) {
            // Examples and work cycles open their own dialog in place of the menu.
            EXPECT_EQ(host.nav->depth(), 2);
            EXPECT_FALSE(host.top<ImportMenu>());
            // Takes the entry's own dialog away, so the next round starts from the bare panel
            // again.
            host.nav->pop();
            pump();
        } else {
            EXPECT_EQ(depthSeen, 1) << entry;
        }
    }
    // Entries 0, 1 and 4 are the ones that call back, in that order. The accepted file extensions
    // are part of the check.
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("projects file:nc,txt,cnc,prg,min,tap,mpf cloud"));
    EXPECT_TRUE(toast().contains(QStringLiteral("controls_importCancelled")));
}

// The application's example parts are a sixth entry, after the example
// programs, only when offered; it closes the menu and opens the gallery over the panel.
TEST_F(DialogHost, TheExamplePartsEntryOpensTheGalleryOverThePanel)
{
    PanelFilesContext context;
    context.view = host.panel;
    auto* fiveEntries = shown<ImportMenu>([&] { showImportMenu(context); });
    ASSERT_TRUE(fiveEntries);
    EXPECT_EQ(fiveEntries->tiles().size(), 5);
    // The first menu has to go before the second is opened, or the depth seen by the callback
    // would be 2 and not 1.
    fiveEntries->close();
    pump();

    QWidget* openedOver = nullptr;
    int depthSeen = -1;
    context.showExampleParts = [&](QWidget* over) {
        openedOver = over;
        depthSeen = host.nav->depth();
    };
    auto* menu = shown<ImportMenu>([&] { showImportMenu(context); });
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->tiles().size(), 6);
    tap(menu->tiles()[3]);
    // The gallery gets the panel as its parent and not the menu, which is already closed by then.
    EXPECT_EQ(openedOver, host.panel);
    EXPECT_EQ(depthSeen, 1);
}

TEST_F(DialogHost, ExamplesLoadIntoTheEditorsAndExportsGoToTheDocumentsFolder)
{
    testing::TempHome home;
    QString text1 = QStringLiteral("mine");
    QString text2 = QStringLiteral("other");
    PanelFilesContext context;
    context.view = host.panel;
    context.assetRoot = dorvilex::testing::sourceAssets();
    // Sends the exports into a temporary home, so the test does not write to the user's documents.
    context.folders = [&] { return home.folders(); };
    context.editors = test_support::editorsOn(text1, text2);
    QStringList shared;
    context.shareFiles = [&](QWidget*, const QStringList& files, const QString&) {
        shared = files;
        return true;
    };
    auto* examples = shown<ExampleProgramsDialog>([&] { showExamplePrograms(context); });
    ASSERT_TRUE(examples);
    ASSERT_EQ(examples->tiles().size(), 11);
    tap(examples->tiles()[0]);
    EXPECT_TRUE(text1.contains(QStringLiteral("G76")));
    // An example replaces channel 1 only; the other editor keeps its text.
    EXPECT_EQ(text2, QStringLiteral("other"));

    auto* exports = shown<ExportDialog>([&] { showExportDialog(context); });
    ASSERT_TRUE(exports);
    // The third tile exports both channels, hence two shared files, the first of them for channel
    // 1.
    tap(exports->tiles()[2]);
    ASSERT_EQ(shared.size(), 2);
    EXPECT_TRUE(shared[0].endsWith(QStringLiteral("O0101_CH1.nc"))) << shared[0].toStdString();
    EXPECT_TRUE(shared[0].startsWith(home.folders().documents));

    // A failed share step after the write reports the failure.
    context.shareFiles = [](QWidget*, const QStringList&, const QString&) { return false; };
    // The file is written before it is shared, so a share step that returns false must still
    // surface as a failure toast.
    exportProgramFlow(context, 1);
    pump();
    EXPECT_TRUE(toast().contains(QStringLiteral("mc_saveFailedNtfs")));
}

// The two boxes treat blank names differently: the program box accepts a name of spaces, the cloud
// box does not.
TEST_F(DialogHost, SaveDialogsTakeTheNameAsTypedAndTheCloudTrimsIt)
{
    QStringList saved;
    auto* program
        = new SaveProgramDialog(palette, [&](SaveProgramDialog*, const QString& name) { saved << name; });
    program->showOver(host.panel);
    pump();
    // Confirmed before a name is set, this must save nothing; the list below holds only the name
    // of three spaces.
    program->confirm();
    program->nameField()->setText(QStringLiteral("   "));
    program->confirm();
    EXPECT_EQ(saved, QStringList{QStringLiteral("   ")});

    SaveSummary summary{6, QStringLiteral("50.0"), QStringLiteral("300.0"), QStringLiteral("mandrinoTornio")};
    auto* cloud
        = new ProjectSaveDialog(palette, ProjectSaveDialog::Target::cloud, summary,
                                [&](ProjectSaveDialog*, const QString& name, const QString& description) {
                                    saved << name + QLatin1Char('|') + description;
                                });
    cloud->showOver(host.panel);
    pump();
    cloud->nameField()->setText(QStringLiteral("  "));
    cloud->confirm();
    // Still the one entry from the program box, so the cloud box has refused the name made of
    // spaces.
    EXPECT_EQ(saved.size(), 1);
    cloud->nameField()->setText(QStringLiteral(" Flangia "));
    cloud->descriptionField()->setPlainText(QStringLiteral("note"));
    cloud->confirm();
    // The callback receives the name with its outer spaces. The box trims only to decide whether
    // there is a name; the text sent to the cloud is trimmed later, in the save flow.
    EXPECT_EQ(saved.last(), QStringLiteral(" Flangia |note"));
    // The cloud box lists three rows, the project box five (machine type last).
    auto* project = new ProjectSaveDialog(palette, ProjectSaveDialog::Target::fullProject, summary, {});
    bool machineShown = false;
    for (auto* label : project->findChildren<QLabel*>())
        machineShown = machineShown || label->text() == QStringLiteral("mandrinoTornio");
    EXPECT_TRUE(machineShown);
    // This box was never shown over the panel, so the test deletes it itself.
    delete project;
}

TEST_F(DialogHost, SavedProjectCardsShowHostileNamesAsPlainTextAndCancelKeepsTheList)
{
    SavedProjectView hostile;
    // Holds both markup and a relative path. It must be displayed as typed and come back unchanged
    // when the card is deleted.
    hostile.name = QStringLiteral("<b>../../x</b>");
    hostile.modified = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    hostile.diameter = 50.0;
    hostile.length = 120.0;
    hostile.materialType = WorkpieceMaterialType::plasticBlue;
    SavedProjectView full = hostile;
    full.name = QStringLiteral("Flangia");
    full.description = QStringLiteral("Cliente\nseconda riga");
    full.toolCount = 6;
    full.twoChannels = true;
    QStringList removed;
    // The first callback is left empty, as no card is opened here; the second only records the
    // name, so the list itself is not changed by a deletion.
    auto* list = new SavedProjectsDialog(
        palette, {hostile, full},
        {{}, [&](SavedProjectsDialog*, const SavedProjectView& p) { removed << p.name; }});
    list->showOver(host.panel);
    pump();
    SavedProjectListView* cards = list->projectList();
    ASSERT_EQ(cards->cardModel()->rowCount(), 2);
    const auto text = [&](int row, int role) { return cards->cardModel()->index(row).data(role).toString(); };
    // Painted with drawText, which reads no markup: the name as it stands.
    EXPECT_EQ(text(0, Qt::DisplayRole), hostile.name);
    // A card without a description reserves no area for one, which shows as a null rectangle.
    EXPECT_TRUE(cards->cardParts(0).description.isNull());
    EXPECT_FALSE(cards->cardParts(1).description.isNull());
    // The card has room for the first line only; the tooltip carries the full text with its second
    // line.
    EXPECT_EQ(text(1, SavedProjectListModel::descriptionRole), QStringLiteral("Cliente"));
    EXPECT_EQ(text(1, Qt::ToolTipRole), full.description);
    EXPECT_EQ(text(0, SavedProjectListModel::infoRole),
              QStringLiteral("Ø50.0 x 120.0 • lathe.material_plasticBlue"));
    // Day before month and no leading zeros, so 5 March at 9:07 reads "5/3/2025 9:07". The cloud
    // list further down pads the hour instead.
    EXPECT_EQ(text(0, SavedProjectListModel::dateRole), QStringLiteral("5/3/2025 9:07"));
    EXPECT_TRUE(
        text(1, SavedProjectListModel::infoRole).endsWith(QStringLiteral(" • lathe.projects_twinSpindle")));

    // The remove button is a painted area of the card and not a widget, so the click goes to the
    // viewport at the centre of that rectangle.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardParts(0).remove.center());
    pump();
    auto* confirm = host.top<DeleteProjectDialog>();
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    pump();
    EXPECT_EQ(host.top<SavedProjectsDialog>(), list);
    EXPECT_TRUE(removed.isEmpty());

    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardParts(0).remove.center());
    pump();
    host.top<DeleteProjectDialog>()->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    pump();
    // One name in total: the cancelled attempt left nothing behind, and the confirmed one reported
    // the card that was clicked.
    EXPECT_EQ(removed, QStringList{hostile.name});
}

TEST_F(DialogHost, CloudListShowsCountsAndRowsInTheServersOrder)
{
    CloudProjectListView view;
    // The counts come from the server and are not derived from the rows: 3 are used although only
    // two projects are listed.
    view.used = 3;
    view.limit = 10;
    view.projects = {{7, QStringLiteral("Albero"), QDateTime(QDate(2025, 3, 5), QTime(9, 7)), 1536},
                     {9, QStringLiteral("Perno"), QDateTime(QDate(2025, 12, 31), QTime(23, 59)), 512}};
    std::int64_t picked = 0;
    auto* list = new CloudProjectListDialog(palette, view, [&](const CloudProjectView& p) { picked = p.id; });
    list->showOver(host.panel);
    pump();
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("cloudCounts"))->text(), QStringLiteral("3/10"));
    const auto tiles = list->findChildren<PanelTile*>();
    ASSERT_EQ(tiles.size(), 2);
    bool subtitleSeen = false;
    // The size is shown in units of 1024 bytes, so 1536 gives "1.5KB". The labels are searched by
    // text, so their order within the tile does not matter.
    for (auto* label : tiles[0]->findChildren<QLabel*>())
        subtitleSeen = subtitleSeen || label->text() == QStringLiteral("1.5KB • 5/3/2025 09:07");
    EXPECT_TRUE(subtitleSeen);
    emit tiles[1]->clicked();
    pump();
    // The second tile yields the id of the second project, so the rows keep the order they were
    // given in. Picking one also closes the list.
    EXPECT_EQ(picked, 9);
    EXPECT_FALSE(host.top<CloudProjectListDialog>());
}

TEST_F(DialogHost, AWorkCycleRecordsOneEventAndReplacesOnlyChannelOne)
{
    QString text1 = QStringLiteral("old program");
    QString text2 = QStringLiteral("channel two");
    QStringList events;
    PanelFilesContext context;
    context.view = host.panel;
    context.editors = test_support::editorsOn(text1, text2);
    context.trackCycle = [&](CncCiclo ciclo) { events << QString::fromLatin1(valueName(ciclo)); };
    // Notes the opening and then runs the real generator, handing on the callback that receives
    // the finished program. This makes the order of recording and opening visible in one list.
    context.openGenerator = [this, &events](QWidget* over, CncCiclo ciclo, auto done) {
        events << QStringLiteral("open");
        openCycleGenerator(over, palette, ciclo, std::move(done));
    };

    startWorkCycle(context, CncCiclo::tornitura);
    pump();
    auto* page = host.top<CycleFormPage>();
    ASSERT_TRUE(page);
    // The cycle is recorded before its form opens, so it counts even when the form is left without
    // a program.
    EXPECT_EQ(events, (QStringList{QStringLiteral("tornitura"), QStringLiteral("open")}));
    page->field(QStringLiteral("lathe.cyc_endDiameter"))->setText(QStringLiteral("60"));  // above the stock
    page->generate();
    pump();
    // Asked relative to the page, so the answer depends on the label's own state and not on
    // whether the window is on screen. The form stays open with its message and the editor is
    // untouched.
    EXPECT_TRUE(page->problemLabel()->isVisibleTo(page));
    EXPECT_EQ(text1, QStringLiteral("old program"));
    page->field(QStringLiteral("lathe.cyc_endDiameter"))->setText(QStringLiteral("36"));
    page->generate();
    pump();
    EXPECT_FALSE(host.top<CycleFormPage>());
    // The corrected end diameter 36 reaches the program as X36.000, which proves that the text
    // comes from the form's values.
    EXPECT_TRUE(text1.contains(QStringLiteral("N10 G00 X36.000")));
    EXPECT_EQ(text2, QStringLiteral("channel two"));
    EXPECT_EQ(toast(), QStringLiteral("lathe.mc_turnCycleLoaded"));

    // Leaving the generator loads nothing, and the event was still recorded.
    startWorkCycle(context, CncCiclo::foratura);
    pump();
    ASSERT_TRUE(host.top<CycleFormPage>());
    host.top<CycleFormPage>()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    pump();
    EXPECT_FALSE(host.top<CycleFormPage>());
    // Exactly one event for the abandoned cycle, and channel 1 still holds the turning program
    // from before.
    EXPECT_EQ(events.count(QStringLiteral("foratura")), 1);
    EXPECT_TRUE(text1.contains(QStringLiteral("N10 G00 X36.000")));
}

}  // namespace
}  // namespace dorvilex::lathe::panel
