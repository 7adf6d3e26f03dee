// A user's first day, played inside the real application: this library is the
// application library itself (the entry's composition, compiled from
// app/AppLibrary.cpp) with this driver added, loaded by the real runner in
// place of data/libapp.so. With DORVILEX_E2E_REPORT set it goes through the
// first start (consents), registers an account on the backend from the
// sign-in gate of the lathe, accepts the guided demo and runs it to its end
// with MEM and CYCLE START, then opens the milling machine from home and
// runs its guided demo to the end too, writes what it saw to that file and
// quits.
// DORVILEX_E2E_LAST_STEP ends the walk early, at the step it names.
#include "app/account/screens/LoginPage.h"
#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/MachineOverrides.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_sync/ToolNominals.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/shell/home/HomeScreen.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerViews.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 50;
constexpr int kStepTimeoutMs = 600'000;

using testing::findVisible;

const char* runnerStateName(lathe::ExecutionState s)
{
    switch (s) {
    case lathe::ExecutionState::idle:
        return "idle";
    case lathe::ExecutionState::loaded:
        return "loaded";
    case lathe::ExecutionState::running:
        return "running";
    case lathe::ExecutionState::paused:
        return "paused";
    case lathe::ExecutionState::completed:
        return "completed";
    }
    return "?";
}

class DemoDriver : public testing::StepDriver {
public:
    DemoDriver(QString reportPath, QString lastStep)
        : StepDriver(std::move(reportPath),
                     {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs, .timedSteps = true}),
          m_lastStep(std::move(lastStep))
    {
        run({
            {"home", [this] { return home(); }},
            {"lathe_requested", [this] { return requestLathe(); }},
            {"registration_sent", [this] { return registerAccount(); }},
            {"lathe_started", [this] { return latheStarted(); }},
            {"demo_accepted", [this] { return acceptDemo(); }},
            {"demo_loaded", [this] { return coachAt(lathe::workspace::DemoCoachStage::mem); }},
            {"machine_shown", [this] { return machineShown(); }},
            {"mem_chosen", [this] { return chooseMem(); }},
            {"cycle_started", [this] { return startCycle(); }},
            {"run_completed", [this] { return runCompleted(); }},
            {"settled", [this] { return settled(); }},
            {"mill_requested", [this] { return requestMill(); }},
            {"mill_started", [this] { return millStarted(); }},
            {"mill_demo_accepted", [this] { return acceptDemo(); }},
            {"mill_demo_loaded", [this] { return millCoachAt(milling::MillingDemoCoach::mem); }},
            {"mill_shown", [this] { return millShown(); }},
            {"mill_mem_chosen", [this] { return millMem(); }},
            {"mill_cycle_started", [this] { return millCycleStart(); }},
            {"mill_run_completed", [this] { return millRunCompleted(); }},
            {"mill_settled", [this] { return settled(); }},
        });
        m_clockStart = core::defaultScheduler().monotonicMs();
    }

private:
    void everyPoll() override
    {
        watchAlarms();
        const char* step = currentStep();
        if (!step)
            return;
        // Where a slow machine spends its time, in the test's output.
        if (totalMs() - m_lastProgressMs >= 10'000) {
            m_lastProgressMs = totalMs();
            std::string where = "no lathe yet";
            if (m_screen) {
                lathe::ProgramRunner& r = *m_screen->runner();
                const auto line = r.cursor(1);
                where = std::to_string(r.executedBlocks()) + " blocks run, line "
                        + (line ? std::to_string(*line + 1) : std::string("-"))
                        + (r.animating(1) ? ", moving " : ", ") + std::to_string(r.moveTicks(1)) + " ticks, "
                        + runnerStateName(r.state());
            }
            std::fprintf(stderr, "[e2e] %lld ms (application clock %lld ms), waiting for %s: %s\n",
                         static_cast<long long>(totalMs()),
                         static_cast<long long>(core::defaultScheduler().monotonicMs() - m_clockStart), step,
                         where.c_str());
        }
    }

    // A shorter walk ends at the step it names, then settles.
    void reached(const Step& step) override
    {
        if (m_lastStep == QLatin1String(step.name))
            skipToLast();
    }

    bool home()
    {
        // The first start asks for the disclaimer, then the privacy policy.
        return homeAfterFirstStart(&m_consents) != nullptr;
    }

    bool requestLathe()
    {
        auto* homeScreen = findVisible<shell::HomeScreen>();
        auto* bar = homeScreen ? homeScreen->findChild<ui::CncAppBar*>() : nullptr;
        if (!bar)
            return false;
        bar->activate(QStringLiteral("tornio"));
        return true;
    }

    // Nobody is signed in on a first start: the lathe's gate shows the
    // sign-in page, where the user registers a new account.
    bool registerAccount()
    {
        auto* login = findVisible<account::LoginPage>();
        if (!login)
            return false;
        testing::registerOn(*login,
                            {QStringLiteral("Anna"), QStringLiteral("Tornitrice"),
                             QStringLiteral("anna.e2e@example.org"), QStringLiteral("mandrino-2026")});
        m_login = login;
        return true;
    }

