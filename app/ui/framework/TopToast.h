#pragma once

#include "app/core/base/MessageKind.h"
#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/ui/theme/ToastKind.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace dorvilex::ui {

class RootOverlay;

// One short notice at a time in the root overlay: half the window wide,
// centred, its bottom 16 px above the window's bottom. It slides up and fades
// in over 180 ms, stays for its duration (counted from when it appeared) and
// leaves in 260 ms. A newer toast removes the current one at once, without
// exit animation. Clicks pass through it. Messages come already translated.
void showTopToast(const QWidget* view, const QString& message, std::optional<Argb> color = std::nullopt,
                  std::optional<core::MessageKind> kind = std::nullopt,
                  core::Milliseconds duration = core::Milliseconds(2000));

// The part of showTopToast after the overlay was found.
void insertTopToast(RootOverlay* overlay, const QString& message, std::optional<Argb> color,
                    core::Milliseconds duration, std::optional<core::MessageKind> kind);

// The toast on screen.
class TopToastEntry : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEnterMs = 180;
    static constexpr int kLeaveMs = 260;

    TopToastEntry(RootOverlay* overlay, QString message, QColor color, core::MessageKind iconKind,
                  core::Milliseconds duration, std::function<void()> removal);
    ~TopToastEntry() override;

    const QString& message() const { return m_message; }
    QColor color() const { return m_color; }
    core::MessageKind iconKind() const { return m_iconKind; }
    bool isDismissed() const { return m_dismissed; }
    // 0 = out of place and transparent, 1 = in place.
    double animationValue() const { return m_value; }

    // Removes the toast at once; again does nothing.
    void dismiss();
    // Slides the toast away, then dismisses it (its own timer calls this).
    void dismissAnimated();

    // The toast on screen now, or null.
    static TopToastEntry* current();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runAnimation(bool forward, std::function<void()> done);
    void stepAnimation();
    void place();
    int boxHeight(int width) const;

    core::Scheduler& m_scheduler;
    QString m_message;
    QColor m_color;
    core::MessageKind m_iconKind;
    std::function<void()> m_removal;
    bool m_dismissed = false;
    core::ScopedTimer m_stayTimer;
    core::ScopedTimer m_frameTimer;
    bool m_forward = true;
    std::int64_t m_animStartMs = 0;
    double m_animFrom = 0;
    double m_value = 0;
    std::function<void()> m_animDone;
};

}  // namespace dorvilex::ui
