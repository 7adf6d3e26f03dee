// The skeleton of a driver loaded into the real application: a table of named
// steps, each a predicate polled from the event loop until it holds or its
// time runs out, and one report written at the end before the application
// exits (0 when every step was reached, 3 otherwise). A driver adds its steps
// and the report's own keys; the test reads the report.
#pragma once

#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/RootApp.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/ViewerViews.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/FatalSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::testing {

// The name of the route on top of the root navigator, or nothing.
inline QString topRoute()
{
    ui::Navigator* nav = shell::rootNavigator();
    return nav && nav->depth() > 0 ? nav->routeNames().last() : QString();
}

// Clicks the entry `id` of the home's header, as a user opens a machine
// there. False until the home shows.
// The graphics drivers this process has mapped (a library once mapped stays
// mapped): with every page drawn in the viewer host, none, so a fault in the
// driver cannot end the application.
inline nlohmann::ordered_json mappedGlDrivers()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QByteArray all = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    nlohmann::ordered_json found = nlohmann::ordered_json::array();
    for (const char* name : {"swrast_dri", "libGLX_mesa", "libgallium", "libEGL_mesa"})
        if (all.contains(name))
            found.push_back(name);
    return found;
}

inline bool openFromHomeHeader(const QString& id)
{
    auto* home = findVisible<shell::HomeScreen>();
    auto* bar = home ? home->findChild<ui::CncAppBar*>() : nullptr;
    if (!bar)
        return false;
    bar->activate(id);
    return true;
}

// The language and the theme a run asks for in `prefix`_LANG and
// `prefix`_THEME ("dark", or else light), set from the home screen; either
// left unset keeps the first start's own.
inline void applyAskedLook(shell::HomeScreen* home, const char* prefix)
{
    const QString lang = qEnvironmentVariable((std::string(prefix) + "_LANG").c_str());
    if (auto* l10n = ui::findProvider<core::LocalizationProvider>(home); l10n && !lang.isEmpty())
        l10n->load(lang);
    const QString theme = qEnvironmentVariable((std::string(prefix) + "_THEME").c_str());
    if (auto* t = ui::findProvider<ui::ThemeProvider>(home); t && !theme.isEmpty())
        t->setThemeMode(theme == QLatin1String("dark") ? ui::ThemeMode::dark : ui::ThemeMode::light);
}

class StepDriver : public QObject {
public:
    struct Step {
        const char* name;
        std::function<bool()> done;
        // 0: the driver's own per-step time.
        int timeoutMs = 0;
    };

    struct Options {
        int pollMs = 100;
        int stepTimeoutMs = 300'000;
        // The report's list of the steps reached.
        const char* stepsKey = "steps";
        // Each reached step as {"step", "ms"} (since the driver started)
        // instead of its bare name.
        bool timedSteps = false;
        // Where the reason of a failure goes, and whether a passed walk
        // writes it too (as an empty text).
        const char* failureKey = "failure";
        bool failureAlways = false;
    };

protected:
    StepDriver(QString reportPath, Options options) : m_reportPath(std::move(reportPath)), m_options(options)
    {
        m_total.start();
        m_inStep.start();
    }

    // The walk begins at the event loop's next poll.
    void run(std::vector<Step> steps)
    {
        m_steps = std::move(steps);
        m_inStep.restart();
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(m_options.pollMs);
    }

