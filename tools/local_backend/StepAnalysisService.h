#pragma once

#include "app/core/base/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace dorvilex::tools {

struct StepWorkerLimits {
    // The worker executable; empty: "dorvilex-step-worker" beside the backend's.
    QString program;
    // Wall-clock time of one file, read to answer; the worker is killed past it.
    std::chrono::milliseconds timeLimit{60'000};
    // The worker's address space (setrlimit RLIMIT_AS).
    std::int64_t memoryBytes = 1LL << 30;
    int maxFaces = 20'000;
    int workersAtOnce = 2;
};

// Runs the STEP analysis worker, one process per upload: each user one at a
// time, the machine a few at once, each within its time and memory. The
// answer comes back through the callback on the backend's thread; the
// backend meanwhile serves everything else.
class StepAnalysisService : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // The HTTP status and JSON body of the answer.
    using Done = std::function<void(int status, Json body)>;
    enum class Start { started, busyUser, busyServer, unavailable };

    StepAnalysisService(core::Scheduler& clock, StepWorkerLimits limits, QObject* parent = nullptr);
    ~StepAnalysisService() override;

    // Analyses `stepFile` (a private temporary file this call takes over and
    // removes) for `userId`. `done` runs once, unless the start is refused
    // (then the file is removed at once). When `watched` goes first, the
    // worker is stopped and `done` is not called.
    Start analyse(std::int64_t userId, const QString& stepFile, std::optional<int> body, QObject* watched,
                  Done done);
    int running() const { return static_cast<int>(m_running.size()); }
    const StepWorkerLimits& limits() const { return m_limits; }

private:
    struct Run;
    void finish(std::int64_t userId);

    core::Scheduler& m_clock;
    StepWorkerLimits m_limits;
    QHash<std::int64_t, Run*> m_running;
    std::uint64_t m_serial = 0;
};

}  // namespace dorvilex::tools
