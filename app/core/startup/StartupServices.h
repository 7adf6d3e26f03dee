#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace dorvilex::core {

// The start-up services the root view starts once it exists, without waiting
// for them. The application entry owns the one instance and hands it to the
// subsystems that register their task here; a task whose subsystem is
// not part of this build is absent and fails with its warning line, never
// stopping the others.
class StartupServices {
public:
    // Called once with nothing on success or the error's text on failure.
    using Completion = std::function<void(std::optional<QString> error)>;
    using Task = std::function<void(Completion)>;

    // The six tasks, started together in this order and joined.
    enum class Slot { exampleFiles, pushNotifications, iso286, iso2768, session, analytics };
    static constexpr std::size_t kSlotCount = 6;

    static constexpr char kAbsentError[] = "servizio non presente in questa versione";

    void setTask(Slot slot, Task task) { m_tasks[static_cast<std::size_t>(slot)] = std::move(task); }
    // Steps before the six tasks; absent ones are skipped. An exception thrown
    // by one is logged as its warning line and the start goes on.
    void setHardwareCheck(std::function<void()> init) { m_hardwareCheck = std::move(init); }
    void setMachineViewSettings(std::function<void()> ensureLoaded)
    {
        m_machineView = std::move(ensureLoaded);
    }
    // Where "channel.txt" is looked for.
    void setExecutableDir(QString dir) { m_executableDir = std::move(dir); }

    // Runs once per process: a second call waits for the first run. `done`
    // runs when every task has ended.
    void run(std::function<void()> done = {});
    bool hasRun() const { return m_state != State::idle; }
    bool isFinished() const { return m_state == State::finished; }

    // Fresh services; tests only.
    void resetForTests();

private:
    enum class State { idle, running, finished };
    void finish();

    std::array<Task, kSlotCount> m_tasks;
    std::function<void()> m_hardwareCheck;
    std::function<void()> m_machineView;
    QString m_executableDir;
    State m_state = State::idle;
    std::vector<std::function<void()>> m_waiters;
};

}  // namespace dorvilex::core
