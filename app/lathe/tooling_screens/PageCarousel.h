#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace dorvilex::lathe::tooling_screens {

// A strip of pages shown one at a time: dragged sideways by the finger or
// the mouse, or slid one page on by the arrows beside it. The slide runs on
// the injected clock. Right to left, the next page lies to the left.
class PageCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 220;
    static constexpr int kFrameMs = 16;
    // A drag further than this share of a page turns it; a shorter one springs back.
    static constexpr double kTurnShare = 0.2;

    explicit PageCarousel(core::Scheduler& clock, QWidget* parent = nullptr);

    // Takes the pages and shows `page` without sliding.
    void setPages(std::vector<QWidget*> pages, int page = 0);
    int count() const { return static_cast<int>(m_pages.size()); }
    QWidget* pageWidget(int page) const;

    // Where the strip stands, in pages (0.5: halfway between the first two).
    double position() const { return m_position; }
    // The page the strip rests on or is sliding to.
    int target() const { return m_to; }
    bool isSliding() const { return m_frames.isActive(); }

    void jumpTo(int page);
    void slideTo(int page);

signals:
    // The strip came to rest on another page than before.
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int clampPage(int page) const;
    // Pages per pixel moved to the right, by layout direction.
    double pagesPerPixel() const;
    void place();
    void frame();
    void settle();

    core::Scheduler& m_clock;
    std::vector<QPointer<QWidget>> m_pages;
    double m_position = 0.0;
    int m_rest = 0;
    int m_to = 0;
    double m_from = 0.0;
    std::int64_t m_startMs = 0;
    core::ScopedTimer m_frames;
    QEasingCurve m_easeOut;
    std::optional<double> m_pressX;
    double m_pressPosition = 0.0;
};

}  // namespace dorvilex::lathe::tooling_screens
