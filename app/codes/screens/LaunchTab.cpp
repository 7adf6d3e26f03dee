#include "app/codes/screens/LaunchTab.h"

#include "app/codes/screens/ScreenText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::codes::screens {

namespace {

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

}  // namespace

LaunchTab::LaunchTab(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("launchTab"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kCollapsedWidth, kHeight);
    m_size = new QPropertyAnimation(this, "size", this);
    m_size->setDuration(kAnimationMs);
    m_size->setEasingCurve(QEasingCurve::InOutCubic);
    // The owner keeps the tab at its corner while it grows.
    connect(m_size, &QPropertyAnimation::valueChanged, this, [this] {
        if (parentWidget())
            QMetaObject::invokeMethod(parentWidget(), "placeFloating");
    });
}

QSize LaunchTab::targetSize() const
{
    if (!m_expanded)
        return {kCollapsedWidth, kHeight};
    return {kExpandedWidth, m_canLaunch ? kExpandedLaunchHeight : kHeight};
}

void LaunchTab::setExpanded(bool on)
{
    if (m_expanded == on)
        return;
    m_expanded = on;
    m_size->stop();
    m_size->setStartValue(size());
    m_size->setEndValue(targetSize());
    m_size->start();
    update();
}

void LaunchTab::setPulse(double t)
{
    m_pulse = t;
    if (!m_expanded)
        update();
}

void LaunchTab::setContent(bool canLaunch, const QString& title, const QString& subtitle)
{
    const bool sizeChanges = m_canLaunch != canLaunch;
    m_canLaunch = canLaunch;
    m_title = title;
    m_subtitle = subtitle;
    if (sizeChanges && m_size->state() != QAbstractAnimation::Running)
        resize(targetSize());
    update();
}

void LaunchTab::dragBy(double dx)
{
    if (m_expanded && dx < -5)
        setExpanded(false);
}

void LaunchTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double t = m_pulse;
    QLinearGradient gradient(box.topLeft(), box.topRight());
    if (m_expanded) {
        gradient.setColorAt(0, m_dark ? QColor("#FFC107") : QColor("#FF9800"));
        gradient.setColorAt(1, m_dark ? QColor("#FFA000") : QColor("#F44336"));
    } else if (m_dark) {
        gradient.setColorAt(0, mix(QColor("#FFB300"), QColor("#FFCA28"), t));
        gradient.setColorAt(1, mix(QColor("#FB8C00"), QColor("#FFA726"), t));
    } else {
        gradient.setColorAt(0, mix(QColor("#F4511E"), QColor("#FF7043"), t));
        gradient.setColorAt(1, mix(QColor("#E53935"), QColor("#FF5722"), t));
    }
    // Rounded on the side away from the edge it sits on.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainterPath path;
    path.addRoundedRect(box.adjusted(rtl ? -14 : 0, 0, rtl ? 0 : 14, 0), 14, 14);
    p.fillPath(path, gradient);
    const QColor ink = m_dark ? QColor("#1f1300") : QColor(Qt::white);
    p.setPen(ink);
    if (!m_expanded) {
        // Drawn as lines: a chevron glyph is mirrored by the text engine in a
        // right-to-left layout and would point back at the edge.
        QColor chevron = Qt::white;
        chevron.setAlphaF(t);
        const QPointF c = box.center();
        const double arm = 7.0;
        const double tip = rtl ? -arm / 2 : arm / 2;
        QPainterPath mark;
        mark.moveTo(c.x() - tip, c.y() - arm);
        mark.lineTo(c.x() + tip, c.y());
        mark.lineTo(c.x() - tip, c.y() + arm);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(chevron, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
        return;
    }
    const QRectF inner = box.adjusted(12, 8, -12, -8);
    // Laid out left to right, then mirrored for a right-to-left layout.
    auto at = [&](const QRectF& r) {
        return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    QFont font = p.font();
    if (m_canLaunch) {
        font.setBold(true);
        font.setPixelSize(14);
        p.setFont(font);
        const QRectF titleRect(inner.left(), inner.top(), inner.width() - 30, 24);
        p.drawText(at(titleRect), Qt::AlignLeading | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_title, Qt::ElideRight, int(titleRect.width())));
        font.setBold(false);
        font.setPixelSize(11);
        p.setFont(font);
        const QRectF subRect(inner.left(), inner.top() + 26, inner.width() - 30, 20);
        p.drawText(at(subRect), Qt::AlignLeading | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, int(subRect.width())));
        font.setPixelSize(24);
        p.setFont(font);
        p.drawText(at(QRectF(inner.right() - 28, inner.top(), 28, inner.height())), Qt::AlignCenter,
                   rtl ? QStringLiteral("◀") : QStringLiteral("▶"));
        return;
    }
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(at(QRectF(inner.left(), inner.top(), 24, inner.height())), Qt::AlignCenter,
               QStringLiteral("📝"));
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    const QRectF text(inner.left() + 30, inner.top(), inner.width() - 30, inner.height() / 2);
    p.drawText(at(text), Qt::AlignLeading | Qt::AlignBottom,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, int(text.width())));
    font.setBold(false);
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(at(text.translated(0, inner.height() / 2)), Qt::AlignLeading | Qt::AlignTop,
               p.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, int(text.width())));
}

