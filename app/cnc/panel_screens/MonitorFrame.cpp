/*
 * Supplies the shared look of the monitor's pages: colours, fonts, the list style sheet, the
 * painted frame and the title badge. TitleBadge takes its size from the same font it paints with,
 * so a change to titleBadgeFont moves both together. titledPage stacks such a badge over a page's
 * content and hands the badge back, so that the caller can set its text later.
 */
#include "app/cnc/panel_screens/MonitorFrame.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvilex::cnc {

QFont titleBadgeFont()
{
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

QString darkListStyle()
{
    return QStringLiteral(
        "QListView { background: #070F1A; color: #E6EDF3; }"
        "QScrollBar:vertical { background: #070F1A; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #2A3A4E; border-radius: 4px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

QColor channelColour(int channel)
{
    return QColor::fromRgb(channel == 2 ? kChannel2Colour : kChannel1Colour);
}

// The system's fixed font is the starting point and its family stays last in the list, so text
// remains monospaced when neither named family is installed.
QFont monitorFont(int pixelSize, bool bold)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), f.family()});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void paintMonitorFrame(QPainter& p, const QRectF& area, int channel)
{
    // Inset by half the 1.5 px pen, because a stroke is centred on its outline and would otherwise
    // spill over the edge of the area.
    const QRectF box = area.adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(channelColour(channel), 1.5));
    p.setBrush(QColor::fromRgb(kMonitorGround));
    p.drawRoundedRect(box, 6, 6);
}

TitleBadge::TitleBadge(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TitleBadge::setText(const QString& t, QColor fill)
{
    if (t == m_text && fill == m_fill)
        return;
    m_text = t;
    m_fill = fill;
    // The size policy is fixed, so the badge takes a new width only when the layout is told to
    // read sizeHint again; update alone would repaint at the old width.
    updateGeometry();
    update();
}

QSize TitleBadge::sizeHint() const
{
    // Leaves 6 px at either side of the text and 2 px above and below it.
    return {QFontMetrics(titleBadgeFont()).horizontalAdvance(m_text) + 12,
            QFontMetrics(titleBadgeFont()).height() + 4};
}

void TitleBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setFont(titleBadgeFont());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

QWidget* titledPage(QWidget* parent, TitleBadge*& badge, QWidget* content)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // The page owns the badge; the caller's pointer is valid only as long as the page lives.
    badge = new TitleBadge(page);
    column->addWidget(badge, 0, Qt::AlignLeft);
    column->addWidget(content, 1);
    return page;
}

}  // namespace dorvilex::cnc
