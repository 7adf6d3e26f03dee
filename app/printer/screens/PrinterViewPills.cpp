/*
 * Draws a capsule with two buttons and reports which one was pressed. A click only calls the
 * callback; the highlight moves when the owner answers with setCad, so the pills show the mode
 * that is really in force. The selection is styled on the buttons, while the capsule behind them
 * is painted by the widget itself.
 */
#include "app/printer/screens/PrinterViewPills.h"

#include "app/ui/framework/Assets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace dorvilex::printer {

namespace {

// The margins of 3 above and below leave a button at most 28 pixels, twice the radius of 14 set in
// restyle, so that a button of that height ends in half circles.
constexpr int kHeight = 34;

}  // namespace

PrinterViewPills::PrinterViewPills(std::function<QString(const QString&)> tr,
                                   std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("printerViewPills"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    const auto make = [&](const char* key, const QString& label, const char* icon, bool cad) {
        auto* b = new QPushButton(label, this);
        b->setObjectName(QString::fromLatin1(key));
        b->setCursor(Qt::PointingHandCursor);
        b->setFlat(true);
        b->setIcon(QIcon(ui::renderSvg(QString::fromLatin1(icon), Qt::white, 16, devicePixelRatioF())));
        b->setIconSize(QSize(16, 16));
        connect(b, &QPushButton::clicked, this, [this, cad] {
            if (m_onChanged)
                m_onChanged(cad);
        });
        row->addWidget(b);
        return b;
    };
    // Here tr is the constructor's parameter, which hides QObject::tr.
    m_3d = make("printer_pill_3d", tr(QStringLiteral("stampante.view3d")), "assets/icons/navbar/print3d.svg",
                false);
    m_cadButton = make("printer_pill_cad", tr(QStringLiteral("stampante.viewCad")),
                       "assets/icons/navbar/stampante/cad.svg", true);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(14);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);
    // Needed for the first look: m_cad starts false, and setCad(false) would return without
    // styling anything.
    restyle();
}

void PrinterViewPills::setCad(bool isCad)
{
    // The callback is not called from here, so an owner may call setCad from inside it without a
    // loop.
    if (m_cad == isCad)
        return;
    m_cad = isCad;
    restyle();
}

void PrinterViewPills::restyle()
{
    const QString on = QStringLiteral("QPushButton { color: white; background: #2F7DE1; border-radius: 14px;"
                                      " padding: 4px 14px; font-weight: 600; }");
    const QString off
        = QStringLiteral("QPushButton { color: #B0C4D8; background: transparent; border-radius: 14px;"
                         " padding: 4px 14px; } QPushButton:hover { background: rgba(255,255,255,0.08); }");
    m_3d->setStyleSheet(m_cad ? off : on);
    m_cadButton->setStyleSheet(m_cad ? on : off);
    // The buttons are not checkable, so the selection would otherwise show in the colours alone.
    m_3d->setAccessibleDescription(m_cad ? QString() : QStringLiteral("selected"));
    m_cadButton->setAccessibleDescription(m_cad ? QStringLiteral("selected") : QString());
}

void PrinterViewPills::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x5F, 0x70), 1));
    p.setBrush(QColor(0x0D, 0x10, 0x21));
    // A pen one pixel wide is centred on its path, so half a pixel of inset keeps the line inside
    // the widget. At height 34 the rectangle is 33 high and the radius 16.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

}  // namespace dorvilex::printer