    bool latheStarted()
    {
        if (registrationFailed(m_login))
            return false;
        m_screen = findVisible<lathe::screens::DesktopLatheScreen>();
        return m_screen && m_screen->started() && m_screen->keeper();
    }

    bool acceptDemo()
    {
        auto* offer = findVisible<QDialog>("demoOfferDialog");
        auto* yes = offer ? offer->findChild<QPushButton*>(QStringLiteral("demoYes")) : nullptr;
        if (!yes)
            return false;
        yes->click();
        return true;
    }

    bool coachAt(lathe::workspace::DemoCoachStage stage)
    {
        return m_screen && m_screen->keeper()->coach().stage() == stage;
    }

    // The user waits for the lathe to appear in 3D before pressing MEM, by
    // which time the page has given the tools their geometry and measured the
    // active tool's insert: a measure that lands in the middle of a cut is
    // answered with a false shank or contact alarm. Without WebGL (no OpenGL)
    // nothing appears and nothing is measured, and the walk goes on after a
    // while.
    bool machineShown()
    {
        if (!m_screen)
            return false;
        const auto* removal
            = dynamic_cast<lathe::stock::StockMaterialRemoval*>(&m_screen->latheState()->materialRemoval());
        const lathe::LatheTool tool = m_screen->latheState()->toolTable.currentTool();
        const bool measured
            = removal && !tool.nominalKey.empty()
              && removal->toolModels().measuredSilhouettes.count(lathe::channelHolderKey(tool, 1));
        const bool shown = m_screen->viewer3d() && m_screen->viewer3d()->viewer().glbReady();
        return (shown && measured) || (!shown && inStepMs() > 30'000);
    }

    bool chooseMem()
    {
        if (!m_screen)
            return false;
        if (!m_memPressed) {
            m_screen->memLoad();
            m_memPressed = true;
        }
        return coachAt(lathe::workspace::DemoCoachStage::start);
    }

    // Then the user turns the FEED dial up to 150 %, folds the right column
    // away and sets the 3D view to its lowest quality, as the viewer does by
    // itself on a weak machine: without a GPU every 20 ms step of a move waits
    // for the window and the 3D page to be drawn in software, and the machine
    // moves only as fast as they are drawn.
    bool startCycle()
    {
        if (!m_screen)
            return false;
        if (!m_startPressed) {
            m_screen->cycleStart();
            m_startPressed = true;
        }
        if (!m_screen->keeper()->coach().runArmed()
            || m_screen->runner()->state() != lathe::ExecutionState::running)
            return false;
        if (m_screen->viewer3d())
            m_screen->viewer3d()->viewer().runJs(
                QStringLiteral("window.setRenderQuality && window.setRenderQuality('minimal')"));
        lathe::pages::applyFeedOverride(*m_screen->latheState(), 150.0);
        m_screen->workspace()->setRightPanelCollapsed(true);
        return true;
    }

    bool runCompleted()
    {
        if (!m_screen)
            return false;
        if (!m_alarms.empty()) {
            finish(false, "the machine raised an alarm: " + m_alarms.front());
            return false;
        }
        const auto& step = m_screen->workspace()->demoRunTracker().step();
        const bool done = m_screen->runner()->state() == lathe::ExecutionState::completed && step
                          && *step == cnc::DemoStep::finita;
        if (done) {
            // The lathe goes when the mill replaces it: what the report says of it, now.
            m_latheReport["runner"] = runnerStateName(m_screen->runner()->state());
            m_latheReport["executedBlocks"] = m_screen->runner()->executedBlocks();
            m_latheReport["demoProject"] = m_screen->latheState()->setupName().value_or("");
        }
        return done;
    }

    // A while longer on the finished machine: whatever follows a run (the
    // notifications offer, the saves) happens with the process still up.
    bool settled() { return inStepMs() >= 3000; }

    // From home's header to the mill: the user is signed in, so the gate
    // lets them through and the launcher asks before it replaces the lathe.
    bool requestMill()
    {
        if (!m_millRequested) {
            shell::HomeScreen* homeScreen = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* h = top->findChild<shell::HomeScreen*>())
                    homeScreen = h;
            auto* bar = homeScreen ? homeScreen->findChild<ui::CncAppBar*>() : nullptr;
            if (!bar)
                return false;
            bar->activate(QStringLiteral("fresa"));
            m_millRequested = true;
        }
        if (auto* question = findVisible<QWidget>("switchMachineDialog"))
            if (auto* yes = question->findChild<QPushButton*>(QStringLiteral("answerYes"))) {
                yes->click();
                return true;
            }
        return findVisible<milling::DesktopMillingScreen>() != nullptr;
    }

    bool millStarted()
    {
        m_mill = findVisible<milling::DesktopMillingScreen>();
        return m_mill && m_mill->started();
    }

