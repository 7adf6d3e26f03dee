#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/InitializationTypes.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedLayout;

namespace dorvilex::core {
class LocalizationProvider;
}

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::shell {

class LegalPage;
class SplashViews;

// The first view of the application. In one pass it checks the codes
// database, picks a start mode, seeds in that mode with a live progress bar,
// waits up to 20 × 50 ms for the code reference provider, collects the two
// legal consents (closing the application when one is still missing after its
// page) and then shows the home screen in its own place. A failed run shows
// an error view with a retry per mode and an automatic retry.
//
// Every continuation after an asynchronous step checks that the splash still
// exists; the providers come from the view tree (ProviderScope).
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<QWidget*()> homeBuilder;  // the home screen; a placeholder when empty
        QString versionLabel;  // appVersionLabel()
        // The translation service whose language changes refresh the texts; not owned.
        core::LocalizationProvider* localization = nullptr;
    };

    // `scheduler` times the provider wait.
    SplashScreen(Options options, core::Scheduler& scheduler, QWidget* parent = nullptr);
    ~SplashScreen() override;

    enum class View { loading, error, legal, home };
    View currentView() const;

    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    bool isReady() const { return m_isReady; }
    bool legalDone() const { return m_legalDone; }
    double progress() const { return m_progress; }
    const QString& statusText() const { return m_statusText; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    codes::InitializationMode mode() const { return m_mode; }
    const std::optional<codes::InitializationResult>& initResult() const { return m_initResult; }
    QWidget* homeView() const { return m_home; }

    // The splash's steps; started by the first show, and by the error view's buttons.
    void analyze();
    void retryWithMode(codes::InitializationMode mode);
    void retryAutomatic();

signals:
    // After every state change (the views redraw from it).
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void runInitialization();
    void waitForProvider(int poll);
    void ensureConsents();
    void askConsents();
    void showLegalStep(bool disclaimer, std::function<void()> after);
    void fail(const QString& message);
    // What both retries clear before the next run; mode, status line and progress stay.
    void resetForRetry();
    void changed();
    void refresh();
    controllers::CNCProviderV2* provider() const;
    QString modeLabel(codes::InitializationMode mode) const;
    core::Scheduler& scheduler() const { return m_scheduler; }

    Options m_options;
    core::Scheduler& m_scheduler;
    bool m_started = false;
    bool m_isLoading = true;
    QString m_statusText;
    double m_progress = 0;
    bool m_hasError = false;
    std::optional<QString> m_errorMessage;
    std::optional<codes::InitializationResult> m_initResult;
    bool m_isReady = false;
    bool m_legalDone = false;
    codes::InitializationMode m_mode = codes::InitializationMode::smart;
    core::ScopedTimer m_pollTimer;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_home = nullptr;
    std::unique_ptr<SplashViews> m_views;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::shell
