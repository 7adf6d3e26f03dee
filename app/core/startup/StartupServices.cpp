#include "app/core/startup/StartupServices.h"

#include "app/core/appinfo/AppChannel.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/base/Log.h"
#include "app/core/crash/ErrorHandlers.h"

#include <memory>

namespace dorvilex::core {
namespace {

struct TaskLines {
    const char* success;
    const char* failure;
};

// The log lines of the six tasks, by slot.
constexpr TaskLines kLines[StartupServices::kSlotCount] = {
    {"✅ File di esempio su disco", "⚠️ File di esempio: "},
    {"✅ FCM Service inizializzato", "⚠️ Errore FCM: "},
    {"✅ ToleranceCalculator inizializzato", "⚠️ Errore ToleranceCalculator: "},
    {"✅ GeneralToleranceCalculator inizializzato", "⚠️ Errore GeneralToleranceCalculator: "},
    {"✅ AuthService inizializzato", "⚠️ Errore AuthService: "},
    {"✅ Analytics inizializzato", "⚠️ Errore Analytics: "},
};

}  // namespace

void StartupServices::run(std::function<void()> done)
{
    if (done)
        m_waiters.push_back(std::move(done));
    if (m_state == State::finished) {
        finish();
        return;
    }
    if (m_state == State::running)
        return;
    m_state = State::running;

    // Each early step fails alone: its warning line, then the next step, so a
    // failed hardware probe never costs the session restore or the analytics.
    auto step = [](const char* name, const std::function<void()>& body) {
        try {
            body();
        } catch (...) {
            debugLog(std::string("⚠️ Errore ") + name + ": "
                     + describeException(std::current_exception()).toStdString());
        }
    };
    step("AppVersion", [] {
        AppVersion::init();
        debugLog("✅ AppVersion inizializzato: " + AppVersion::text().toStdString());
    });
    if (m_hardwareCheck)
        step("HardwareCheck", m_hardwareCheck);
    step("AppChannel", [this] { AppChannel::init(m_executableDir); });
    if (m_machineView)
        step("MachineViewSettings", m_machineView);

    // The tasks interleave only at their own waits; each reports exactly once.
    auto remaining = std::make_shared<int>(static_cast<int>(kSlotCount));
    auto ended = [this, remaining] {
        if (--*remaining == 0) {
            m_state = State::finished;
            finish();
        }
    };
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        auto reported = std::make_shared<bool>(false);
        Completion complete = [i, reported, ended](std::optional<QString> error) {
            if (*reported)
                return;
            *reported = true;
            if (error)
                debugLog(std::string(kLines[i].failure) + error->toStdString());
            else
                debugLog(kLines[i].success);
            ended();
        };
        if (!m_tasks[i]) {
            complete(QString::fromLatin1(kAbsentError));
            continue;
        }
        try {
            m_tasks[i](complete);
        } catch (...) {
            complete(describeException(std::current_exception()));
        }
    }
}

void StartupServices::finish()
{
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (auto& w : waiters)
        runGuarded(w);
}

void StartupServices::resetForTests() { *this = StartupServices(); }

}  // namespace dorvilex::core
