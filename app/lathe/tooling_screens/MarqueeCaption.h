#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QString>
#include <QWidget>

namespace dorvilex::lathe::tooling_screens {

// A one-line caption that keeps sliding to the left, copy after copy, so a
// text longer than its place is still read whole. Moves on the injected
// clock and only while it is on screen.
class MarqueeCaption : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 16;
    static constexpr int kGap = 48;
    static constexpr int kPeriodMs = 7000;
    static constexpr int kFrameMs = 33;

    MarqueeCaption(QString text, core::Scheduler& clock, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // One copy and the gap after it: the distance slid in one period.
    int copyWidth() const;
    // How many copies fill the strip, with one more on each side.
    int copies() const;
    // How far the copies have slid, from 0 up to one copy's width.
    double offset() const;
    bool isRunning() const { return m_frames.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont captionFont() const;

    core::Scheduler& m_clock;
    QString m_text;
    std::int64_t m_startMs = 0;
    core::ScopedTimer m_frames;
};

}  // namespace dorvilex::lathe::tooling_screens
