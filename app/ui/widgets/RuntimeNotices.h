#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/hardware/HardwareCheck.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::ui {

// Why a web page cannot be shown.
enum class WebviewCartelloMotivo { vistaNonCreata, webviewVecchia, runtimeMancante };

// Where the web-view component is installed from. Both are settings:
// preference "webview_runtime_download_url" (env DORVILEX_WEBVIEW_RUNTIME_URL)
// and preference "webview_store_base_url" for the store page.
QUrl webViewRuntimeDownloadUrl(const core::PreferencesStore& prefs);
// The store page of the web-view component for a recorded version text:
// <store base>/store/apps/details?id=<identifier>.
QUrl webViewStoreUrl(const core::PreferencesStore& prefs, const QString& recordedVersion);

// The card the web pages show in their place when the web-view component is
// missing or a view could not be created, with its download and copy links.
class WebviewNotice : public QWidget {
    Q_OBJECT
public:
    // Its links are read from `prefs`, which outlives the card.
    WebviewNotice(const core::PreferencesStore& prefs, WebviewCartelloMotivo reason, bool compact = false,
                  std::function<void()> retry = {}, QWidget* parent = nullptr);

    WebviewCartelloMotivo reason() const { return m_reason; }
    bool isCompact() const { return m_compact; }
    QUrl link() const;
    // The version text the too-old reason derives its store link from.
    void setRecordedVersion(QString version) { m_recordedVersion = std::move(version); }

    QString titleText() const;
    QString bodyText() const;  // empty when compact
    QStringList buttonTexts() const;

    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildButtons();

    const core::PreferencesStore& m_prefs;
    WebviewCartelloMotivo m_reason;
    bool m_compact;
    std::function<void()> m_retry;
    QString m_recordedVersion;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_body;
    QWidget* m_buttons;
};

// Puts the link on the clipboard; says so for 4 s while the view is shown.
void copyWebViewRuntimeLink(const WebviewNotice* notice);
// Opens the link; copies it instead when that fails.
void openWebViewRuntimeDownload(const WebviewNotice* notice);

// The one-time notice of the hardware check; `closed` runs when it goes.
void showHardwareNotice(QWidget* parent, const core::HardwareReport& report, std::function<void()> closed);
// The hardware notice for a view (the home screen, the milling and printer
// views): shown once per new kind of warning, only while the view is shown.
void maybeShowHardwareNotice(QWidget* view, core::HardwareCheck& check);
// The bullet lines and tips of the notice, translated, in order.
QStringList hardwareNoticeLines(const core::HardwareReport& report);

// The question whether to allow notifications; `answer(true)` for enable,
// false for later or any other way of closing it.
void showNotificationPrompt(QWidget* parent, std::function<void(bool)> answer);

}  // namespace dorvilex::ui
