// The set-up pages beside the real milling 3D page, on one machine: the axis
// count lowered from five to three, a drill defined for pocket 7 and the slot
// count changed, each photographed after the page followed the model.
//   milling_setup_3d_shots <out-dir> <lang> <light|dark>
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/milling/setup_screens/MillingToolEditor.h"
#include "app/milling/setup_screens/MillingToolTypePicker.h"
#include "tools/shots/milling/MillingPageStage.h"

#include <QApplication>
#include <QHBoxLayout>

using namespace dorvilex;
using namespace dorvilex::milling;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    tools::MillingPageStage stage(app.args);
    tools::ShotWindow& window = stage.window();
    MillingPageRig& rig = stage.rig();
    core::Scheduler& clock = stage.clock();
    if (!rig.open(860, 760))
        return 3;
    MillingState& state = rig.session().state();
    state.placement().resetSetup("");  // the five-axis set-up with T1 … T3
    auto* row = new QHBoxLayout;
    row->addWidget(&rig.view(), 1);
    auto* side = new QWidget;
    side->setFixedWidth(420);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(side);
    window.column().addLayout(row);
    window.widget().resize(1280, 760);
    window.widget().show();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("setup3d_"));
    auto shoot = [&](const char* name) {
        stage.shoot(prefix + name + ".png", 700);
        qInfo("setup 3d shots: %s%s.png", qPrintable(prefix), name);
    };
    auto show = [&](QWidget* page) {
        while (QLayoutItem* item = sideColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        sideColumn->addWidget(page);
        tools::settle(300);
    };

    auto* axes = new setup_screens::MillingAxesDialog(state, clock, nullptr);
    show(axes);
    shoot("1_five_axes");
    axes->chooseAxisCount(3);
    axes->save();
    shoot("2_three_axes_saved");

    auto* carousel = new setup_screens::AtcCarouselPanel(state, clock);
    show(carousel);
    carousel->openEditor(7);
    tools::settle(500);
    if (auto* editor = carousel->editor()) {
        editor->picker()->moveTo(4);
        tools::settle(500);
        tools::typeInto(*editor, "description", QStringLiteral("Punta D6.8"));
        tools::typeInto(*editor, "diameter", QStringLiteral("6.8"));
        tools::typeInto(*editor, "length", QStringLiteral("110"));
        tools::typeInto(*editor, "angle", QStringLiteral("118"));
        shoot("3_drill_for_pocket_7");
        editor->save();
    }
    tools::settle(500);
    shoot("4_drill_in_pocket_7");

    setup_screens::MillingSettingsServices services;
    auto* settings = new setup_screens::MillingSettingsDialog(state, clock, services);
    show(settings);
    tools::typeInto(*settings, "slots", QStringLiteral("12"));
    settings->save();
    shoot("5_twelve_slots");
    // The pages listen to the rig's machine: they go before it.
    delete side;
    return 0;
}
