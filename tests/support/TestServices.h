#pragma once

#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "tests/support/TempPreferences.h"

#include <QStringList>

#include <string>
#include <vector>

namespace dorvilex::testing {

// The services a subsystem root takes, built for one test: a manual clock, a
// fresh home and preferences, a crash reporter of its own that sends nothing,
// and the breadcrumbs and log lines kept for the test to read. The translator
// gives the key itself with its placeholders filled, unless a test sets one.
class TestServices {
public:
    TestServices()
        : m_services{
            .translator = {},
            .breadcrumbs = [this](const QString& action) { breadcrumbs << action; },
            .log = [this](std::string_view line) { log.emplace_back(line); },
            .scheduler = clock,
            .folders = m_prefs.home().folders(),
            .preferences = m_prefs.store(),
            .crashReporter = reporter,
        }
    {
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    core::Services& services() { return m_services; }
    operator core::Services&() { return m_services; }

    core::ManualScheduler clock;
    core::CrashReporting reporter{clock};
    QStringList breadcrumbs;
    std::vector<std::string> log;

private:
    TempPreferences m_prefs{clock};
    core::Services m_services;
};

// The record over pieces a test already has: a real-time scheduler for a view
// that waits, the preferences it put in scope, a reporter of its own, and the
// folders in force; nothing is translated, kept or logged.
inline core::Services servicesOver(core::Scheduler& clock, core::PreferencesStore& prefs,
                                   core::CrashReporting& reporter)
{
    return core::Services{
        .translator = {},
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = core::folders(),
        .preferences = prefs,
        .crashReporter = reporter,
    };
}

}  // namespace dorvilex::testing
