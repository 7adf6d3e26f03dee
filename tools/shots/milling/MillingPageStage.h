#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/milling/page_host/MillingPageRig.h"
#include "tests/support/TestServices.h"
#include "tools/shots/ShotTool.h"

namespace dorvilex::tools {

// The start every tool on the real milling page makes: a home of the tool's
// language whose debug lines are dropped (the page logs on every change), the
// window dressed as the application's root, Qt's clock, the page's rig over
// them, and services whose texts are the home's.
class MillingPageStage {
public:
    explicit MillingPageStage(const ShotArgs& args)
        : m_home(args, {.quietLog = true}),
          m_window(m_home, args.dark()),
          m_rig(m_clock, m_home.prefs(),
                {sourceAssets(), threeRoot(),
                 [this](const QString& key) { return m_home.l10n().translate(key); }}),
          m_reporter(m_clock),
          m_services(testing::servicesOver(m_clock, m_home.prefs(), m_reporter))
    {
        m_services.translator
            = [this](const QString& key, const core::TrArgs& a) { return m_home.l10n().translate(key, a); };
    }

    // The page alone in the window at `size`, the window shown; false when
    // the page did not load.
    bool showPage(QSize size)
    {
        if (!m_rig.open(size.width(), size.height()))
            return false;
        m_window.column().addWidget(&m_rig.view());
        m_window.widget().resize(size);
        m_window.widget().show();
        return true;
    }

    // The page drawn six times over and settled for `settleMs`, then the
    // window as `file`.
    void shoot(const QString& file, int settleMs = 500)
    {
        m_rig.drawn(6);
        settle(settleMs);
        m_window.widget().grab().save(file);
    }

    // The mill as a walk starts it: the default set-up, the axes at home and
    // the tool's path traced.
    void atRest()
    {
        milling::MillingPageSession& s = m_rig.session();
        s.state().placement().resetSetup("");
        s.state().placement().resetAxesToHome();
        s.sync().setTraceVisibility(true, true);
    }

    // Once tool 2 has cut away more than `removed` mm³ (within two minutes),
    // the camera on the workpiece.
    void frameTheCut(double removed)
    {
        milling::MillingState& state = m_rig.session().state();
        milling::waitUntil(
            [&] {
                return state.toolManager().activeToolNumber() == 2
                       && state.workpiece().heightMap().removedVolume() > removed;
            },
            120000);
        m_rig.viewer().runJs(QStringLiteral("window.frameWorkpiece && window.frameWorkpiece(450)"));
        settle(800);
    }

    ShotHome& home() { return m_home; }
    ShotWindow& window() { return m_window; }
    core::Scheduler& clock() { return m_clock; }
    milling::MillingPageRig& rig() { return m_rig; }
    core::Services& services() { return m_services; }

private:
    ShotHome m_home;
    ShotWindow m_window;
    core::QtScheduler m_clock;
    milling::MillingPageRig m_rig;
    core::CrashReporting m_reporter;
    core::Services m_services;
};

}  // namespace dorvilex::tools
