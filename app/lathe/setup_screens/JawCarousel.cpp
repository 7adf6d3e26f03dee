/*
 * Lets the user browse a list of entries as sliding pictures and apply one of them. The selector
 * owns the chosen position and feeds it to the title, the dots and the apply button through one
 * refresh, while the page view keeps its own fractional offset for drawing. A chevron or a
 * finished drag starts a slide, timer ticks move the offset along an easing curve, and the end of
 * the slide reports the page back to the selector. Depending on the follow mode, a chevron changes
 * the position before the slide or leaves that to the report.
 */
#include "app/lathe/setup_screens/JawCarousel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dorvilex::lathe::setup_screens {

namespace {

double bezier(double a, double b, double s)
{
    // One coordinate of a cubic from (0,0) to (1,1) with control values a and b.
    const double u = 1.0 - s;
    // The end points 0 and 1 are fixed, so the term for 0 drops out and the term for 1 is just s
    // cubed.
    return 3.0 * u * u * s * a + 3.0 * u * s * s * b + s * s * s;
}

const QColor kBlue(0x4a, 0x9e, 0xff);
const QColor kGreen(0x2e, 0xcc, 0x71);

}  // namespace

// The curve is given as x(s) and y(s), so the s belonging to x = t is searched first and y is read
// there. With kEaseOut, s = 0.5 gives x = 0.3425 and y = 0.5, so about a third of the time already
// covers half the way.
double CarouselCurve::at(double t) const
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    // x(s) rises monotonically for control x values in 0..1: bisect for s.
    double lo = 0.0;
    double hi = 1.0;
    // Forty halvings narrow s to about 1e-12, far below a pixel, at a fixed cost and without a
    // slope that could be zero.
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (bezier(x1, x2, mid) < t ? lo : hi) = mid;
    }
    return bezier(y1, y2, 0.5 * (lo + hi));
}

// --- pages -------------------------------------------------------------------

CarouselPages::CarouselPages(core::Scheduler& scheduler, std::vector<QString> pictures, Fallback fallback,
                             int page, QWidget* parent)
    : QWidget(parent),
      m_scheduler(scheduler),
      m_fallback(std::move(fallback)),
      m_offset(std::clamp(page, 0, std::max(0, static_cast<int>(pictures.size()) - 1))),
      m_target(page)
{
    setObjectName(QStringLiteral("carouselPages"));
    setFixedHeight(200);
    // A null pixmap keeps its place in the list, so page numbers still match the caller's list and
    // paintEvent can draw the fallback there.
    for (const QString& path : pictures)
        m_pictures.emplace_back(ui::assetFile(path));
}

void CarouselPages::animateTo(int page, const CarouselCurve& curve)
{
    m_target = std::clamp(page, 0, std::max(0, count() - 1));
    // Starting from the present offset, not from a whole page, lets a new slide take over from a
    // running one or from a drag without a jump.
    m_from = m_offset;
    m_curve = curve;
    m_startMs = m_scheduler.monotonicMs();
    m_timer = core::ScopedTimer(m_scheduler, m_scheduler.repeating(kFrame, [this] { tick(); }));
}

// Progress comes from the clock and not from counting ticks, so late or dropped ticks don't
// lengthen the slide. From page 1 to 2 with kEaseInOut, 140 of 280 ms gives t = 0.5 and offset
// 1.5.
void CarouselPages::tick()
{
    const double t = static_cast<double>(m_scheduler.monotonicMs() - m_startMs)
                     / static_cast<double>(m_curve.duration.count());
    if (t >= 1.0) {
        // Set to the whole page exactly, so no rounding rest of the curve remains.
        m_offset = m_target;
        // Cancelled before the callback runs, so a slide that the callback starts is not stopped
        // here.
        m_timer.cancel();
        update();
        if (onPageReached)
            onPageReached(m_target);
        return;
    }
    m_offset = m_from + (m_target - m_from) * m_curve.at(t);
    update();
}

