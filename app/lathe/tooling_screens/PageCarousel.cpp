/*
 * Keeps the strip's place as a fraction counted in pages and lays every page out from that one
 * number. Dragging writes the number directly, while a slide computes it from the clock between a
 * start and a target. Both end in the same settling step, which snaps to the target and reports a
 * page change only if the resting page differs from the last one.
 */
#include "app/lathe/tooling_screens/PageCarousel.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::tooling_screens {

PageCarousel::PageCarousel(core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_easeOut(QEasingCurve::BezierSpline)
{
    m_easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    setObjectName(QStringLiteral("pageCarousel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PageCarousel::setPages(std::vector<QWidget*> pages, int page)
{
    // Old pages are deleted later, from the event loop, so a page whose own click led here is not
    // destroyed while its handler still runs.
    for (const auto& old : m_pages)
        if (old)
            old->deleteLater();
    m_pages.clear();
    for (QWidget* w : pages) {
        w->setParent(this);
        w->show();
        m_pages.emplace_back(w);
    }
    jumpTo(page);
}

QWidget* PageCarousel::pageWidget(int page) const
{
    return page >= 0 && page < count() ? m_pages[static_cast<std::size_t>(page)].data() : nullptr;
}

// With no pages the upper bound would be -1, which std::clamp must not be given, so it is held at
// 0.
int PageCarousel::clampPage(int page) const { return std::clamp(page, 0, std::max(0, count() - 1)); }

void PageCarousel::jumpTo(int page)
{
    m_frames.cancel();
    // Setting the resting page here as well means that a jump emits no pageChanged.
    m_rest = m_to = clampPage(page);
    m_position = m_to;
    place();
}

void PageCarousel::slideTo(int page)
{
    m_from = m_position;
    m_to = clampPage(page);
    m_startMs = m_clock.monotonicMs();
    if (std::abs(m_from - m_to) < 1e-9) {
        settle();
        return;
    }
    // A slide that is already running keeps its timer. It only gets a new start, target and start
    // time, so it bends towards the new page without a jump.
    if (!m_frames.isActive()) {
        QPointer<PageCarousel> self = this;
        m_frames = core::ScopedTimer(m_clock, m_clock.repeating(core::Milliseconds(kFrameMs), [self] {
            if (self)
                self->frame();
        }));
    }
}

void PageCarousel::frame()
{
    const double t = std::clamp(static_cast<double>(m_clock.monotonicMs() - m_startMs) / kSlideMs, 0.0, 1.0);
    m_position = m_from + (m_to - m_from) * m_easeOut.valueForProgress(t);
    if (t < 1.0)
        place();
    else
        settle();
}

void PageCarousel::settle()
{
    m_frames.cancel();
    m_position = m_to;
    place();
    if (m_rest != m_to) {
        // Stored before the signal goes out, so a slot that starts another slide finds the strip
        // already at rest on the new page.
        m_rest = m_to;
        emit pageChanged(m_rest);
    }
}

void PageCarousel::place()
{
    const int w = width();
    const double sign = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
    for (int i = 0; i < count(); ++i) {
        QWidget* page = m_pages[static_cast<std::size_t>(i)];
        if (!page)
            continue;
        // At position 0.25 in a strip 400 wide, page 0 lies at -100 and page 1 at 300. Right to
        // left the sign flips both.
        const int x = static_cast<int>(std::lround(sign * (i - m_position) * w));
        page->setGeometry(x, 0, w, height());
        // Pages out of sight are not drawn at all.
        page->setVisible(std::abs(i - m_position) < 1.0);
    }
}

double PageCarousel::pagesPerPixel() const
{
    const double perPixel = width() > 0 ? 1.0 / width() : 0.0;
    return layoutDirection() == Qt::RightToLeft ? perPixel : -perPixel;
}

void PageCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PageCarousel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || count() < 2)
        return QWidget::mousePressEvent(event);
    m_frames.cancel();
    m_pressX = event->position().x();
    m_pressPosition = m_position;
    event->accept();
}

void PageCarousel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressX)
        return QWidget::mouseMoveEvent(event);
    const double last = count() - 1;
    m_position
        = std::clamp(m_pressPosition + (event->position().x() - *m_pressX) * pagesPerPixel(), 0.0, last);
    place();
    event->accept();
}

void PageCarousel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressX)
        return QWidget::mouseReleaseEvent(event);
    m_pressX.reset();
    const int from = m_rest;
    const double moved = m_position - from;
    // Measured from the resting page, so one drag turns at most one page: from page 1, letting go
    // at 1.25 goes to 2, and at 1.15 goes back to 1.
    const int page = moved > kTurnShare ? from + 1 : moved < -kTurnShare ? from - 1 : from;
    slideTo(page);
    event->accept();
}

}  // namespace dorvilex::lathe::tooling_screens
