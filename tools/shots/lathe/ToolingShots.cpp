// The tool table of both channels, the editor of each kind of tool, the
// touch-off panel and the tool list's PDF, as pictures for a look by eye:
//   tooling_shots <out-dir> <lang> <light|dark>
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/ToolListPdf.h"
#include "app/lathe/tooling_screens/ToolTableScreen.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include <set>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// Makes eight passes because handling one batch of events can post another, as when a layout
// change asks for a repaint. It does not wait for time to pass, so work due on the manual clock
// needs an advance.
void settle()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// Settles first, so a caller can change the screen and grab it in the next line.
void grab(QWidget& w, const QString& file)
{
    settle();
    w.grab().save(file);
}

// Builds a tool with the same base geometry, X 45 and Z 85, for every entry. Fields not set here
// keep LatheTool's defaults.
LatheTool tool(int number, const char* id, ToolType type, HolderType holder, const char* name)
{
    LatheTool t;
    t.toolNumber = number;
    t.glbToolId = id;
    t.type = type;
    t.holderType = holder;
    t.name = name;
    t.baseGeometryX = 45;
    t.baseGeometryZ = 85;
    return t;
}

}  // namespace

// Drives one tool table screen through all its pictures. Each touch-off panel and editor is closed
// again before the next one opens, because the steps share the same screen and the same state.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    core::ManualScheduler clock;
    // The home gets the same manual clock as the state, and is declared after it because it keeps
    // to the clock's address.
    tools::ShotHome home(app.args, {.scheduler = &clock, .applyDirection = true});
    const QString suffix = app.args.suffix();
    // file("touch_off") gives <out>/touch_off_<suffix>.png.
    auto file = [&](const char* name) {
        return app.args.out + QLatin1Char('/') + name + QLatin1Char('_') + suffix + ".png";
    };

    LatheState state(clock);
    state.config.setControl("Vexmor", "KWL-5AX");
    state.mounting.setTailstockType(TailstockType::subSpindle);
    // Channel 1 gets 12 places and channel 2 gets 8. The slots used below stay within that: up to
    // 9 on the first and up to 2 on the second.
    state.rig(1).turretSize = 12;
    state.rig(2).turretSize = 8;
    auto& table = state.toolTable;
    // Channel 1 fills slots 1, 2, 3, 5 and 7. Slot 9 has to stay empty, as the empty editor, the
    // holder slide and the drawings all start from it.
    table.installTool1(1, tool(1, "DCLNR2525M12_DX", ToolType::turning, HolderType::frontaleEsterno, ""));
    table.installTool1(
        2, tool(2, "GOLE_MGEHR2525_3_DX", ToolType::grooving, HolderType::frontaleEsterno, "Gola 3 mm"));
    table.installTool1(3, tool(3, "FILET_SER2525M16_DX", ToolType::threadingExternal,
                               HolderType::frontaleEsterno, "Filettatore M24"));
    table.installTool1(5,
                       tool(5, "PUNTA_D10_N", ToolType::drilling, HolderType::frontaleInterno, "Punta Ø10"));
    table.installTool1(7,
                       tool(7, "S20S_SCLCR09_N", ToolType::internalBoring, HolderType::frontaleInterno, ""));
    table.installTool2(1, tool(1, "SDJCR2525M11_DX", ToolType::turning, HolderType::esternoRadiale, ""));
    table.installTool2(2, tool(2, "FRESA_D10_N", ToolType::milling, HolderType::mandrinetto, ""));
    state.tooling.selectTool(1, 3);

    tools::ShotWindow shotWindow(home, app.args.dark());
    shotWindow.widget().resize(560, 980);
    auto* screen = new tooling_screens::ToolTableScreen(state, &shotWindow.widget());
    shotWindow.column().addWidget(screen);
    shotWindow.widget().show();
    grab(shotWindow.widget(), file("tool_table_ch1"));
    screen->chooseChannel(2);
    grab(shotWindow.widget(), file("tool_table_ch2"));
    // The touch-off and the editors below use slots filled on channel 1, so the screen has to
    // return there first.
    screen->chooseChannel(1);

    // The touch-off panel after an X taken on the display.
    screen->toggleTouchOff(3);
    settle();
    // The value has to be in place before measureX, which works from it.
    screen->setTouchOffInput('X', QStringLiteral("40"));
    screen->measureX();
    settle();
    // The dialog is photographed alone, so it is first shrunk or grown to its contents. Accepting
    // it comes before the next grab, which shows the panel without the dialog over it.
    if (screen->dialog()) {
        screen->dialog()->adjustSize();
        grab(*screen->dialog(), file("touch_off_result"));
        screen->dialog()->accept();
    }
    grab(shotWindow.widget(), file("touch_off"));
    screen->toggleTouchOff(3);

    // The editor on each kind of tool.
    const std::pair<int, const char*> kinds[]
        = {{1, "editor_turning"}, {2, "editor_grooving"}, {3, "editor_thread"},
           {5, "editor_drill"},   {7, "editor_boring"},   {9, "editor_empty"}};
    // The first number is the slot, which decides the kind of tool. The editor is cancelled, not
    // saved, after each picture.
    for (const auto& [slot, name] : kinds) {
        screen->editTool(slot);
        settle();
        grab(shotWindow.widget(), file(name));
        if (screen->editor())
            screen->editor()->cancel();
        settle();
    }
    // The holder pictures halfway through a slide to the next holder.
    screen->editTool(9);
    settle();
    if (auto* editor = screen->editor()) {
        if (auto* next = editor->findChild<QPushButton*>(QStringLiteral("holderNext")))
            next->click();
        // The click starts the slide and the clock carries it 64 ms. The clock then stands still,
        // so settle can repaint without moving the slide on.
        clock.advance(core::Milliseconds(64));
        settle();
        grab(shotWindow.widget(), file("editor_holder_sliding"));
        editor->cancel();
        settle();
    }
    // Every dimensioned drawing, one catalogue row of each kind from an empty slot.
    screen->editTool(9);
    settle();
    if (auto* editor = screen->editor()) {
        // Kept outside the page loop, so a section met under one holder is not drawn again under
        // another.
        std::set<int> seen;
        for (int page = 0; page <= 4; ++page) {
            editor->model().showHolderPage(page);
            // The holder is mounted before the catalogue is read, and the loop below asks for the
            // catalogue's size afresh on each turn.
            editor->model().mountShownHolder();
            for (int row = 0; row < static_cast<int>(editor->model().catalogue().size()); ++row) {
                editor->model().showCataloguePage(row);
                editor->model().chooseShownEntry();
                const int section = static_cast<int>(editor->model().section());
                // insert reports false for a section already met. If rows give sections 2, 2 and
                // 3, the second row is skipped and the files are editor_drawing2 and
                // editor_drawing3: the number is the section, not the row.
                if (!seen.insert(section).second)
                    continue;
                // The model was changed directly, so the editor has to be refreshed before its
                // drawing is looked for.
                editor->refresh();
                settle();
                if (editor->findChild<QWidget*>(QStringLiteral("toolDrawing")))
                    grab(shotWindow.widget(),
                         file(QStringLiteral("editor_drawing%1").arg(section).toUtf8().constData()));
            }
        }
        editor->cancel();
        settle();
    }
    screen->chooseChannel(2);
    screen->editTool(2);
    grab(shotWindow.widget(), file("editor_mill"));
    if (screen->editor())
        screen->editor()->cancel();

    // The tool list as PDF, and its pages as pictures.
    const auto doc = tooling::buildToolList(1, "Vexmor KWL-5AX", table.turret(1).tools());
    if (doc) {
        const QString pdf = app.args.out + "/tool_list_" + suffix + ".pdf";
        QFile out(pdf);
        if (out.open(QIODevice::WriteOnly))
            out.write(tooling_screens::toolListPdf(*doc));
        // Closed before pdftoppm starts, so that the whole PDF is on disk. execute waits for the
        // tool to end; it writes one PNG per page at 60 dpi, adding the page number to the given
        // name.
        out.close();
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                           app.args.out + "/tool_list_" + suffix});
    }
    return 0;
}
