#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/step/StepImportFlow.h"

#include <QPointer>
#include <QWidget>

namespace dorvilex::cad {

// The STEP import flow's screen: its dialogs, modal over `host`, each
// answering through its callback once closed; the flow stops when the host
// is gone.
class StepImportDialogs final : public StepImportScreen {
public:
    explicit StepImportDialogs(QWidget* host) : m_host(host) {}

    bool alive() const override { return !m_host.isNull(); }
    void showDisabled(std::function<void()> closed) override;
    void pickStepFile(std::function<void(std::optional<QString>)> picked) override;
    void askPrivacy(std::function<void(std::optional<StepPrivacyChoice>)> answered) override;
    void openWait(std::shared_ptr<StepWaitModel> model, std::function<void()> closed) override;
    void showError(const StepImportException& error, std::function<void(bool)> answered) override;
    void chooseBody(const StepAnalysis& analysis,
                    std::function<void(std::optional<StepBody>)> chosen) override;
    void showSummary(const StepAnalysis& analysis,
                     std::function<void(std::optional<bool>)> answered) override;
    void showReject(const StepAnalysis& analysis, std::function<void()> closed) override;

private:
    QPointer<QWidget> m_host;
};

// What an import needs from the application around it.
struct StepImportServices {
    core::Scheduler& clock;
    core::PreferencesStore* preferences = nullptr;
    bool stepImportEnabled = false;  // AppFeatures' STEP import flag
    std::function<void(const QString& action)> breadcrumb;
    // A new client for each import (the backend's HTTP client, the token, the device fields).
    std::function<std::unique_ptr<StepUploadClient>()> makeClient;
};

// `importStepFile`: the STEP import over `screen`, started from the CAD-CAM
// side panel (no path) or the STEP example gallery (its file). The accepted
// document goes to `onStepImported` with its file name; the flow never
// throws and keeps nothing once it ends.
void importStepFile(QWidget* screen, StepImportServices services,
                    std::function<void(nlohmann::ordered_json document, QString name)> onStepImported,
                    std::optional<QString> path = std::nullopt);

}  // namespace dorvilex::cad