    bool millCoachAt(milling::MillingDemoCoach coach)
    {
        return m_mill && m_mill->session() && m_mill->session()->demo().coach() == coach;
    }

    // As on the lathe: the user waits for the machine in 3D; without WebGL
    // the walk goes on after a while.
    bool millShown()
    {
        if (!m_mill)
            return false;
        const bool shown = m_mill->viewer3d() && m_mill->viewer3d()->viewer().glbReady();
        return shown || inStepMs() > 30'000;
    }

    bool millMem()
    {
        if (!m_mill)
            return false;
        if (!m_millMemPressed) {
            m_mill->memLoad();
            m_millMemPressed = true;
        }
        return millCoachAt(milling::MillingDemoCoach::start);
    }

    // FEED at 150 %, the right panel folded and the page at its lowest
    // quality, as for the lathe: without a GPU the page is drawn in software.
    bool millCycleStart()
    {
        if (!m_mill)
            return false;
        if (!m_millStartPressed) {
            m_mill->cycleStart();
            m_millStartPressed = true;
        }
        milling::MillingSession& s = *m_mill->session();
        if (s.runner().state() != cnc::ExecutionState::running)
            return false;
        if (m_mill->viewer3d())
            m_mill->viewer3d()->viewer().runJs(
                QStringLiteral("window.setRenderQuality && window.setRenderQuality('minimal')"));
        s.state().spindle().setFeedOverride(150.0);
        s.workspace().setRightPanelCollapsed(true);
        return true;
    }

    bool millRunCompleted()
    {
        if (!m_mill)
            return false;
        if (!m_alarms.empty()) {
            finish(false, "the machine raised an alarm: " + m_alarms.front());
            return false;
        }
        milling::MillingSession& s = *m_mill->session();
        const auto& step = s.demo().tracker().step();
        return s.runner().programEnds() > 0 && step && *step == cnc::DemoStep::finita;
    }

    void watchAlarms()
    {
        if (m_mill && m_mill->session()) {
            for (const milling::MillingAlarm& a : m_mill->session()->state().machineStatus().alarms()) {
                const std::string text = "mill " + a.displayText();
                if (a.isError() && std::find(m_alarms.begin(), m_alarms.end(), text) == m_alarms.end()) {
                    m_alarms.push_back(text);
                    std::fprintf(stderr, "[e2e] alarm %s\n", text.c_str());
                }
            }
            return;
        }
        if (!m_screen || !m_screen->latheState())
            return;
        for (const lathe::LatheAlarm& a : m_screen->latheState()->status.alarms()) {
            const std::string text = a.toDisplayString();
            if (std::find(m_alarms.begin(), m_alarms.end(), text) != m_alarms.end())
                continue;
            m_alarms.push_back(text);
            lathe::ProgramRunner& r = *m_screen->runner();
            const lathe::Point3 at = m_screen->latheState()->toolPosition(1);
            std::fprintf(stderr, "[e2e] alarm %s after %lld blocks, next line %d, tool at X%.3f Z%.3f\n",
                         text.c_str(), static_cast<long long>(r.executedBlocks()),
                         r.cursor(1) ? *r.cursor(1) + 1 : 0, at.x, at.z);
        }
    }

    void completeReport(nlohmann::ordered_json& report) override
    {
        report["consentsAccepted"] = m_consents;
        report["alarms"] = m_alarms;
        for (const auto& [key, value] : m_latheReport.items())
            report[key] = value;
        if (m_screen && m_latheReport.empty()) {
            report["runner"] = runnerStateName(m_screen->runner()->state());
            report["executedBlocks"] = m_screen->runner()->executedBlocks();
            report["demoProject"] = m_screen->latheState()->setupName().value_or("");
        }
        if (m_mill && m_mill->session()) {
            milling::MillingSession& s = *m_mill->session();
            report["mill"] = {{"programEnds", s.runner().programEnds()},
                              {"executedBlocks", s.runner().executedBlocks()},
                              {"removedVolume", s.state().workpiece().heightMap().removedVolume()}};
        }
    }

    QString m_lastStep;
    std::vector<std::string> m_alarms;
    int m_consents = 0;
    qint64 m_lastProgressMs = 0;
    std::int64_t m_clockStart = 0;
    QPointer<account::LoginPage> m_login;
    QPointer<lathe::screens::DesktopLatheScreen> m_screen;
    nlohmann::ordered_json m_latheReport = nlohmann::ordered_json::object();
    QPointer<milling::DesktopMillingScreen> m_mill;
    bool m_millRequested = false;
    bool m_millMemPressed = false;
    bool m_millStartPressed = false;
    bool m_memPressed = false;
    bool m_startPressed = false;
};

[[maybe_unused]] const bool kArmed = testing::armDriver(
    [](const QString& report) { new DemoDriver(report, qEnvironmentVariable("DORVILEX_E2E_LAST_STEP")); });

}  // namespace
