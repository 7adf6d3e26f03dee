#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QPixmap>
#include <QString>
#include <QToolButton>

#include <cstdint>

namespace dorvilex::printer {

// An item of the printer's menu bar: its icon (or glyph) on a rounded
// square that lights softly on hover and with an accent border when the
// item's page is open. Hover and selection fade over 120 ms and the label
// shows as a tooltip after 400 ms of hovering, both on the injected clock.
class PrinterMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kTooltipDelayMs = 400;
    static constexpr int kFadeMs = 120;

    // `muted` and `lit` are the icon in its two colours; null pixmaps draw `glyph`.
    PrinterMenuButton(core::Scheduler& scheduler, const QString& label, QPixmap muted, QPixmap lit,
                      const QString& glyph, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool tooltipShown() const { return m_tooltipShown; }
    // 0 at rest, 1 fully hovered or fully selected; in between while fading.
    double hoverLevel() const { return level(m_hover); }
    double selectLevel() const { return level(m_select); }
    QSize sizeHint() const override { return {34, 34}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A level that moves linearly from where it stands to its target over kFadeMs.
    struct Fade {
        double from = 0;
        double target = 0;
        std::int64_t startMs = 0;
    };
    double level(const Fade& fade) const;
    void fadeTo(Fade& fade, double target);
    void stepFades();
    void hideTooltip();

    core::Scheduler& m_scheduler;
    QPixmap m_muted;
    QPixmap m_lit;
    QString m_glyph;
    bool m_hovered = false;
    bool m_tooltipShown = false;
    Fade m_hover;
    Fade m_select;
    core::ScopedTimer m_tooltipTimer;
    core::ScopedTimer m_frameTimer;
};

}  // namespace dorvilex::printer
