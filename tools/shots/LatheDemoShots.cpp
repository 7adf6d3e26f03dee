// The two-channel demo on the real lathe page, as pictures: the workspace
// opened from home drives assets/web/lathe_3d_workscreen.html through the
// real synchronisation, and the run is photographed at its start, while
// roughing (G71), while threading (G76), after the part went over to the
// sub-spindle, and at its end, each moment also framed on the part. A
// developer's tool.
// lathe_demo_shots <out-dir> <lang> <light|dark> [width height [speed [offer]]]
// `speed` runs the application's clock that many times faster (1 by default).
#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/launch/SimulatorLaunch.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/TestServices.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>

#include <functional>

using namespace dorvilex;

namespace {

using tools::settle;
using tools::waitFor;

// The application's clock, run `k` times faster once the lathe is open, so
// that a whole demo fits in a few minutes of real time; the page's own
// animation keeps its pace. Its time stays continuous across the switch.
class FastClock final : public core::Scheduler {
public:
    explicit FastClock(core::Scheduler& base) : m_base(base) {}
    void setFactor(int k)
    {
        m_offset = monotonicMs();
        m_since = m_base.monotonicMs();
        m_k = std::max(1, k);
    }
    std::int64_t monotonicMs() const override { return m_offset + (m_base.monotonicMs() - m_since) * m_k; }
    QDateTime now() const override { return m_base.now(); }
    TimerId singleShot(core::Milliseconds d, Task t) override
    {
        return m_base.singleShot(core::Milliseconds(d.count() / m_k), std::move(t));
    }
    TimerId repeating(core::Milliseconds p, Task t) override
    {
        return m_base.repeating(core::Milliseconds(std::max<std::int64_t>(1, p.count() / m_k)), std::move(t));
    }
    void cancel(TimerId id) override { m_base.cancel(id); }
    bool isActive(TimerId id) const override { return m_base.isActive(id); }

private:
    core::Scheduler& m_base;
    int m_k = 1;
    std::int64_t m_offset = 0;
    std::int64_t m_since = 0;
};

using tools::StillWindow;

std::string lineAt(lathe::ProgramRunner& runner, int channel)
{
    const auto c = runner.cursor(channel);
    if (!c || *c < 0 || static_cast<std::size_t>(*c) >= runner.program(channel).size())
        return {};
    return std::string(runner.program(channel).line(static_cast<std::size_t>(*c)));
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    const int width = size.width();
    const int height = size.height();
    const int speed = app.args.number(2, 1);
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    // With `offer` 1 only the guided demo's offer over the opened lathe is shot.
    const bool offerOnly = app.args.number(3, 0) == 1;
    // The walk loads the demo itself: no offer over its pictures.
    if (!offerOnly)
        prefs.setString("demo_offer_lathe_v1", "done");
    FastClock clock(core::defaultScheduler());
    lathe::screens::LatheAppRig rig(home, clock, {width, height});
    shell::RootApp& root = rig.root();

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    lathe::screens::DesktopLatheScreen* screen = rig.openLathe(*homeScreen);
    if (!screen)
        return 3;
    const bool ready = waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    qInfo("demo shots: 3D model ready %s", ready ? "yes" : "no");

    const QString prefix
        = app.args.prefix(QLatin1Char('_'), QStringLiteral("lathe_demo_")) + QString::number(width) + "_";
    if (offerOnly) {
        waitFor([] { return tools::visibleDialog("demoOfferDialog") != nullptr; }, 30000);
        QDialog* offer = tools::visibleDialog("demoOfferDialog");
        if (!offer)
            return 4;
        tools::settle(300);
        tools::withDialogOver(*root.window(), *offer).save(prefix + "offer.png");
        qInfo("demo shots: %soffer.png", qPrintable(prefix));
        return 0;
    }
    int step = 0;
    auto shoot = [&](const char* name) {
        settle(1200);
        const QString file = prefix + QString::number(++step).rightJustified(2, '0') + "_" + name + ".png";
        root.grab().save(file);
        qInfo("demo shots: %s", qPrintable(file));
    };
    auto closeUp = [&](const char* name) {
        screen->viewer3d()->viewer().runJs(
            QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')"));
        shoot((std::string(name) + "_part").c_str());
        screen->viewer3d()->viewer().runJs(
            QStringLiteral("window.setCameraFrame && window.setCameraFrame('both')"));
    };
    lathe::LatheState* state = screen->latheState();
    lathe::ProgramRunner* runner = screen->runner();
    // The two-channel demo wants the sub-spindle machine.
    state->mounting.setTailstockType(lathe::TailstockType::subSpindle);
    screen->loadDemo();
    screen->viewSync()->setToolTraceVisible(true, true);
    clock.setFactor(speed);
    settle(2500);
    shoot("start");
    screen->cycleStart();

    struct Phase {
        const char* name;
        std::function<bool()> reached;
        int holdMs;  // of the application's clock, once reached
    };
    auto at = [&](int channel, const char* fragment) {
        return
            [&, channel, fragment] { return lineAt(*runner, channel).find(fragment) != std::string::npos; };
    };
    const Phase phases[] = {
        {"roughing", at(1, "G71 P10"), 6000},
        {"threading", at(1, "G76 X"), 4000},
        {"part_transfer",
         [&] { return state->subSpindleHoldsPart() && !state->workholding().chuckClamped(); }, 3000},
        {"channel2_working", [&] { return state->subSpindleHoldsPart() && runner->animating(2); }, 4000},
    };
    for (const Phase& p : phases) {
        const bool reached = waitFor(
            [&] { return p.reached() || runner->state() == lathe::ExecutionState::completed; }, 600000);
        qInfo("demo shots: %s %s; ch1 '%s' ch2 '%s' alarms %zu", p.name, reached ? "reached" : "timed out",
              lineAt(*runner, 1).c_str(), lineAt(*runner, 2).c_str(), state->status.alarms().size());
        settle(p.holdMs / std::max(1, speed));
        shoot(p.name);
        // The same moment framed on the part, where the insert meets the stock.
        closeUp(p.name);
    }
    waitFor([&] { return runner->state() == lathe::ExecutionState::completed; }, 600000);
    qInfo("demo shots: run state %d, alarms %zu", static_cast<int>(runner->state()),
          state->status.alarms().size());
    for (const auto& a : state->status.alarms())
        qInfo("demo shots: alarm %s", a.toDisplayString().c_str());
    shoot("completed");
    closeUp("completed");
    return 0;
}
