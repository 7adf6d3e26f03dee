#include "app/support/screens/SupportUnreadBadge.h"

#include "app/support/tickets/SupportTickets.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace dorvilex::support {
namespace {

const QColor kRed(0xE5, 0x39, 0x35);

QFont badgeFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(10);
    f.setBold(true);
    return f;
}

}  // namespace

SupportUnreadBadge::SupportUnreadBadge(support::SupportTicketStore& store, QWidget* host,
                                       std::function<QRectF()> iconRect)
    : QWidget(host), m_store(store), m_iconRect(std::move(iconRect))
{
    setObjectName(QStringLiteral("supportUnreadBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (host)
        host->installEventFilter(this);
    follow();
}

QString SupportUnreadBadge::textFor(int unread)
{
    if (unread < 1)
        return {};
    return unread > 9 ? QStringLiteral("9+") : QString::number(unread);
}

QString SupportUnreadBadge::text() const { return textFor(m_store.unread()); }

// The widget stays shown over its host and paints nothing below 1, so that
// it keeps following the store while the host is on screen.
void SupportUnreadBadge::follow()
{
    place();
    update();
}

void SupportUnreadBadge::place()
{
    if (!m_iconRect)
        return;
    const QRectF icon = m_iconRect();
    const QFontMetricsF fm(badgeFont(font()));
    const double w = std::max<double>(kMinSide, fm.horizontalAdvance(text()) + 8);
    const double h = kMinSide;
    const double right = icon.right() + kRight;
    const double top = icon.top() - kAbove;
    setGeometry(static_cast<int>(std::floor(right - w)), static_cast<int>(std::floor(top)),
                static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    raise();
}

bool SupportUnreadBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SupportUnreadBadge::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<SupportUnreadBadge> self = this;
    m_sub = core::Subscription(m_store, [self] {
        if (self)
            self->follow();
    });
    follow();
}

void SupportUnreadBadge::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_sub.reset();
}

void SupportUnreadBadge::paintEvent(QPaintEvent*)
{
    const QString t = text();
    if (t.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(kRed);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(badgeFont(font()));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, t);
}

void installSupportBadge()
{
    ui::headerHooks().supportBadge = [](QWidget* icon, std::function<QRectF()> iconRect) {
        new SupportUnreadBadge(SupportTicketStore::shared(), icon, std::move(iconRect));
    };
}

}  // namespace dorvilex::support
