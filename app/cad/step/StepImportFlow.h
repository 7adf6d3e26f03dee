#pragma once

#include "app/cad/step/StepUploadClient.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::cad {

struct StepPrivacyChoice {
    bool accepted = false;
    bool dontShowAgain = false;
};

// A text of the dialogs: its translation key and named arguments.
struct StepText {
    QString key;
    core::TrArgs args;
};

// What the error dialog says for `error`; `prefix` is the error's own
// message shown above it ("" when none, or when it repeats the text).
struct StepErrorText {
    StepText text;
    QString prefix;
};
StepErrorText stepErrorText(const StepImportException& error);
// The error dialog's text: the error's own message above the translated
// text, unless it says the same.
QString stepUserMessage(const StepImportException& error,
                        const std::function<QString(const QString& key, const core::TrArgs& args)>& tr);

// The wait dialog's state: the phase, the seconds shown against the
// figure that is really applied (StepUploadClient::kTimeLimit), and the end.
class StepWaitModel {
public:
    StepWaitModel(core::Scheduler& clock, std::function<void()> cancel);
    StepImportPhase phase() const { return m_phase; }
    int seconds() const { return m_seconds; }
    static int maxSeconds() { return static_cast<int>(StepUploadClient::kTimeLimit.count() / 1000); }
    bool done() const { return m_done; }
    // "lathe.step_waitUploading" or "lathe.step_waitAnalyzing", and the elapsed line.
    StepText phaseText() const;
    StepText elapsedText() const;
    // The dialog's cancel button.
    void cancel();
    // Called when anything above changes.
    std::function<void()> onChange;

    // The flow's side: the phase as the upload reports it, and the end.
    void setPhase(StepImportPhase phase);
    void finish();

private:
    core::Scheduler& m_clock;
    std::function<void()> m_cancel;
    core::ScopedTimer m_tick;
    StepImportPhase m_phase = StepImportPhase::uploading;
    int m_seconds = 0;
    bool m_done = false;
};

// The screen the import runs over: its dialogs, each answered later through
// its callback, and whether it is still there. The lathe's CAD-CAM host
// implements it with the flow's dialogs.
class StepImportScreen {
public:
    virtual ~StepImportScreen() = default;
    virtual bool alive() const = 0;
    virtual void showDisabled(std::function<void()> closed) = 0;
    virtual void pickStepFile(std::function<void(std::optional<QString> path)> picked) = 0;
    virtual void askPrivacy(std::function<void(std::optional<StepPrivacyChoice>)> answered) = 0;
    // Opens the wait dialog over `model`; it closes itself once the model is
    // done, then calls `closed`.
    virtual void openWait(std::shared_ptr<StepWaitModel> model, std::function<void()> closed) = 0;
    // true: retry (offered for busy errors only).
    virtual void showError(const StepImportException& error, std::function<void(bool retry)> answered) = 0;
    virtual void chooseBody(const StepAnalysis& analysis, std::function<void(std::optional<StepBody>)> chosen)
        = 0;
    // true: open in the CAD-CAM page.
    virtual void showSummary(const StepAnalysis& analysis, std::function<void(std::optional<bool>)> answered)
        = 0;
    virtual void showReject(const StepAnalysis& analysis, std::function<void()> closed) = 0;
};

// The STEP import from the lathe's CAD-CAM side panel to a profile on the
// page: switched on, a file, consent once, upload under the wait dialog,
// retry when busy, the body of an assembly, the result dialogs, and the
// accepted document handed to `imported` with its file name.
class StepImportFlow : public std::enable_shared_from_this<StepImportFlow> {
public:
    static constexpr char kPrivacyKey[] = "step_privacy_notice_v1";

    struct Context {
        StepImportScreen& screen;
        core::Scheduler& clock;
        core::PreferencesStore* preferences = nullptr;
        bool stepImportEnabled = false;
        std::function<void(const QString& action)> breadcrumb;
        std::function<std::unique_ptr<StepUploadClient>()> makeClient;
        // `onStepImported` of the lathe screen: the document and its name.
        std::function<void(nlohmann::ordered_json document, QString name)> imported;
        // Runs once when the flow ends, however it ends.
        std::function<void()> ended;
    };

    // Starts the flow; it keeps itself alive until it ends.
    static void start(Context context, std::optional<QString> path = std::nullopt);

private:
    explicit StepImportFlow(Context context) : m_c(std::move(context)) {}
    void pickThenConsent();
    void consent();
    void upload();
    void uploaded(const StepUploadClient::Result& result);
    void analysed(const StepAnalysis& analysis);
    void stop();

    Context m_c;
    QString m_path;
    std::optional<QString> m_body;
    std::unique_ptr<StepUploadClient> m_client;
    std::shared_ptr<StepImportFlow> m_self;  // alive while the flow runs
};

}  // namespace dorvilex::cad
