// The mill's set-up pages as a new user reaches them: each opened from the
// menu bar of the running workspace, a change made on it, the 3D page after
// the change, and the workspace opened again over the same preferences to show
// what was kept. A developer's tool.
// milling_setup_pages_shots <out-dir> <lang> <light|dark> [width height]
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/fixture_screens/MillingViseDialog.h"
#include "app/milling/fixture_screens/MillingWorkOffsetsDialog.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingSetupPages.h"
#include "app/milling/session/MillingSession.h"
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingToolEditor.h"
#include "app/milling/setup_screens/MillingToolTypePicker.h"
#include "app/milling/workspace/MillingWorkspace.h"
#include "app/ui/framework/Assets.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerViews.h"
#include "tools/shots/milling/MillingPageStage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::milling;

namespace {

// Finds a set-up page by its type anywhere below the screen. Pages can exist while hidden, and
// isVisible is also false when a parent is hidden, so only a page really on show is returned. With
// none on show the result is null, which the callers test before going on.
template <typename Page>
Page* visible(QWidget& screen)
{
    for (Page* p : screen.findChildren<Page*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    // Registered before the first screen is built, so the pages are known by the time a menu entry
    // asks for one.
    registerMillingSetupPages();
    tools::MillingPageStage stage(app.args);
    tools::ShotWindow& window = stage.window();
    MillingPageRig& rig = stage.rig();
    core::Services& services = stage.services();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("milling_setup_"));
    window.widget().resize(size);
    window.widget().show();

    // Used for the first start and again for the restart. Both screens stand on the same services
    // and rig, which is how the second one finds the preferences the first one left. The caller
    // deletes the screen it gets.
    auto open = [&] {
        auto* screen = new DesktopMillingScreen(services, rig.context(), std::nullopt);
        window.column().addWidget(screen);
        screen->startUp();
        viewer::WorkViewer& v = screen->viewer3d()->viewer();
        tools::waitFor(
            [&] {
                // A demo question on screen ends the wait as well as a finished 3D model, so a
                // start that stops at a question does not use up the whole minute.
                return v.glbReady() || tools::visibleButton("demoYes")
                       || tools::visibleButton("demoResumeNo");
            },
            60000);
        tools::settle(1500);
        return screen;
    };
    const tools::Shooter picture(window.widget(), prefix, 900);
    auto shoot = [&](const char* name) {
        picture(name);
        qInfo("milling setup pages: %s%s.png", qPrintable(prefix), name);
    };

    DesktopMillingScreen* screen = open();
    if (QAbstractButton* later = tools::visibleButton("demoLater"))
        later->click();
    tools::settle(800);
    // This reference belongs to the first screen's session and must not be used once that screen
    // is deleted.
    MillingWorkspace& ws = screen->session()->workspace();
    shoot("00_workspace");

    ws.onMenuEntry("axis_config");
    shoot("01_axes");
    if (auto* axes = visible<setup_screens::MillingAxesDialog>(*screen)) {
        axes->chooseAxisCount(5);
        // The new count is only a choice on the page until it is saved, so the next picture is
        // taken after this.
        axes->save();
    }
    shoot("02_axes_five_saved");

    ws.onMenuEntry("tools");
    shoot("03_carousel");
    if (auto* carousel = visible<setup_screens::AtcCarouselPanel>(*screen)) {
        carousel->openEditor(7);
        tools::settle(600);
        if (auto* editor = carousel->editor()) {
            // The type is picked first and given half a second, so the texts below go into the
            // form as it stands for that type.
            editor->picker()->moveTo(4);
            tools::settle(500);
            tools::typeInto(*editor, "description", QStringLiteral("D6.8"));
            tools::typeInto(*editor, "diameter", QStringLiteral("6.8"));
            tools::typeInto(*editor, "length", QStringLiteral("110"));
            tools::typeInto(*editor, "angle", QStringLiteral("118"));
            shoot("04_tool_editor");
            editor->save();
        }
    }
    shoot("05_tool_in_pocket_7");

    ws.onMenuEntry("vises");
    shoot("06_vise");
    if (auto* vise = visible<fixture_screens::MillingViseDialog>(*screen)) {
        // Steps to the next kind and wraps round: with three kinds, index 2 goes to 0. With more
        // than one kind the choice therefore changes whatever was selected before.
        if (auto* kind = vise->findChild<QComboBox*>(QStringLiteral("viseType")))
            kind->setCurrentIndex((kind->currentIndex() + 1) % kind->count());
        tools::typeInto(*vise, "benchX", QStringLiteral("-60"));
        vise->applyBenchPosition();
        shoot("07_vise_changed_moved");
        if (vise->openStockPage()) {
            tools::settle(600);
            // The stock page is looked up afresh by its type, as the vise page only tells whether
            // it was opened.
            if (auto* stock = visible<fixture_screens::MillingStockDialog>(*screen)) {
                stock->setText(fixture::StockDraft::width, QStringLiteral("140"));
                stock->setText(fixture::StockDraft::depth, QStringLiteral("90"));
                stock->setText(fixture::StockDraft::height, QStringLiteral("35"));
                stock->pickZeroCorner(MillingWorkZero::center);
                // Photographed with the new sizes and the centre zero entered but not yet applied;
                // the picture after it shows the result.
                shoot("08_stock_page");
                stock->apply();
            }
        }
    }
    shoot("09_stock_applied");

    ws.onMenuEntry("work_offset");
    shoot("10_work_offsets");
    if (auto* offsets = visible<fixture_screens::MillingWorkOffsetsDialog>(*screen)) {
        offsets->select(1);
        offsets->setActive();
        shoot("11_g55_active");
        // Back to the first offset, so G55 is active for its own picture only and is not what the
        // restart finds.
        offsets->select(0);
        offsets->setActive();
    }

    ws.onMenuEntry("settings");
    shoot("12_settings");
    ws.onMenuEntry("projects");
    shoot("13_projects");

    // A restart over the same preferences: what the pages changed comes back.
    ws.onMenuEntry("home_fresa");
    tools::settle(2500);  // past the autosave
    // The first screen goes before the second is opened, since both would share the window's
    // column and the rig's context.
    delete screen;
    tools::settle(500);
    screen = open();
    // After a restart the resume question, the other one or neither may be up, so each button is
    // pressed only if it is found.
    if (QAbstractButton* no = tools::visibleButton("demoResumeNo"))
        no->click();
    if (QAbstractButton* later = tools::visibleButton("demoLater"))
        later->click();
    tools::settle(1500);
    shoot("14_after_restart");
    // Asked of the new screen's session, as the earlier workspace went with the first screen.
    screen->session()->workspace().onMenuEntry("tools");
    shoot("15_after_restart_carousel");
    // Deleted here and not left to the window: the stage declares its window before its rig and
    // services, so these are destroyed first, and a screen still in the window would outlive what
    // it was built on.
    delete screen;
    return 0;
}