void CarouselPages::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    const double w = width();
    // In a right-to-left layout the next page comes in from the left.
    const double sign = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
    for (int i = 0; i < count(); ++i) {
        // The distance from the offset, in widths. At offset 1.25 and width 400, page 1 starts at
        // -100 and page 2 at 300, while pages 0 and 3 fall outside and are skipped.
        const double x = sign * (i - m_offset) * w;
        if (x >= w || x <= -w)
            continue;
        // Four pixels are left free on both sides, which puts a gap of eight between neighbours
        // during a slide.
        const QRectF page(x + 4.0, 0.0, w - 8.0, height());
        const QPixmap& picture = m_pictures[static_cast<std::size_t>(i)];
        if (!picture.isNull()) {
            const QSizeF fitted = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRectF(page.center() - QPointF(fitted.width(), fitted.height()) / 2.0, fitted),
                         picture, picture.rect());
        } else if (m_fallback) {
            // The fallback may change pen, brush or transform; restoring keeps that from reaching
            // the next page.
            p.save();
            m_fallback(p, page, i);
            p.restore();
        }
    }
}

void CarouselPages::mousePressEvent(QMouseEvent* event)
{
    // The slide must stop here, or its next tick would overwrite the offset the drag sets. The
    // drag then goes on from wherever the slide had got to.
    m_timer.cancel();
    m_dragX = event->position().x();
    m_dragOffset = m_offset;
}

void CarouselPages::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragX || width() <= 0)
        return;
    const double dx = event->position().x() - *m_dragX;
    // Pages follow the finger: in a right-to-left layout the next page lies left.
    const double sign = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
    // Measured from the offset at the press, so rounding doesn't add up over many moves. At width
    // 400, a drag of 100 to the left adds 0.25 in a left-to-right layout and takes 0.25 away in a
    // right-to-left one. The clamp stops the drag at the first and last page.
    m_offset = std::clamp(m_dragOffset - sign * dx / width(), 0.0, std::max(0.0, count() - 1.0));
    update();
}

void CarouselPages::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragX)
        return;
    m_dragX.reset();
    // Settles on the nearest page: 1.4 goes back to 1, 1.5 goes on to 2. A click without movement
    // passes here too, so the callback can report a page that was already current.
    animateTo(static_cast<int>(std::lround(m_offset)), kEaseOut);
}

// --- dots --------------------------------------------------------------------

CarouselDots::CarouselDots(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("carouselDots"));
    setFixedHeight(14);
}

void CarouselDots::setState(int count, int current, int applied)
{
    m_count = count;
    m_current = current;
    m_applied = applied;
    update();
}

QSize CarouselDots::sizeHint() const { return {14 + 8 * std::max(0, m_count - 1), 14}; }

void CarouselDots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // One wide dot of 14, and 6 plus a gap of 2 for the others: three entries take 30. sizeHint
    // uses the same sum, so both must change together.
    const double total = 14.0 + 8.0 * std::max(0, m_count - 1);
    double x = (width() - total) / 2.0;
    QColor muted = QColor::fromRgba(ui::paletteOf(this).textSecondary());
    muted.setAlphaF(0.3);
    for (int i = 0; i < m_count; ++i) {
        const double w = i == m_current ? 14.0 : 6.0;
        // Green wins over blue, so an entry that is both applied and current is told apart by its
        // width.
        p.setBrush(i == m_applied ? kGreen : (i == m_current ? kBlue : muted));
        p.drawRoundedRect(QRectF(x, 4.0, w, 6.0), 3.0, 3.0);
        x += w + 2.0;
    }
}

// --- selector ----------------------------------------------------------------