void LaunchTab::mousePressEvent(QMouseEvent* event)
{
    m_dragged = false;
    m_lastX = event->position().x();
    QWidget::mousePressEvent(event);
}

void LaunchTab::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    if (std::abs(dx) > 0.5)
        m_dragged = true;
    // Toward the screen's inside is a leftward drag in a left-to-right layout.
    dragBy(layoutDirection() == Qt::RightToLeft ? -dx : dx);
    QWidget::mouseMoveEvent(event);
}

void LaunchTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_dragged && rect().contains(event->position().toPoint())
        && onTap)
        onTap();
    QWidget::mouseReleaseEvent(event);
}

UpcomingDialectSheet::UpcomingDialectSheet(const QString& dialect, bool alreadyOnWaitlist, bool dark,
                                           QWidget* screen)
    : CatalogueDialog(dark, screen), m_joined(alreadyOnWaitlist)
{
    setProperty("dialogKind", QStringLiteral("upcomingDialect"));
    setObjectName(QStringLiteral("upcomingDialectSheet"));
    setStyleSheet(QStringLiteral("#upcomingDialectSheet { background: %1; border-radius: 20px; }"
                                 "#upcomingDialectSheet QLabel { color: %2; }")
                      .arg(dark ? QStringLiteral("#1E2A38") : QStringLiteral("#ffffff"),
                           dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    setMinimumWidth(360);
    setMaximumWidth(400);
    auto fill = [&dialect](const char* key) {
        QString value = core::tr(QString::fromLatin1(key));
        return value.replace(QStringLiteral("{dialect}"), dialect);
    };
    content()->addWidget(plainLabel(QStringLiteral("🚀"), this,
                                    QStringLiteral("font-size: 44px; color: #FF9800;"), Qt::AlignCenter));
    auto* title = plainLabel(fill("codes.cs_upcomingTitle"), this,
                             QStringLiteral("font-size: 19px; font-weight: 700;"), Qt::AlignCenter);
    title->setObjectName(QStringLiteral("upcomingTitle"));
    content()->addWidget(title);
    content()->addWidget(plainLabel(fill("codes.cs_upcomingBody"), this,
                                    QStringLiteral("font-size: 14px; color: #78909C;"), Qt::AlignCenter));
    content()->addWidget(plainLabel(core::tr(QStringLiteral("codes.cs_upcomingIncluded")), this,
                                    QStringLiteral("font-size: 13px; font-weight: 600; color: #43A047;"),
                                    Qt::AlignCenter));
    m_notify = new QPushButton(this);
    m_notify->setObjectName(QStringLiteral("notifyMe"));
    m_notify->setCursor(Qt::PointingHandCursor);
    content()->addWidget(m_notify);
    connect(m_notify, &QPushButton::clicked, this, [this] {
        if (m_joined || m_busy || !onNotifyMe)
            return;
        // One request at a time: the button waits for its answer.
        m_busy = true;
        refresh();
        onNotifyMe(*this, [guard = shell::StillShown<UpcomingDialectSheet>(this)](bool ok) {
            if (!guard)
                return;
            guard->m_busy = false;
            if (ok)
                guard->setAlreadyOnWaitlist(true);
            else
                guard->refresh();
        });
    });
    QPushButton* close
        = addButton(core::tr(QStringLiteral("codes.cs_upcomingClose")), QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &CatalogueDialog::close);
    refresh();
}

void UpcomingDialectSheet::setAlreadyOnWaitlist(bool on)
{
    if (m_joined)
        return;  // once on the list, always on it
    m_joined = on;
    refresh();
}

void UpcomingDialectSheet::refresh()
{
    m_notify->setEnabled(!m_joined && !m_busy);
    m_notify->setText(m_joined ? QStringLiteral("✓  ") + core::tr(QStringLiteral("codes.cs_notifyMeDone"))
                               : QStringLiteral("🔔  ") + core::tr(QStringLiteral("codes.cs_notifyMe")));
    m_notify->setStyleSheet(
        m_joined ? QStringLiteral("QPushButton { background: #B0BEC5; color: white; border: none;"
                                  "border-radius: 10px; padding: 12px; font-weight: 700; }")
                 : QStringLiteral("QPushButton { background: #FF9800; color: white; border: none;"
                                  "border-radius: 10px; padding: 12px; font-weight: 700; }"));
}

}  // namespace dorvilex::codes::screens
