// The lathe drawing's edit dialogs, its layers column, the CAM post dialog
// and the measuring bar as pictures, for a look by eye:
//   lathe_cad_panel_shots OUT LANG light|dark
#include "app/lathe/screens/CamPostDialog.h"
#include "app/lathe/screens/LatheMeasurePanel.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe_cad/screens/LatheCadEditDialogs.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/lathe/CadEditorStage.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

using namespace dorvilex;

namespace {

// The window, or the named dialog over it dismissed after, and a pause for
// what the dismissal lays out.
void shoot(QWidget& window, const QString& file, const char* dialogName = nullptr)
{
    if (dialogName) {
        tools::shootDialog(window, file, dialogName, 250);
        return;
    }
    tools::shoot(window, file, nullptr, {}, 250);
    tools::settle(100);
}

std::optional<std::size_t> firstOf(const lathe_cad::LatheDrawing& d, lathe_cad::ElementType type)
{
    for (std::size_t i = 0; i < d.elements.size(); ++i)
        if (d.elements[i].type == type)
            return i;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotStage stage(app.args, {1280, 720});
    const core::Services& services = stage.services();
    core::Scheduler& clock = stage.clock();
    tools::ShotWindow& window = stage.window();
    std::unique_ptr<lathe_cad::LatheCadEditor> editor = tools::showCadEditor(stage);
    editor->runCommand(QStringLiteral("sample"));
    editor->toggleProfilePanel();  // the layers column in sight
    tools::settle(300);

    const QString out = app.args.out + QLatin1Char('/') + app.args.lang + QLatin1Char('-') + app.args.theme
                        + QLatin1Char('-');
    lathe_cad::LatheDrawing& d = editor->drawing();
    QWidget* host = editor.get();
    using lathe_cad::ElementType;

    // The layers column with a selected row.
    if (!d.profile.layers.empty()) {
        d.selectedLayerId = d.profile.layers[1 % d.profile.layers.size()].id;
        d.profile.layers[0].isVisible = false;
        d.profile.layers[0].isLocked = true;
        editor->refresh();
    }
    shoot(window.widget(), out + "01-layers-panel.png");

    // A groove and a thread of their own, so every family shows.
    lathe_cad::CadElement groove;
    groove.type = ElementType::groove;
    groove.mc = {{26, -20}, {26, -16}, {22, -20}, {22, -16}};
    d.elements.push_back(groove);
    const std::size_t g = d.elements.size() - 1;
    lathe_cad::CadElement thread;
    thread.type = ElementType::thread;
    thread.mc = {{20, 0}, {20, -15}};
    thread.threadInfo = "M20x1.5 L=15.0";
    d.elements.push_back(thread);
    d.reprojectElements();
    d.addArcByRadius(d.view.modelToScreen({28, -44}), d.view.modelToScreen({28, -52}), true, 5.0);
    lathe_cad::CadDimension dim;
    dim.start = {30, 0};
    dim.end = {30, -40};
    dim.value = 40;
    d.dimensions.push_back(dim);

    const lathe_cad::EditDialogHooks hooks{[&editor] { editor->refresh(); }, {}};
    if (const auto line = firstOf(d, ElementType::line)) {
        lathe_cad::openElementEditDialog(host, services, d, *line, hooks);
        shoot(window.widget(), out + "02-edit-line.png", "lineEditDialog");
        lathe_cad::openPointEditDialog(host, services, d, *line, 1, hooks);
        shoot(window.widget(), out + "07-edit-point.png", "pointEditDialog");
    }
    if (const auto arc = firstOf(d, ElementType::arc)) {
        lathe_cad::openElementEditDialog(host, services, d, *arc, hooks);
        shoot(window.widget(), out + "03-edit-arc.png", "arcEditDialog");
    }
    lathe_cad::openElementEditDialog(host, services, d, g, hooks);
    shoot(window.widget(), out + "04-edit-groove.png", "grooveEditDialog");
    lathe_cad::openElementEditDialog(host, services, d, g + 1, hooks);
    shoot(window.widget(), out + "05-edit-thread.png", "threadEditDialog");
    lathe_cad::openGrooveWallDialog(host, services, d, g, 2, hooks);
    shoot(window.widget(), out + "06-groove-wall.png", "grooveWallDialog");
    const std::size_t last = d.dimensions.size() - 1;
    lathe_cad::openDimensionTextDialog(host, services, d, last, hooks);
    shoot(window.widget(), out + "08-dimension-text.png", "dimensionTextDialog");
    lathe_cad::openDimensionValueDialog(host, services, d, last, 1, hooks);
    shoot(window.widget(), out + "09-dimension-value.png", "dimensionValueDialog");
    lathe_cad::openObliqueLineDialog(host, services, d, d.view.modelToScreen({30, -10}), hooks);
    shoot(window.widget(), out + "10-oblique-line.png", "obliqueLineDialog");
    lathe_cad::openNewChamferDialog(host, services, d, d.view.modelToScreen({30, 0}), 45.0, {}, hooks);
    shoot(window.widget(), out + "11-new-chamfer.png", "newChamferDialog");

    // The CAM post dialog of a two-channel job with every section.
    lathe::workspace::CamPostDialogInputs job;
    job.hasInternal = job.hasRadialHoles = job.hasRadialSlots = job.hasThreads = job.hasChannel2 = true;
    job.maxDiameter = 40;
    job.rawLength = 85.5;
    job.bore1 = 12;
    lathe::screens::showCamPostDialog(host, services, job, {});
    shoot(window.widget(), out + "12-cam-post.png", "camPostDialog");
    // The same with a pass depth of zero refused.
    lathe::screens::showCamPostDialog(host, services, job, {});
    tools::settle(100);
    if (QDialog* post = tools::visibleDialog("camPostDialog")) {
        post->findChild<QLineEdit*>(QStringLiteral("passDepth"))->setText(QStringLiteral("0"));
        post->findChild<QPushButton*>(QStringLiteral("generate"))->click();
    }
    shoot(window.widget(), out + "12b-cam-post-refused.png", "camPostDialog");

    // The measuring bar with its list, over a stand-in for the 3D view.
    editor.reset();
    auto* view = new QWidget;
    // Its own ground only: a bare rule would also paint the bar's buttons.
    view->setObjectName(QStringLiteral("standIn3d"));
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("#standIn3d { background: #263238; }"));
    window.column().addWidget(view, 1);
    lathe::MeasureToolState state;
    lathe::screens::LatheMeasurePanel::Actions actions;
    actions.setMode = [](std::optional<std::string>) {};
    actions.remove = [](int) {};
    actions.frontView = actions.clear = actions.undo = [] {};
    auto* bar = new lathe::screens::LatheMeasurePanel(
        state, lathe::LatheText([](std::string_view key, const lathe::TextArgs& a) {
            core::TrArgs args;
            for (const auto& [k, v] : a)
                args.emplace_back(QString::fromStdString(k), QString::fromStdString(v));
            return core::tr(QString::fromUtf8(key.data(), static_cast<int>(key.size())), args).toStdString();
        }),
        actions, clock, view);
    state.applyEvent({{"type", "mode"}, {"mode", "diameter"}});
    state.applyEvent({{"type", "count"}, {"count", 2}});
    state.setMeasurements(
        {{{"id", 1}, {"type", "diameter"}, {"label", "Ø 40.000"}, {"lines", {"Ø 40.000 mm"}}},
         {{"id", 2}, {"type", "distance"}, {"lines", {"ΔZ 25.000 mm", "L 25.000 mm"}}}});
    bar->move(16, 16);
    bar->toggleList();
    bar->show();
    shoot(window.widget(), out + "13-measuring-bar.png");
    return 0;
}
