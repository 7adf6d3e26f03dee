// A part drawn with the lathe drawing editor's tools, as pictures:
//   lathe_cad_draw_shots OUT LANG light|dark
// A stepped shaft of lines, a chamfer, an arc, a groove, a thread and a
// diameter dimension, then the snap marker on a line's end, at 1280 × 720.
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::lathe_cad;

namespace {

// Confirms the dialog a tool opened, with one field typed or as it opens.
void confirm(const char* name, const char* field = nullptr, const char* text = nullptr)
{
    tools::settle(50);
    if (QDialog* d = tools::visibleDialog(name)) {
        if (field)
            if (auto* edit = d->findChild<QLineEdit*>(QString::fromUtf8(field)))
                edit->setText(QString::fromUtf8(text));
        if (auto* apply = d->findChild<QPushButton*>(QStringLiteral("apply")))
            apply->click();
    }
    tools::settle(50);
}

struct Pen {
    LatheCadEditor& editor;
    CanvasPoint at(MachinePoint m) { return editor.drawing().view.modelToScreen(m); }
    void settle()
    {
        editor.controller().runDeferred();
        editor.refresh();
    }
    void click(MachinePoint m)
    {
        editor.controller().tap(at(m));
        editor.controller().dragStart(at(m), 1);
        editor.controller().dragEnd();
        settle();
    }
    void drag(MachinePoint from, MachinePoint to)
    {
        LatheCadController& c = editor.controller();
        c.tap(at(from));
        c.dragStart(at(from), 1);
        for (int i = 1; i <= 8; ++i) {
            const CanvasPoint a = at(from);
            const CanvasPoint b = at(to);
            c.dragUpdate({a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8}, 1.0, 1);
        }
        c.dragEnd();
        settle();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotStage stage(app.args, {1280, 720});
    const core::Services& services = stage.services();
    tools::ShotWindow& window = stage.window();
    LatheCadEditorArgs editorArgs;
    editorArgs.rawDiameter = 50;
    editorArgs.rawLength = 80;
    auto editor = std::make_unique<LatheCadEditor>(services, editorArgs);
    editor->toggleProfilePanel();  // the layers column in sight
    window.column().addWidget(editor.get());
    window.widget().show();
    tools::settle(500);

    Pen pen{*editor};
    editor->setTool(DrawingTool::line);
    pen.drag({20, 0}, {20, 25});
    pen.drag({20, 25}, {30, 25});
    editor->setTool(DrawingTool::chamfer);
    pen.click({30, 25});
    confirm("newChamferDialog");
    editor->setTool(DrawingTool::line);
    pen.drag({32, 26}, {32, 55});
    editor->setTool(DrawingTool::arc);
    pen.click({32, 55});
    pen.click({44, 61});
    confirm("arcRadiusDialog", "radius", "8");
    editor->setTool(DrawingTool::line);
    pen.drag({44, 61}, {44, 75});
    // A vertex on the Ø32 line first, so the groove's tap snaps onto it.
    editor->setTool(DrawingTool::snapPoint);
    pen.click({32, 40});
    editor->setTool(DrawingTool::groove);
    pen.click({32, 40});
    confirm("addGrooveDialog");
    editor->setTool(DrawingTool::thread);
    pen.click({20, 5});
    confirm("addThreadDialog");
    editor->setTool(DrawingTool::dimension);
    pen.drag({44, 66}, {44, 72});
    editor->setTool(DrawingTool::select);
    editor->refresh();

    const QString tag = app.args.prefix(QLatin1Char('-'));
    tools::shoot(window.widget(), tag + "01-part.png");
    // The pointer a few pixels off the step's corner: the marker sits on it.
    editor->setTool(DrawingTool::line);
    const CanvasPoint corner = pen.at({30, 25});
    editor->controller().hover({corner.x + 5, corner.y - 4});
    editor->refresh();
    tools::shoot(window.widget(), tag + "02-snap-marker.png");
    // The chamfer selected: its box, the rotation handle and the delete handle.
    editor->setTool(DrawingTool::select);
    editor->controller().exit();
    const CanvasPoint a = pen.at({30, 25});
    const CanvasPoint b = pen.at({32, 26});
    editor->controller().selectAt({(a.x + b.x) / 2, (a.y + b.y) / 2});
    editor->refresh();
    tools::shoot(window.widget(), tag + "03-selection.png");
    // A double click on the Ø32 line: its own dialog.
    editor->controller().doubleTap(pen.at({32, 48}));
    editor->controller().runDeferred();
    tools::shootDialog(window.widget(), tag + "04-line-edit.png", "lineEditDialog");
    // The placing dialogs as a tap with their tool opens them.
    editor->setTool(DrawingTool::groove);
    editor->controller().tap(pen.at({20, 15}));
    editor->controller().runDeferred();
    tools::shootDialog(window.widget(), tag + "05-add-groove.png", "addGrooveDialog");
    editor->setTool(DrawingTool::thread);
    editor->controller().tap(pen.at({20, 15}));
    editor->controller().runDeferred();
    tools::shootDialog(window.widget(), tag + "06-add-thread.png", "addThreadDialog");
    editor->setTool(DrawingTool::arc);
    editor->controller().tap(pen.at({44, 75}));
    editor->controller().tap(pen.at({50, 78}));
    editor->controller().runDeferred();
    tools::shootDialog(window.widget(), tag + "07-arc-radius.png", "arcRadiusDialog");
    editor->setTool(DrawingTool::dimension);
    pen.click({10, 40});
    tools::shootDialog(window.widget(), tag + "08-label.png", "labelDialog");
    // The header's menu with the drawing above: sections, tools, part rows.
    if (auto* menu = editor->findChild<QMenu*>(QStringLiteral("latheCadMenuPopup"))) {
        auto* button = editor->findChild<QWidget*>(QStringLiteral("latheCadMenu"));
        menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint(0, 0));
        tools::settle(300);
        if (!menu->grab().save(tag + "09-menu.png"))
            std::fprintf(stderr, "cannot write the menu\n");
        menu->close();
    }
    // The tracer with two taps on the Ø20 line's ends and its bar.
    editor->setTool(DrawingTool::tracer);
    pen.click({20, 0});
    pen.click({20, 25});
    tools::shoot(window.widget(), tag + "10-tracer-bar.png");
    return 0;
}
