#pragma once

#include "app/cad/step/StepAnalysis.h"
#include "app/core/backend/HttpClient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace dorvilex::core {
class CrashReporting;
}

namespace dorvilex::cad {

// The client of the backend's STEP analysis: uploads one file as a
// multipart form streamed from disk, and reads the answer as a
// `StepAnalysis` or a `StepImportException`. Made new for each import; one
// call at a time. The whole call, upload, analysis and answer, has one time
// limit (kTimeLimit, the figure the wait dialog shows), and cancel() ends it
// at any moment.
class StepUploadClient {
public:
    static constexpr qint64 kMaxBytes = 31'457'280;  // 30 MiB
    static constexpr core::Milliseconds kTimeLimit{90'000};
    static constexpr char kPath[] = "/api/v1/step/analyze";

    using Result = std::variant<StepAnalysis, StepImportException>;
    using Done = std::function<void(Result)>;
    using PhaseCallback = std::function<void(StepImportPhase)>;

    struct Sources {
        // The backend's client: its consent gate, base address and session token.
        core::HttpClient& http;
        // The session token; nothing or empty when no one is signed in.
        std::function<std::optional<QString>()> token;
        // The device fields every request carries ("platform", "app_version", …).
        std::function<nlohmann::ordered_json()> deviceFields;
        // Where an answer that is not JSON is reported (may be null).
        core::CrashReporting* reporter = nullptr;
    };

    explicit StepUploadClient(Sources sources);
    ~StepUploadClient();
    StepUploadClient(const StepUploadClient&) = delete;
    StepUploadClient& operator=(const StepUploadClient&) = delete;

    // `done` runs once, later on this thread (never inside analyze). `body`
    // names one body of an assembly (its index as text).
    void analyze(const QString& path, const std::optional<QString>& body, PhaseCallback onPhase, Done done);
    // Ends the call in flight: its `done` gets the code "cancelled".
    void cancel();
    bool busy() const { return static_cast<bool>(m_done); }

private:
    void finish(Result result);

    Sources m_sources;
    std::unique_ptr<QObject> m_context;  // the owner of the deferred deliveries
    core::HttpClient::CallId m_call = 0;
    Done m_done;
};

// The answer of the service read as the client reads it: an analysis, or the error its status names.
StepUploadClient::Result stepResultOf(const core::HttpResponse& response, core::CrashReporting* reporter);

}  // namespace dorvilex::cad
