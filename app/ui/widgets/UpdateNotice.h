#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/core/updates/UpdateCheck.h"

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace dorvilex::ui {

// Hands an address to the system (the default browser); false when it could not.
using UrlOpener = std::function<bool(const QUrl&)>;
// The system's opener; tests put their own in place (empty restores it).
void setUrlOpener(UrlOpener opener);
bool openExternalUrl(const QUrl& url);

// Opens the update's download. Nothing on success, else the error text; an
// address that is not https is never handed over.
std::optional<QString> openUpdateDownload(const core::UpdateInfo& update);

// The pulsing pill at the end of the about footer that names a newer version
// and opens its download; empty while no update is known.
class UpdateNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 1100;
    static constexpr int kRetryMs = 3000;
    static constexpr int kWideWindow = 600;

    UpdateNotice(core::UpdateNotifier& notifier, core::Scheduler& scheduler, QWidget* parent = nullptr);
    ~UpdateNotice() override;

    // Animations off (the platform's reduced-motion wish): drawn at full strength.
    static void setReducedMotion(bool reduced);

    QString text() const;
    QColor color() const;
    bool openFailed() const { return m_openFailed; }
    bool isPulsing() const;
    // 0 … 1, eased; 1 without animations.
    double strength() const;
    double backgroundOpacity() const { return 0.12 + 0.12 * strength(); }
    double borderOpacity() const { return 0.4 + 0.6 * strength(); }

    void click();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    core::UpdateNotifier& m_notifier;
    core::Scheduler& m_scheduler;
    core::Subscription m_sub;
    QVariantAnimation* m_pulse;
    bool m_openFailed = false;
    core::ScopedTimer m_retryTimer;
    QPointer<QWidget> m_watchedWindow;
};

}  // namespace dorvilex::ui
