/*
 * Lets the user choose a tool type by sliding through a strip of pictures, with arrows, a name and
 * a row of dots around it. The strip's place is a fractional page number, m_position, where page k
 * stands for the type with value k. ToolPageView paints from that number and turns mouse input
 * into dragBy(), releaseDrag() and moveTo(). Dragging and the timed animation both end in
 * setPosition(), which repaints and, when the nearest page changes, updates the header and tells
 * the owner.
 */
#include "app/milling/setup_screens/MillingToolTypePicker.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/setup/MillingToolDraft.h"
#include "app/milling/setup_screens/SetupWidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::setup_screens {

namespace {

// Pages are cast to and from MillingToolType, so the type values must run from 0 without gaps.
constexpr int kLastPage = kMillingToolTypeCount - 1;
constexpr double kViewportFraction = 0.62;

QString assetRoot()
{
    // Without a provider, or with one that names no folder, the assets are looked for next to the
    // executable.
    if (auto* provider = core::LocalizationProvider::instance(); provider && !provider->assetRoot().isEmpty())
        return provider->assetRoot();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
}

// The placeholder of a missing picture: a grey end mill.
void paintPlaceholder(QPainter& p, const QRectF& r)
{
    const QColor grey(0x8A, 0x94, 0xA6);
    // Taken from the shorter side, so the tool keeps its slim shape in a wide page.
    const double w = std::min(r.width(), r.height()) * 0.28;
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(grey.lighter(125));
    p.drawRect(QRectF(c.x() - w * 0.6, r.top() + r.height() * 0.12, w * 1.2, r.height() * 0.38));
    p.setBrush(grey);
    p.drawRect(QRectF(c.x() - w * 0.5, r.top() + r.height() * 0.5, w, r.height() * 0.36));
    p.setPen(QPen(grey.darker(140), 1.5));
    for (int k = 1; k <= 3; ++k) {
        const double y = r.top() + r.height() * (0.5 + 0.09 * k);
        p.drawLine(QPointF(c.x() - w * 0.5, y), QPointF(c.x() + w * 0.5, y - w * 0.35));
    }
}

}  // namespace

// The strip of pictures: the current page in the middle at full opacity,
// its neighbours at the sides.
class ToolPageView : public QWidget {
public:
    explicit ToolPageView(MillingToolTypePicker& picker) : QWidget(&picker), m_picker(picker)
    {
        setObjectName(QStringLiteral("toolPageView"));
        setFixedHeight(130);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // In a strip 300 pixels wide a page takes 186, which leaves 57 on each side for the
        // neighbours.
        const double pageW = width() * kViewportFraction;
        const double left = (width() - pageW) / 2.0;
        for (int k = 0; k < kMillingToolTypeCount; ++k) {
            const double dx = (k - m_picker.position()) * pageW;
            const QRectF page(left + dx, 0, pageW, height());
            // Tested before picture(k) is called, so a picture is not loaded until its page first
            // comes into view.
            if (page.right() < 0 || page.left() > width())
                continue;
            // Opacity falls with the distance from the middle and stops at one page. At position
            // 2.25, page 2 is drawn at about 0.86 and page 3 at about 0.59; at rest the neighbours
            // have 0.45.
            const double distance = std::min(1.0, std::abs(k - m_picker.position()));
            p.setOpacity(1.0 - 0.55 * distance);
            const QRectF inner = page.adjusted(6, 6, -6, -6);
            const QPixmap& pic = m_picker.picture(k);
            if (pic.isNull()) {
                paintPlaceholder(p, inner);
            } else {
                const QSizeF fitted = QSizeF(pic.size()).scaled(inner.size(), Qt::KeepAspectRatio);
                p.drawPixmap(
                    QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), pic,
                    QRectF(pic.rect()));
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_pressX = m_lastX = e->position().x();
        m_dragged = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const double x = e->position().x();
        // Up to 8 pixels of movement still count as a click. Once passed, the press remains a drag
        // even if the pointer returns to its start.
        if (std::abs(x - m_pressX) > 8)
            m_dragged = true;
        // Moving left raises the position, so the strip follows the pointer. m_lastX is updated
        // below the threshold too, so the strip starts from the latest move and does not jump by
        // the whole distance since the press.
        if (m_dragged)
            m_picker.dragBy(-(x - m_lastX) / (width() * kViewportFraction));
        m_lastX = x;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_dragged) {
            m_picker.releaseDrag();
            return;
        }
        const double pageW = width() * kViewportFraction;
        // Turns a click into a distance in pages from the middle. In a 300 pixel strip resting on
        // page 3, a click at x = 270 gives 120 / 186, about 0.65, and 3.65 rounds to page 4. The
        // same click left of page 0 gives -1, which moveTo() ignores.
        const double offset = (e->position().x() - width() / 2.0) / pageW;
        m_picker.moveTo(static_cast<int>(std::lround(m_picker.position() + offset)));
    }

private:
    MillingToolTypePicker& m_picker;
    double m_pressX = 0, m_lastX = 0;
    bool m_dragged = false;
};

