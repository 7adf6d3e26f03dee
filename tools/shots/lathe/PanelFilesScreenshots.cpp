// Renders the panel's file dialogs to PNG files, for a look by eye:
//   panel_files_screenshots <out-dir> <lang> <light|dark>
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/TouchDialogs.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/SourcePaths.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;
using namespace dorvilex::lathe::panel;

namespace {

void settle(int ms = 250) { tools::settle(ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args);
    auto direction = core::followLayoutDirection(home.l10n());

    const ui::AppPalette palette(dark, ui::DesktopColorTheme::none);
    // A stand-in for the workspace: the 3D area on the left, the panel on the right.
    tools::PanelStandIn standIn(
        dark,
        {toColor(cardSurface(palette)), toColor(dialogSurface(palette)), toColor(palette.border()), 470},
        true);
    QWidget& root = standIn.root();
    ui::Navigator* nav = standIn.nav();
    QFrame* panel = standIn.panel();
    auto* monitor = new QPlainTextEdit(panel);
    monitor->setPlainText(
        QStringLiteral("%\nO0101 (FILETTATURA M8X1.25 CON G76)\nG21 G18 G40 G99\nG54\nT0101\n"));
    standIn.column()->addWidget(monitor, 1);
    root.resize(1280, 820);
    root.show();

    const QString prefix = app.args.prefix();
    const tools::Shooter shot(root, prefix, 250);
    auto closeTop = [&] {
        nav->pop();
        settle(80);
    };

    shot(QStringLiteral("panel"));

    PanelFilesContext context;
    context.view = panel;
    context.palette = [palette] { return palette; };
    // As the application offers it: the example parts' entry in the import menu.
    context.showExampleParts = [](QWidget*) {};
    showSaveMenu(context);
    shot(QStringLiteral("save_menu"));
    closeTop();

    auto project = [](const QString& name, const QString& description, QDateTime modified, int tools,
                      double diameter, double length, lathe::WorkpieceMaterialType material, bool both) {
        SavedProjectView v;
        v.name = name;
        v.description = description;
        v.modified = modified;
        v.toolCount = tools;
        v.diameter = diameter;
        v.length = length;
        v.materialType = material;
        v.twoChannels = both;
        return v;
    };
    const std::vector<SavedProjectView> projects{
        project(QStringLiteral("Flangia cliente"), QStringLiteral("Flangia Ø120 con gola e filetto M60x2"),
                QDateTime(QDate(2025, 3, 5), QTime(9, 7)), 6, 120.0, 40.0,
                lathe::WorkpieceMaterialType::stainless, true),
        project(QStringLiteral("../../x"), {}, QDateTime(QDate(2025, 2, 28), QTime(17, 45)), 0, 50.0, 120.0,
                lathe::WorkpieceMaterialType::plasticBlue, false),
        project(QStringLiteral("<b>Perno</b> محور"), QStringLiteral("Prova"),
                QDateTime(QDate(2025, 1, 10), QTime(8, 0)), 3, 30.0, 80.0,
                lathe::WorkpieceMaterialType::brass, false),
    };
    auto* saved = new SavedProjectsDialog(palette, projects, {});
    saved->showOver(panel);
    shot(QStringLiteral("saved_projects"));
    saved->askDelete(projects[1]);
    shot(QStringLiteral("delete_project"));
    closeTop();
    closeTop();

    showImportMenu(context);
    shot(QStringLiteral("import_menu"));
    closeTop();
    showExportDialog(context);
    shot(QStringLiteral("export_dialog"));
    closeTop();
    showExamplePrograms(context);
    shot(QStringLiteral("examples"));
    closeTop();
    showWorkCycles(context);
    shot(QStringLiteral("work_cycles"));
    closeTop();

    const SaveSummary summary{6, QStringLiteral("50.0"), QStringLiteral("300.0"),
                              QStringLiteral("mandrinoTornio")};
    (new ProjectSaveDialog(palette, ProjectSaveDialog::Target::fullProject, summary, {}))->showOver(panel);
    shot(QStringLiteral("save_full_project"));
    closeTop();
    (new ProjectSaveDialog(palette, ProjectSaveDialog::Target::cloud, summary, {}))->showOver(panel);
    shot(QStringLiteral("save_cloud"));
    closeTop();
    (new SaveProgramDialog(palette, {}))->showOver(panel);
    shot(QStringLiteral("save_program"));
    closeTop();
    (new CloudSignInPrompt(palette, QStringLiteral("lathe.mc_cloudLoginToSave"), {}))->showOver(panel);
    shot(QStringLiteral("cloud_sign_in"));
    closeTop();

    core::ManualScheduler clock;
    lathe::LatheState lathe(clock);
    lathe::LatheTool tool;
    tool.toolNumber = 3;
    tool.glbToolId = "PDJNR_2525";
    lathe.toolTable.turret(1).addTool(tool);
    lathe.rig(1).workZeroFrame = true;
    TouchOff touch(lathe);
    pressTouchKey(panel, palette, touch, TouchAxis::x, 1);
    shot(QStringLiteral("touch_x"));
    closeTop();
    pressTouchKey(panel, palette, touch, TouchAxis::z, 1);
    shot(QStringLiteral("touch_z"));
    closeTop();
    return 0;
}