    // Ends the walk once: the report is written and the application exits.
    void finish(bool ok, const std::string& failure)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_poll.stop();
        nlohmann::ordered_json report = m_report;
        report["ok"] = ok;
        if (!ok || m_options.failureAlways)
            report[m_options.failureKey] = ok ? std::string() : failure;
        report[m_options.stepsKey] = m_reached;
        noteViewerPages();
        // Where each work screen's 3D page ran, by the viewer's key: "host" or "app".
        report["viewerPages"] = m_viewerPages;
        report["viewerHostPid"] = m_viewerHostPid;
        completeReport(report);
        QFile file(m_reportPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::fromStdString(report.dump(2)));
        file.close();
        QCoreApplication::exit(ok ? 0 : 3);
    }

    // Each poll, before the current step's predicate (also once all are reached).
    virtual void everyPoll() {}
    // Right after a step held, before the next one's time starts.
    virtual void reached(const Step&) {}
    // Added to "timed out waiting for <step>".
    virtual std::string timeoutDetail() const { return {}; }
    // The driver's own keys, after ok, the failure and the steps.
    virtual void completeReport(nlohmann::ordered_json&) {}

    // The step being waited for, or null once all are reached.
    const char* currentStep() const { return m_next < m_steps.size() ? m_steps[m_next].name : nullptr; }
    // Moves the walk on to its last step (a shorter walk ends there).
    void skipToLast()
    {
        if (!m_steps.empty() && m_next < m_steps.size() - 1)
            m_next = m_steps.size() - 1;
    }
    qint64 totalMs() const { return m_total.elapsed(); }
    qint64 inStepMs() const { return m_inStep.elapsed(); }
    bool finished() const { return m_finished; }
    const QString& reportPath() const { return m_reportPath; }

    // With `folder` set, a picture of `what` as "<name>.png" there.
    static void saveShot(const QString& folder, QWidget* what, const QString& name)
    {
        if (folder.isEmpty() || !what)
            return;
        QDir().mkpath(folder);
        what->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // The first start up to the home screen: an error on the splash ends the
    // walk, and each legal page is accepted as it comes (counted in
    // `consents`). Null until the home shows.
    shell::HomeScreen* homeAfterFirstStart(int* consents = nullptr)
    {
        if (auto* splash = findVisible<shell::SplashScreen>(); splash && splash->hasError()) {
            finish(false, "the splash shows an error");
            return nullptr;
        }
        if (auto* page = findVisible<shell::LegalPage>()) {
            page->accept();
            if (consents)
                ++*consents;
            return nullptr;
        }
        return findVisible<shell::HomeScreen>();
    }

    // The home after the first start, given time to settle: `prepare` runs
    // once as it first shows, then its texts and colours get 1.5 s to take
    // their place. True once they had it.
    bool settledHome(const std::function<void(shell::HomeScreen*)>& prepare = {})
    {
        auto* home = homeAfterFirstStart();
        if (!home)
            return false;
        if (!m_homeSettle.isValid()) {
            if (prepare)
                prepare(home);
            m_homeSettle.start();
            return false;
        }
        return m_homeSettle.elapsed() > 1500;
    }

    // True, and the walk ended, once the sign-in page a registration was sent
    // from shows its error.
    bool registrationFailed(const account::LoginPage* login)
    {
        if (!login || !login->errorText() || login->isBusy())
            return false;
        finish(false, "the registration failed: " + login->errorText()->toStdString());
        return true;
    }

    // True once the machine screen `Screen` on screen, kept in `screen`, has
    // started behind the sign-in page `login`; the walk ends when the
    // registration sent there failed.
    template <typename Screen>
    bool startedAfterSignIn(const account::LoginPage* login, QPointer<Screen>& screen)
    {
        if (registrationFailed(login))
            return false;
        screen = findVisible<Screen>();
        return screen && screen->started();
    }

    // Keys the driver gathers on its way; the report starts from them.
    nlohmann::ordered_json m_report = nlohmann::ordered_json::object();
    nlohmann::ordered_json m_viewerPages = nlohmann::ordered_json::object();
    qint64 m_viewerHostPid = 0;
    int m_polls = 0;

private:
    void noteViewerPages()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* view : top->findChildren<viewer::WorkViewerView*>())
                if (view->pageView())
                    m_viewerPages[view->viewer().profile().key.toStdString()]
                        = dynamic_cast<viewer::HostedWebView*>(view->pageView()) ? "host" : "app";
        if (const qint64 pid = viewer::ViewerHostLink::instance().hostPid())
            m_viewerHostPid = pid;
    }

    void poll()
    {
        if (m_finished)
            return;
        // About once a second: a page lives for seconds at least.
        if (++m_polls % 10 == 0)
            noteViewerPages();
        everyPoll();
        if (m_finished || m_next >= m_steps.size())
            return;
        const Step& step = m_steps[m_next];
        if (step.done()) {
            const qint64 ms = m_total.elapsed();
            if (m_options.timedSteps)
                m_reached.push_back({{"step", step.name}, {"ms", ms}});
            else
                m_reached.push_back(step.name);
            std::fprintf(stderr, "[e2e] %s after %lld ms\n", step.name, static_cast<long long>(ms));
            ++m_next;
            reached(step);
            m_inStep.restart();
            if (m_next >= m_steps.size())
                finish(true, {});
            return;
        }
        if (!m_finished
            && m_inStep.elapsed() > (step.timeoutMs > 0 ? step.timeoutMs : m_options.stepTimeoutMs))
            finish(false, std::string("timed out waiting for ") + step.name + timeoutDetail());
    }

    QString m_reportPath;
    Options m_options;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_total;
    QElapsedTimer m_inStep;
    QElapsedTimer m_homeSettle;
    bool m_finished = false;
    nlohmann::ordered_json m_reached = nlohmann::ordered_json::array();
};

// With DORVILEX_E2E_REPORT set, `make` builds the driver (which owns itself)
// once the application's event loop runs, and a fatal signal is written to
// stderr. The runner loads the driving library after it made its
// QApplication, so a driver file arms itself with a static:
//   [[maybe_unused]] const bool kArmed = armDriver([](const QString& r) { new MyDriver(r); });
inline bool armDriver(std::function<void(const QString& reportPath)> make)
{
    const QString report = qEnvironmentVariable("DORVILEX_E2E_REPORT");
    if (report.isEmpty())
        return false;
    reportFatalSignals();
    QTimer::singleShot(0, qApp, [report, make = std::move(make)] { make(report); });
    return true;
}

}  // namespace dorvilex::testing