MillingToolTypePicker::MillingToolTypePicker(MillingToolType current, std::optional<MillingToolType> saved,
                                             std::function<void(MillingToolType)> onChanged,
                                             core::Scheduler& clock, QWidget* parent)
    : QWidget(parent),
      m_saved(saved),
      m_onChanged(std::move(onChanged)),
      m_clock(clock),
      m_page(static_cast<int>(current)),
      m_position(m_page),
      m_target(m_page)
{
    setObjectName(QStringLiteral("toolTypePicker"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* top = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("‹"), this);
    m_back->setObjectName(QStringLiteral("typeBack"));
    m_forward = new QPushButton(QStringLiteral("›"), this);
    m_forward->setObjectName(QStringLiteral("typeForward"));
    for (QPushButton* b : {m_back, m_forward}) {
        b->setFixedSize(32, 28);
        b->setFlat(true);
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
    }
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { forward(); });
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("typeLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    // A long type name must not widen the picker, so the label takes whatever width the arrows
    // leave.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    top->addWidget(m_back);
    top->addWidget(m_label, 1);
    top->addWidget(m_forward);
    l->addLayout(top);
    m_view = new ToolPageView(*this);
    l->addWidget(m_view);
    m_dots = new QWidget(this);
    m_dots->setObjectName(QStringLiteral("typeDots"));
    auto* dl = new QHBoxLayout(m_dots);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(4);
    dl->addStretch(1);
    for (int k = 0; k < kMillingToolTypeCount; ++k) {
        auto* dot = new QLabel(m_dots);
        // refreshHeader() finds the dots again by these names.
        dot->setObjectName(QStringLiteral("dot%1").arg(k));
        dl->addWidget(dot);
    }
    dl->addStretch(1);
    l->addWidget(m_dots);
    refreshHeader();
}

MillingToolTypePicker::~MillingToolTypePicker() = default;

QWidget* MillingToolTypePicker::pageView() const { return m_view; }

// Loads each picture on first use and keeps it. A file that fails to load is kept as a null
// pixmap, so it is not tried again at every repaint and the placeholder is drawn instead. `type`
// is not checked and must be a valid page.
const QPixmap& MillingToolTypePicker::picture(int type)
{
    auto& slot = m_pictures[static_cast<std::size_t>(type)];
    if (!slot) {
        const QString name = QString::fromUtf8(valueName(static_cast<MillingToolType>(type)).data());
        slot = QPixmap(assetRoot() + QStringLiteral("/fresa_images/utensile_") + name
                       + QStringLiteral(".png"));
    }
    return *slot;
}

// Starts a slide to `page`; a page outside the range is ignored, not clamped. It sets out from the
// present position, so a new target given in mid-slide continues from there without a jump.
void MillingToolTypePicker::moveTo(int page)
{
    if (page < 0 || page > kLastPage)
        return;
    m_from = m_position;
    m_target = page;
    m_startMs = m_clock.monotonicMs();
    m_tick = core::ScopedTimer(m_clock, m_clock.repeating(core::Milliseconds(16), [this] { step(); }));
}

void MillingToolTypePicker::step()
{
    // Progress comes from the clock and not from the number of ticks, so late ticks make the slide
    // coarser but not longer. The cap at 1 keeps the last tick from overshooting.
    const double t = std::min(1.0, (m_clock.monotonicMs() - m_startMs) / static_cast<double>(kMoveMs));
    setPosition(m_from + (m_target - m_from) * easeOut(t));
    if (t >= 1.0)
        m_tick.cancel();
}

void MillingToolTypePicker::dragBy(double pages)
{
    // A slide still running would pull the strip away from the pointer on its next tick.
    m_tick.cancel();
    setPosition(std::clamp(m_position + pages, 0.0, static_cast<double>(kLastPage)));
}

// Settles on the nearest page: 2.4 slides back to 2, and 2.6 goes on to 3.
void MillingToolTypePicker::releaseDrag() { moveTo(static_cast<int>(std::lround(m_position))); }

// The one place where the position changes after construction. A slide across several pages can
// report those in between as well, so the owner must expect more than one call per move.
void MillingToolTypePicker::setPosition(double position)
{
    m_position = position;
    m_view->update();
    // The page counts as changed once the strip is past half of it.
    const int page = std::clamp(static_cast<int>(std::lround(position)), 0, kLastPage);
    if (page == m_page)
        return;
    // Set before the header and the callback, so both see the new page, and further steps near the
    // same page do not report it again.
    m_page = page;
    refreshHeader();
    if (m_onChanged)
        m_onChanged(static_cast<MillingToolType>(page));
}

void MillingToolTypePicker::refreshHeader()
{
    const auto type = static_cast<MillingToolType>(m_page);
    m_label->setText(core::tr(QString::fromStdString(setup::typeLabelKey(type))));
    m_back->setEnabled(m_page > 0);
    m_forward->setEnabled(m_page < kLastPage);
    for (int k = 0; k < kMillingToolTypeCount; ++k) {
        auto* dot = m_dots->findChild<QLabel*>(QStringLiteral("dot%1").arg(k));
        const bool isCurrent = k == m_page;
        // The saved type's colour wins over that of the current page; when they are the same page,
        // the dot's greater width still shows that it is current.
        const bool isSaved = m_saved && static_cast<int>(*m_saved) == k;
        const QString colour = isSaved     ? QStringLiteral("#2ECC71")
                               : isCurrent ? QStringLiteral("#3B82F6")
                                           : QStringLiteral("rgba(136, 153, 170, 77)");
        dot->setFixedSize(isCurrent ? 14 : 6, 6);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour));
    }
}

}  // namespace dorvilex::milling::setup_screens
