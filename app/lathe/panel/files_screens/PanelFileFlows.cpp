/*
 * Turns the toolbar's action words into menus, the menu entries into flows, and the result of a
 * flow into a toast over the panel. A flow passes the context's editors to a program function,
 * which returns the message to show. The menus and flows first ask shown(), and the flow started
 * from a dialog asks again, since the panel can go away between opening and choosing. Dialog
 * callbacks hold their own copy of the context, because the reference passed in need not live
 * until the user clicks; the view in that copy is a QPointer and turns null with the panel.
 */
#include "app/lathe/panel/files_screens/PanelFileFlows.h"

#include "app/cnc/panel/ProgramText.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/CycleForms.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"

namespace dorvilex::lathe::panel {

namespace {

// Asked anew for each dialog, so a dialog gets the palette in force when it opens. The callback
// may be unset; the fallback then stands in.
ui::AppPalette paletteOf(const PanelFilesContext& context)
{
    return context.palette ? context.palette() : ui::AppPalette(false, ui::DesktopColorTheme::none);
}

// Milliseconds since the epoch, from the context's scheduler when there is one, so that a test can
// fix the time handed to the exports; otherwise from the system clock.
std::int64_t nowMs(const PanelFilesContext& context)
{
    return context.clock ? context.clock->now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// Calling an empty std::function throws std::bad_function_call. Menu entries that nobody filled,
// such as the cloud ones, pass through here and simply do nothing.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

}  // namespace

void runLatheFileAction(const PanelFilesContext& context, const QString& action)
{
    // The comparison is case-sensitive: "salvare" opens the save menu, "Salvare" falls through all
    // three tests.
    if (action == QLatin1String("salvare"))
        showSaveMenu(context);
    else if (action == QLatin1String("importare"))
        showImportMenu(context);
    else if (action == QLatin1String("esportare"))
        showExportDialog(context);
}

void showSaveMenu(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    // The callbacks are matched by position: program, full project, cloud. They must stay in the
    // order the dialog declares.
    auto* menu = new SaveMenuDialog(paletteOf(context), {[context] { run(context.saveProgram); },
                                                         [context] { run(context.saveFullProject); },
                                                         [context] { run(context.startCloudSave); }});
    menu->showOver(context.view);
}

void showImportMenu(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    // The last entry, the example parts, starts empty and is set below only when the context has a
    // gallery to open.
    ImportMenu::Actions actions{
        [context] { run(context.showSavedProjects); }, [context] { importProgramFileFlow(context); },
        [context] { showExamplePrograms(context); },   [context] { showWorkCycles(context); },
        [context] { run(context.showCloudProjects); }, {}};
    if (context.showExampleParts)
        actions.exampleParts = [context] {
            // The menu stays open after the check at the top, so the view is tested again at the
            // click.
            if (context.shown())
                context.showExampleParts(context.view);
        };
    auto* menu = new ImportMenu(paletteOf(context), std::move(actions));
    menu->showOver(context.view);
}

void showExportDialog(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    // The numbers are the channel argument of exportProgramFlow: 1 and 2 export one program, 0
    // both.
    auto* dialog = new ExportDialog(paletteOf(context), {[context] { exportProgramFlow(context, 1); },
                                                         [context] { exportProgramFlow(context, 2); },
                                                         [context] { exportProgramFlow(context, 0); }});
    dialog->showOver(context.view);
}

void exportProgramFlow(const PanelFilesContext& context, int channel)
{
    if (!context.shown())
        return;
    const PanelToast toast(context.view);
    const core::Folders folders = context.folders ? context.folders() : core::folders();
    // Channel 2, for example, goes to exportChannelProgram as 2, while 0 takes the other branch
    // and never reaches it as a channel number.
    const ExportOutcome outcome
        = channel == 0 ? exportBothChannelPrograms(context.editors, folders, nowMs(context))
                       : exportChannelProgram(context.editors, channel, folders, nowMs(context));
    // Sharing is tried only when files were written and a share callback exists; the order of the
    // tests keeps an unset callback from being called. If sharing answers false, the failure
    // message replaces the outcome's own. With no files, the outcome's message tells the user why.
    if (!outcome.files.isEmpty() && context.shareFiles
        && !context.shareFiles(context.view, outcome.files,
                               core::tr(outcome.shareSubjectKey, outcome.shareSubjectArgs))) {
        toast.show(exportFailedMessage());
        return;
    }
    toast.show(outcome.message);
}

void importProgramFileFlow(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    const PanelToast toast(context.view);
    // Stays without a value when there is no picker, or when the picker gives no bytes.
    // importProgramText receives that too and supplies the message for it.
    std::optional<QString> text;
    if (context.pickFile) {
        if (auto bytes = context.pickFile(context.view, core::tr(QStringLiteral("lathe.pm_selectProgram")),
                                          cnc::importExtensions()))
            text = cnc::decodeProgramFile(*bytes);
    }
    // The dialog is modal: the panel may have gone while it was open.
    if (!context.shown())
        return;
    // The channel is read after the dialog has closed, so the text goes to the channel active at
    // that moment; without a callback it is channel 1.
    toast.show(importProgramText(context.editors, context.panelChannel ? context.panelChannel() : 1, text));
}

void showExamplePrograms(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    auto* dialog = new ExampleProgramsDialog(
        paletteOf(context), [context](const QString& file) { loadExampleFlow(context, file); });
    dialog->showOver(context.view);
}

void loadExampleFlow(const PanelFilesContext& context, const QString& file)
{
    if (!context.shown())
        return;
    const PanelToast toast(context.view);
    toast.show(loadExampleProgram(context.editors, context.assetRoot, file, context.state, context.runner));
}

void showWorkCycles(const PanelFilesContext& context)
{
    if (!context.shown())
        return;
    auto* dialog = new WorkCyclesDialog(paletteOf(context),
                                        [context](CncCiclo ciclo) { startWorkCycle(context, ciclo); });
    dialog->showOver(context.view);
}

namespace {

// The drills of channel 1's turret that drill on the axis (a live radial
// holder's drill does not), where the generated program runs.
std::vector<lathe_cam::TurretDrill> axialDrills(const LatheState* state)
{
    std::vector<lathe_cam::TurretDrill> drills;
    if (!state)
        return drills;
    // A tool must pass all three tests. An active axial drill with number 5 and diameter 8 yields
    // {5, 8}; the same drill switched off, or in a radial mount, yields nothing. The result keeps
    // the order of the turret's list.
    for (const LatheTool& tool : state->toolTable.turret(1).tools())
        if (tool.type == ToolType::drilling && tool.isActive && tool.mountFamily() == ToolNoseFamily::axial)
            drills.push_back({tool.toolNumber, tool.drillDiameter});
    return drills;
}

}  // namespace

void startWorkCycle(const PanelFilesContext& context, CncCiclo ciclo)
{
    if (!context.shown())
        return;
    // One event per use, before the generator opens, whatever it produces.
    if (context.trackCycle)
        context.trackCycle(ciclo);
    const PanelToast toast(context.view);
    // Runs when the generator delivers its lines, possibly long after this function has returned,
    // hence the captures by value. If the panel has gone by then, the editors are left alone.
    auto done = [context, toast, ciclo](const QStringList& lines, const QString& text) {
        if (!context.shown())
            return;
        // The three cases differ only in the message key, the name of the text's placeholder in
        // that message ("parametri" for threading, "descrizione" otherwise) and the toast colour.
        switch (ciclo) {
        case CncCiclo::foratura:
            toast.show(loadWorkCycleProgram(context.editors, lines, "lathe.mc_drillCycleLoaded",
                                            "descrizione", text, toast_color::kOrange700));
            break;
        case CncCiclo::tornitura:
            toast.show(loadWorkCycleProgram(context.editors, lines, "lathe.mc_turnCycleLoaded", "descrizione",
                                            text, toast_color::kBlue700));
            break;
        case CncCiclo::filettatura:
            toast.show(loadWorkCycleProgram(context.editors, lines, "lathe.mc_threadCycleLoaded", "parametri",
                                            text, toast_color::kGreen));
            break;
        }
    };
    // The first match wins: the general opener, then the one for this cycle, then the library's
    // page. With only openTurnGenerator set, tornitura uses it and foratura ends in
    // openCycleGenerator. The drills are collected just before their page opens, so they reflect
    // the turret as it is then.
    if (context.openGenerator)
        context.openGenerator(context.view, ciclo, std::move(done));
    else if (ciclo == CncCiclo::filettatura && context.openThreadGenerator)
        context.openThreadGenerator(context.view, std::move(done));
    else if (ciclo == CncCiclo::foratura && context.openDrillGenerator)
        context.openDrillGenerator(context.view, axialDrills(context.state), std::move(done));
    else if (ciclo == CncCiclo::tornitura && context.openTurnGenerator)
        context.openTurnGenerator(context.view, std::move(done));
    else
        openCycleGenerator(context.view, paletteOf(context), ciclo, std::move(done));
}

}  // namespace dorvilex::lathe::panel