JawKitSelector::JawKitSelector(core::Scheduler& scheduler, std::vector<Entry> entries, int position,
                               int applied, CarouselCurve curve, Follow follow,
                               CarouselPages::Fallback fallback, QWidget* parent)
    : QWidget(parent),
      m_entries(std::move(entries)),
      m_position(std::clamp(position, 0, std::max(0, static_cast<int>(m_entries.size()) - 1))),
      m_applied(applied),
      m_curve(curve),
      m_follow(follow)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    m_prev = new QPushButton(QStringLiteral("‹"), this);
    m_prev->setObjectName(QStringLiteral("jawPrev"));
    m_next = new QPushButton(QStringLiteral("›"), this);
    m_next->setObjectName(QStringLiteral("jawNext"));
    for (QPushButton* b : {m_prev, m_next}) {
        b->setFlat(true);
        b->setFixedSize(32, 32);
        QFont f = b->font();
        f.setPointSizeF(18);
        b->setFont(f);
    }
    connect(m_prev, &QPushButton::clicked, this, [this] { chevron(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { chevron(1); });
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("jawTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("setupSecondary"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    header->addWidget(m_prev);
    header->addLayout(names, 1);
    header->addWidget(m_next);
    column->addLayout(header);

    std::vector<QString> pictures;
    for (const Entry& e : m_entries)
        pictures.push_back(e.picture);
    m_pages = new CarouselPages(scheduler, std::move(pictures), std::move(fallback), m_position, this);
    // After a chevron in chevronSetsPosition mode the position already equals the page, and the
    // check keeps onPositionChanged from firing twice. Drags, and chevrons in the other mode,
    // change the position here.
    m_pages->onPageReached = [this](int page) {
        if (page != m_position)
            setPosition(page);
    };
    column->addWidget(m_pages);
    m_dots = new CarouselDots(this);
    column->addWidget(m_dots);
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("applyJaws"));
    // m_applied is fixed at construction; a click tells the owner through onApply and leaves the
    // colours and the label as they are.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (m_position != m_applied && onApply)
            onApply();
    });
    column->addWidget(m_apply);
    // Comes last because refresh writes to the labels, chevrons, dots and apply button made above.
    refresh();
}

QString JawKitSelector::titleText() const { return m_title->text(); }

void JawKitSelector::chevron(int delta)
{
    const int last = std::max(0, static_cast<int>(m_entries.size()) - 1);
    const int target = std::clamp(m_position + delta, 0, last);
    if (target == m_position)
        return;
    // In the other mode m_position stays put until the slide ends, so a second click during the
    // slide aims at the same page again.
    if (m_follow == Follow::chevronSetsPosition)
        setPosition(target);
    m_pages->animateTo(target, m_curve);
}

void JawKitSelector::setPosition(int position)
{
    m_position = position;
    refresh();
    if (onPositionChanged)
        onPositionChanged(position);
}

void JawKitSelector::refresh()
{
    const int count = static_cast<int>(m_entries.size());
    // With no entries the position is 0 but there is nothing to index; the labels stay empty and
    // both chevrons end up disabled.
    if (count > 0) {
        const Entry& e = m_entries[static_cast<std::size_t>(m_position)];
        m_title->setText(e.title);
        m_subtitle->setText(e.subtitle);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Qt mirrors the row in a right-to-left layout, so the glyphs are swapped to keep pointing
    // outwards. The step stays the same: m_prev goes to the lower index in both directions.
    m_prev->setText(rtl ? QStringLiteral("›") : QStringLiteral("‹"));
    m_next->setText(rtl ? QStringLiteral("‹") : QStringLiteral("›"));
    const QString muted = QStringLiteral("QPushButton:disabled { color: rgba(128,128,128,0.3); }");
    m_prev->setEnabled(m_position >= 1);
    m_next->setEnabled(m_position < count - 1);
    m_prev->setStyleSheet(muted);
    m_next->setStyleSheet(muted);
    m_dots->setState(count, m_position, m_applied);
    const bool applied = m_position == m_applied;
    m_apply->setText(applied ? QStringLiteral("✓ ") + core::tr(QStringLiteral("lathe.ck_kitSelected"))
                             : QStringLiteral("○ ") + core::tr(QStringLiteral("lathe.ck_selectKit")));
    // The text colours written out here are those of kGreen and kBlue and have to be changed along
    // with them.
    m_apply->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px solid %1; padding: 6px; border-radius: 6px; %2 }")
            .arg(applied ? kGreen.name() : kBlue.name(),
                 applied ? QStringLiteral("color: #2ecc71; font-weight: bold;")
                         : QStringLiteral("color: #4a9eff;")));
}

}  // namespace dorvilex::lathe::setup_screens
